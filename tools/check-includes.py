#!/usr/bin/env python3
"""Checks that every #include in src/ points down the layers, never up.

Layers, lowest first: platform, rar, command, state, console, location, modules,
database, screens, updates, shell; src/main.cpp stands above them all. A file may include its own
layer and the ones below it. updates sits beside screens and may use it (the
installer shows the system screen); screens never uses updates. Inside the
platform layer the terminal and window backends are chosen by src/main.cpp
only, and the core never includes its sub-folders. tools/, tests/, bench/ and
fuzz/ may include anything, but src/ never includes them. The platform layer
is the only code that touches the OS: no file outside src/platform and
src/main.cpp includes a system header such as <unistd.h>, <fcntl.h>, <sys/...>
or <signal.h>.

Usage: check-includes.py [--root DIR] [--list] | --self-test
Exits 1 and names each file, include and rule broken when an include points up.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

LAYERS = ["platform", "rar", "command", "state", "console", "location", "modules", "database", "screens", "updates", "shell"]
TOP = "main"  # src/main.cpp

# Sub-folders of src/platform and what each may include inside the platform layer.
PLATFORM_PARTS = {
    "platform": {"platform"},
    "platform/terminal": {"platform", "platform/terminal"},
    "platform/window": {"platform", "platform/window"},
}
BACKENDS = {"platform/terminal", "platform/window"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>')
# The headers of the OS interface, for the platform layer (and src/main.cpp) alone.
OS_HEADERS = {"unistd.h", "fcntl.h", "signal.h", "spawn.h", "dirent.h", "poll.h", "termios.h",
              "pthread.h", "dlfcn.h"}
OS_HEADER_FOLDERS = ("sys/",)
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inc")


def folder_of(path):
    """The folder of a path below src/: 'console', 'platform/window', or 'main' for src/main.cpp."""
    parts = path.split("/")
    if len(parts) == 1:
        return TOP if parts[0] == "main.cpp" else None
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def layer_of(folder):
    if folder == TOP:
        return len(LAYERS)
    base = folder.split("/")[0]
    return LAYERS.index(base) if base in LAYERS else None


def broken_rule(source, target):
    """Why `source` (a folder) may not include `target` (a folder), or None."""
    if target in ("tools", "tests", "bench", "fuzz"):
        return f"src/ never includes {target}/"
    src_layer, dst_layer = layer_of(source), layer_of(target)
    for folder, layer in ((source, src_layer), (target, dst_layer)):
        if layer is None:
            return f"src/{folder.split('/')[0]}/ is in no layer: give it its place in LAYERS"

    if dst_layer > src_layer:
        return f"{source.split('/')[0]} may not include {target.split('/')[0]}, a layer above it"
    if target in BACKENDS and source != TOP and not source.startswith(target):
        return f"only src/main.cpp chooses a backend; {source} may not include {target}"
    if source in PLATFORM_PARTS and target in PLATFORM_PARTS:
        if target not in PLATFORM_PARTS[source]:
            return f"{source} may use only {', '.join(sorted(PLATFORM_PARTS[source]))}"
    return None


def resolve(root, including, name):
    """The folder an include names: below src/, tools/ or next to the including file."""
    src = os.path.join(root, "src")
    if os.path.exists(os.path.join(src, name)):
        return folder_of(name)
    for other in ("tools", "tests", "bench", "fuzz"):
        if os.path.exists(os.path.join(root, other, name)):
            return other
    beside = os.path.join(os.path.dirname(os.path.join(src, including)), name)
    if os.path.exists(beside):
        return folder_of(os.path.relpath(beside, src))
    return None


def source_lines(root):
    """(file below src/, its folder, line number, line) for every line of src/."""
    src = os.path.join(root, "src")
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.relpath(os.path.join(dirpath, name), src).replace(os.sep, "/")
            folder = folder_of(path)
            with open(os.path.join(src, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    yield path, folder, number, line


def include_edges(root):
    """(file below src/, line number, include text, its folder, the included folder)."""
    for path, source, number, line in source_lines(root):
        m = INCLUDE.match(line)
        if not m:
            continue
        target = resolve(root, path, m.group(1))
        if target is not None and source is not None:
            yield path, number, m.group(1), source, target


def is_os_header(name):
    return name in OS_HEADERS or name.startswith(OS_HEADER_FOLDERS)


def os_header_faults(root):
    """(file below src/, line number, header) for each OS header outside the platform layer."""
    for path, folder, number, line in source_lines(root):
        if folder == TOP or (folder or "").split("/")[0] == "platform":
            continue
        m = SYSTEM_INCLUDE.match(line)
        if m and is_os_header(m.group(1)):
            yield path, number, m.group(1)


def check(root, listing=False):
    faults = 0
    edges = {}
    for path, number, header in os_header_faults(root):
        print(f"src/{path}:{number}: #include <{header}>: only src/platform and src/main.cpp "
              "touch the OS", file=sys.stderr)
        faults += 1
    for path, number, text, source, target in include_edges(root):
        if source != target:
            edges[(source, target)] = edges.get((source, target), 0) + 1
        rule = broken_rule(source, target)
        if rule:
            print(f'src/{path}:{number}: #include "{text}": {rule}', file=sys.stderr)
            faults += 1
    if listing:
        for (source, target), count in sorted(edges.items()):
            print(f"{source} -> {target} ({count})")
    if faults:
        print(f"{faults} include(s) break the layer order or the OS rule "
              f"({' < '.join(LAYERS)} < src/main.cpp)", file=sys.stderr)
    return 1 if faults else 0


def self_test():
    """A planted upward include must fail, and the same tree without it must pass."""
    script = os.path.abspath(__file__)
    with tempfile.TemporaryDirectory() as root:
        def write(path, text):
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)

        def run():
            return subprocess.run([sys.executable, script, "--root", root],
                                  capture_output=True, text=True)

        write("src/platform/files.h", "#pragma once\n")
        write("src/command/shell.h", '#include "platform/files.h"\n')
        write("src/state/cycle.h", '#include "platform/files.h"\n')
        write("src/console/box.cpp", '#include "state/cycle.h"\n#include "console/box.h"\n')
        write("src/console/box.h", "#pragma once\n")
        write("src/database/totals.cpp", '#include "console/box.h"\n')
        write("src/main.cpp", '#include <unistd.h>\n#include "platform/terminal/backend.h"\n')
        write("src/platform/folder.cpp", '#include <sys/stat.h>\n#include <fcntl.h>\n')
        write("src/rar/reader.cpp", '#include <cstdio>\n#include <filesystem>\n')
        write("src/platform/terminal/backend.h", '#include "platform/files.h"\n')
        write("tools/writer/w.h", '#include "database/totals.cpp"\n')
        clean = run()
        if clean.returncode != 0:
            print("self-test: a tree that keeps the order was refused:\n" + clean.stderr)
            return 1
        cases = [
            ("src/console/up.cpp", '#include "database/totals.cpp"\n', "console may not include database"),
            ("src/platform/up.cpp", '#include "state/cycle.h"\n', "platform may not include state"),
            ("src/rar/up.cpp", '#include "command/shell.h"\n', "rar may not include command"),
            ("src/database/term.cpp", '#include "platform/terminal/backend.h"\n', "only src/main.cpp"),
            ("src/platform/core.cpp", '#include "platform/terminal/backend.h"\n', "only src/main.cpp"),
            ("src/modules/tool.cpp", '#include "writer/w.h"\n', "src/ never includes tools/"),
            ("src/rar/os.cpp", "#include <fcntl.h>\n", "only src/platform and src/main.cpp"),
            ("src/command/os.cpp", "#include <sys/stat.h>\n", "only src/platform and src/main.cpp"),
        ]
        for path, text, expected in cases:
            write(path, text)
            result = run()
            os.remove(os.path.join(root, path))
            if result.returncode != 1 or expected not in result.stderr or path not in result.stderr:
                print(f"self-test: {path} with {text.strip()} was not refused with '{expected}':\n"
                      + result.stderr)
                return 1
    print("self-test passed")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."),
                        help="the source tree (default: this script's tree)")
    parser.add_argument("--list", action="store_true", help="list the include edges between folders")
    parser.add_argument("--self-test", action="store_true", help="check the checker on planted includes")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    return check(os.path.abspath(args.root), args.list)


if __name__ == "__main__":
    sys.exit(main())
