#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
"""Checks that hold the code's shape by themselves.

  style.py layers SOURCE_DIR   every #include of a layer names only itself or a layer below
  style.py format SOURCE_DIR CLANG_FORMAT   every C++ file is as clang-format writes it
"""
import pathlib
import re
import subprocess
import sys

# Who may include whom: kit and sound at the bottom, the rules above sound (its
# cue interface only), scores and about above those, app on top of all. The
# build's identity, made by CMake and holding no code, is for every layer.
LAYERS = {
    "kit": {"kit"},
    "sound": {"sound", "kit/identity.h"},
    "rules": {"rules", "sound/sounds.h"},
    "scores": {"scores", "rules", "kit", "sound/sounds.h"},
    "about": {"about", "kit", "sound/sounds.h"},
    "app": {"app", "kit", "sound", "rules", "scores", "about"},
}
# Folders of the project whose C++ the format check reads.
CODE_DIRS = list(LAYERS) + ["tests", "bench", "data", "assets"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def allowed(layer, header):
    rules = LAYERS[layer]
    return header.split("/")[0] in rules or header in rules


def check_layers(root):
    faults = []
    for layer in LAYERS:
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for header in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if "/" not in header:
                    faults.append(f"{path.relative_to(root)}: \"{header}\" names no folder")
                elif header.split("/")[0] in LAYERS and not allowed(layer, header):
                    faults.append(f"{path.relative_to(root)}: {layer}/ may not include {header}")
    return faults


def check_format(root, clang_format):
    files = [p for d in CODE_DIRS for p in sorted((root / d).rglob("*"))
             if p.suffix in (".h", ".cpp") and p.is_file()]
    faults = []
    for path in files:
        run = subprocess.run([clang_format, "--dry-run", "-Werror", f"--style=file", str(path)],
                             cwd=root, capture_output=True, text=True)
        if run.returncode != 0:
            faults.append(f"{path.relative_to(root)} is not formatted "
                          f"(clang-format -i {path.relative_to(root)})")
    if not files:
        faults.append("no C++ files found")
    return faults


def main(argv):
    if len(argv) < 3 or argv[1] not in ("layers", "format"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(argv[2]).resolve()
    faults = check_layers(root) if argv[1] == "layers" else check_format(root, argv[3])
    for fault in faults:
        print(fault)
    print(f"{argv[1]}: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
