#!/usr/bin/env python3
"""Writes the four saved games of the Castle Ravenmoor binary cheat.

The files are small, made-up saved games: a header, the chapter and room,
the hero's values, an inventory and a checksum. Running the script again
gives the same bytes. Usage: make_ravensav.py [OUTPUT_FOLDER]
"""
import os
import struct
import sys

CHAPTERS = [
    # chapter, room, health, gold, items
    (1, "GATEHOUSE", 100, 12, ["LANTERN", "ROPE"]),
    (2, "LIBRARY", 100, 140, ["LANTERN", "ROPE", "BRASS KEY", "OLD MAP"]),
    (3, "CRYPT", 85, 260, ["LANTERN", "SILVER KEY", "HOLY WATER", "OLD MAP", "DIARY"]),
    (4, "RAVEN TOWER", 100, 410, ["LANTERN", "RAVEN FEATHER", "TOWER KEY", "AMULET", "DIARY", "SWORD"]),
]


def saved_game(chapter, room, health, gold, items):
    body = struct.pack("<8sHHH", b"RAVENSAV", 0x0102, chapter, len(items))
    body += room.encode("ascii").ljust(16, b"\0")
    body += struct.pack("<HI", health, gold)
    for item in items:
        body += item.encode("ascii").ljust(16, b"\0")
    # the rooms visited so far, one bit each
    visited = (1 << (chapter * 8)) - 1
    body += struct.pack("<Q", visited)
    body += bytes(256 - len(body) - 4)
    checksum = sum(body) & 0xFFFFFFFF
    return body + struct.pack("<I", checksum)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "pc", "files", "ravensav")
    os.makedirs(out, exist_ok=True)
    for chapter, room, health, gold, items in CHAPTERS:
        with open(os.path.join(out, "RAVEN%d.SAV" % chapter), "wb") as f:
            f.write(saved_game(chapter, room, health, gold, items))


if __name__ == "__main__":
    main()
