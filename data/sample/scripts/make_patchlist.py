#!/usr/bin/env python3
"""Expands scripts/patches.txt into patchlist/patchlst.txt.

Every version of a game becomes one line of the patch list:
  game and what the patch does | file name | version | date
and a game marked "de" gets a second line for its German edition.
Running the script again gives the same file. Usage: make_patchlist.py
"""
import datetime
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "patches.txt")
TARGET = os.path.join(HERE, "..", "patchlist", "patchlst.txt")
HEADING = "Patches and updates for PC games, as of 12/98"

# What a patch does, picked in turn; the last version of a game is always
# the cumulative update.
FIXES = [
    "fixes crashes with some sound cards",
    "faster on Pentium computers",
    "adds network play over IPX",
    "fixes saved games that could not be loaded",
    "support for 3D graphics cards",
    "fixes the joystick calibration",
    "new levels and bug fixes",
    "modem and serial link play",
    "fixes the music under Windows 95",
    "better mouse control",
    "corrects the German texts",
    "adds a level editor",
]


GERMAN_NOTE = "dieselben Korrekturen für die deutsche Version"


def file_name(prefix, version):
    digits = "".join(ch for ch in version.upper() if ch.isalnum())
    return (prefix + digits)[:8] + ".EXE"


def german_file_name(prefix, version):
    digits = "".join(ch for ch in version.upper() if ch.isalnum())
    return (prefix[:3] + "D" + digits)[:8] + ".EXE"


def lines():
    yield HEADING
    step = 0
    for raw in open(SOURCE, encoding="utf-8"):
        raw = raw.strip()
        if not raw or raw.startswith("#"):
            continue
        fields = [field.strip() for field in raw.split("|")]
        game, prefix, versions, first = fields[:4]
        german = fields[4:] == ["de"]
        versions = versions.split(",")
        date = datetime.date.fromisoformat(first)
        for i, version in enumerate(versions):
            if i == len(versions) - 1:
                what = "update to version %s, includes all earlier patches" % version
            else:
                what = FIXES[step % len(FIXES)]
                step += 1
            yield "%s - %s|%s|%s|%s" % (game, what, file_name(prefix, version), version,
                                        date.strftime("%d.%m.%Y"))
            if german:
                # the German edition's patch comes a few weeks later
                later = date + datetime.timedelta(days=19)
                yield "%s (deutsche Fassung) - %s|%s|%s|%s" % (
                    game, GERMAN_NOTE, german_file_name(prefix, version), version,
                    later.strftime("%d.%m.%Y"))
            date += datetime.timedelta(days=37 + 11 * (i % 4))


def main():
    with open(TARGET, "w", encoding="utf-8", newline="\n") as out:
        for line in lines():
            out.write(line + "\n")


if __name__ == "__main__":
    main()
