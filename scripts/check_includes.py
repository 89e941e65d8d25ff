#!/usr/bin/env python3
"""Checks that every #include between the repository's top folders follows ARCHITECTURE.md's layer table.

A file in folder F may include its own folder and the folders F's row lists; "every folder below" allows
every folder of a lower layer. A file's folder is its first path component, so every engine/<x> sub-folder
is the one "engine" layer and a new sub-folder of tools/ or tests/ needs no new row. Includes whose first
component is not a folder of the repository (third-party headers) are not checked.

Usage: scripts/check_includes.py [REPO_ROOT]    exit 0 when clean, 1 on any broken rule, 2 on a bad table
"""
import os
import re
import sys

TABLE_FILE = "ARCHITECTURE.md"
TABLE_MARK = "<!-- layers:"
BELOW = "every folder below"
SOURCE_SUFFIXES = (".cpp", ".h")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
SKIPPED_DIRS = {"build", "docs", "scripts"}  # build output, pictures, shell scripts: no C++ sources


class TableError(Exception):
    pass


def read_table(root):
    """Returns {folder: (layer, set of folders it may include, takes every lower folder)}."""
    path = os.path.join(root, TABLE_FILE)
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise TableError(f"cannot read {TABLE_FILE}: {e.strerror}")
    try:
        start = next(i for i, line in enumerate(lines) if line.startswith(TABLE_MARK))
    except StopIteration:
        raise TableError(f"{TABLE_FILE} has no line starting '{TABLE_MARK}' above the layer table")
    rows = {}
    for number, line in enumerate(lines[start + 1:], start + 2):
        if not line.startswith("|"):
            if rows:
                break
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 3 or cells[0] == "folder" or set(cells[0]) <= {"-", ":"}:
            continue
        folder = cells[0].strip("`").rstrip("/")
        if not cells[1].isdigit():
            raise TableError(f"{TABLE_FILE}:{number}: the layer of '{folder}' must be a whole number")
        allowed = {name.strip().strip("`").rstrip("/") for name in cells[2].split(",") if name.strip()}
        below = BELOW in allowed
        allowed.discard(BELOW)
        rows[folder] = (int(cells[1]), allowed, below)
    if not rows:
        raise TableError(f"{TABLE_FILE}: no rows under the '{TABLE_MARK}' line")
    for folder, (layer, allowed, _) in rows.items():
        for other in allowed:
            if other not in rows:
                raise TableError(f"{TABLE_FILE}: the row of '{folder}' lists '{other}', which has no row")
            if rows[other][0] > layer:
                raise TableError(f"{TABLE_FILE}: '{folder}' (layer {layer}) lists '{other}', a higher layer")
    return rows


def source_files(root):
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or top in SKIPPED_DIRS or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def broken_rules(root, rows):
    """Yields one message per include that breaks the table (and per source folder without a row)."""
    top_dirs = {d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d))}
    unlisted = set()
    for path in source_files(root):
        folder = path.split(os.sep)[0]
        if folder not in rows:
            if folder not in unlisted:
                unlisted.add(folder)
                yield (f"{path}: folder '{folder}/' has no row in {TABLE_FILE}'s layer table; "
                       f"add one saying its layer and what it may include")
            continue
        layer, allowed, below = rows[folder]
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match or "/" not in match.group(1):
                    continue
                target = match.group(1).split("/")[0]
                if target == folder or (target not in rows and target not in top_dirs):
                    continue
                where = f'{path}:{number}: #include "{match.group(1)}":'
                if target not in rows:
                    yield f"{where} folder '{target}/' has no row in {TABLE_FILE}'s layer table"
                elif rows[target][0] > layer:
                    yield (f"{where} {folder}/ (layer {layer}) may not include {target}/ (layer "
                           f"{rows[target][0]}): includes go down the layers only")
                elif rows[target][0] == layer and target not in allowed:
                    yield (f"{where} {folder}/ may not include {target}/, beside it in layer {layer}: "
                           f"add {target} to {folder}'s row in {TABLE_FILE} if it should")
                elif target not in allowed and not (below and rows[target][0] < layer):
                    yield (f"{where} {folder}/ may include only {', '.join(sorted(allowed)) or 'itself'}, "
                           f"not {target}/: add {target} to {folder}'s row in {TABLE_FILE} if it should")


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    try:
        rows = read_table(root)
    except TableError as e:
        print(f"check_includes: {e}", file=sys.stderr)
        return 2
    problems = list(broken_rules(root, rows))
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check_includes: {len(problems)} include(s) break the layers of {TABLE_FILE}", file=sys.stderr)
        return 1
    print(f"check_includes: every include follows the layers of {TABLE_FILE}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
