#!/usr/bin/env python3
"""Fails when a product folder includes from a folder it may not use.

Every arrow between folders runs downward. cmake/floors.txt is the one table of which floors each
folder may use besides itself; the build links the same table. Nothing in it may use tests/.
Usage: check_layers.py [root]
"""
import os
import re
import sys

FLOORS = os.path.join("cmake", "floors.txt")
SOURCE = re.compile(r"\.(cpp|hpp|h|mm)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_floors(root):
    """Folder -> every floor below it that it may use (the table's closure), bottom last."""
    direct = {}
    with open(os.path.join(root, FLOORS), encoding="utf-8") as table:
        for line in table:
            line = line.split("#", 1)[0].strip()
            if line:
                folder, _, below = line.partition(":")
                direct[folder.strip()] = below.split()
    allowed = {}

    def closure(folder):
        if folder not in allowed:
            floors = []
            for below in direct[folder]:
                for floor in [below] + closure(below):
                    if floor not in floors:
                        floors.append(floor)
            allowed[folder] = floors
        return allowed[folder]

    for folder in direct:
        closure(folder)
    return allowed


def folder_of(allowed, path):
    for folder in sorted(allowed, key=len, reverse=True):
        if path == folder or path.startswith(folder + "/"):
            return folder
    return path.split("/")[0]


def resolve(root, including_dir, folder, include):
    # The places the build looks: beside the file, the folder's own root (backends add it), the
    # repository root, the native interface, the backends' skeleton and the base library.
    for base in (including_dir, folder, ".", "platform/interface", "platform/skeleton/include", "base/include"):
        candidate = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def check(root):
    allowed = read_floors(root)
    problems = []
    for folder, below in allowed.items():
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if not SOURCE.search(name):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root)
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        included = resolve(root, os.path.dirname(path), folder, match.group(1))
                        if included is None:
                            problems.append(f'{path}:{number}: "{match.group(1)}" is not in the source tree')
                            continue
                        target = folder_of(allowed, included)
                        if target == folder or target in below:
                            continue
                        problems.append(f'{path}:{number}: {folder}/ may not include "{included}" '
                                        f'({target}/); it may use {", ".join(below) or "nothing else"}')
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = check(root)
    for problem in problems:
        print(problem)
    print(f"layer check: {len(problems)} include(s) against the layering" if problems
          else "layer check: every include runs downward")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
