#!/usr/bin/env python3
"""Fails when a product file includes a header of a higher layer, of a peer, or of no layer at all.

    check_layers.py SOURCE_DIR LAYER...

Each LAYER argument is one rank of the layer table, top down; folders of one rank (peers) are given in
one argument, separated by blanks ("storage crawl refine"). A file's layer is the first folder of its
path; it may include its own folder and any folder of a lower rank.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"', re.MULTILINE)


def main(argv):
    source = pathlib.Path(argv[1])
    rank = {}
    for number, layer in enumerate(argv[2:]):
        for folder in layer.split():
            rank[folder] = number
    faults = []
    checked = 0
    for folder in rank:
        for path in sorted((source / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            checked += 1
            text = path.read_text(encoding="utf-8")
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                line = text.count("\n", 0, match.start()) + 1
                where = f"{path.relative_to(source)}:{line}"
                if target == folder:
                    continue
                if target not in rank:
                    faults.append(f"{where}: includes {target}/, which is no layer of the product")
                elif rank[target] == rank[folder]:
                    faults.append(f"{where}: includes its peer {target}/")
                elif rank[target] < rank[folder]:
                    faults.append(f"{where}: includes {target}/, a layer above {folder}/")
    for fault in faults:
        print(fault)
    if checked == 0:
        print(f"no source file found under {source}")
        return 1
    print(f"{checked} files, {len(faults)} includes against the layers")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
