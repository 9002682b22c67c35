#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
"""Checks that hold the code's shape by themselves.

  style.py layers SOURCE_DIR   every #include of a layer names only itself or a layer below
  style.py format SOURCE_DIR CLANG_FORMAT   every C++ file is as clang-format writes it
  style.py licences SOURCE_DIR REUSE COPYRIGHT   reuse lint passes, and the Debian
      copyright file the build wrote (COPYRIGHT) says what the files say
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


def dep5_fields(text, first):
    """The fields of the paragraph of a DEP-5 file that starts with FIRST, each
    with its first line only."""
    for paragraph in text.split("\n\n"):
        if paragraph.startswith(first):
            return dict(line.split(":", 1) for line in paragraph.splitlines()
                        if line and not line.startswith(" "))
    return {}


def check_licences(root, reuse, copyright_file):
    """Every file under MIT by the same holders, as REUSE reads them, and the
    package's debian/copyright saying the same: its one "Files: *" paragraph
    under Expat (Debian's name for MIT) by those holders, from the same source."""
    lint = subprocess.run([reuse, "--root", str(root), "lint"], capture_output=True, text=True)
    if lint.returncode != 0:
        return [lint.stdout + lint.stderr, "reuse lint found files without licence information"]
    spdx = subprocess.run([reuse, "--root", str(root), "spdx"], capture_output=True, text=True)
    if spdx.returncode != 0:
        return [spdx.stderr, "reuse spdx failed"]
    faults = []
    licences = set(re.findall(r"^LicenseInfoInFile: (.*)$", spdx.stdout, re.M))
    if licences != {"MIT"}:
        faults.append(f"the files are under {sorted(licences)}, not MIT alone")
    holders = set()
    # REUSE-IgnoreStart: what follows reads copyright lines, it is none.
    for text in re.findall(r"^FileCopyrightText: <text>(.*?)</text>", spdx.stdout, re.M | re.S):
        for line in text.splitlines():
            line = re.sub(r"^(SPDX-FileCopyrightText:|Copyright \([cC]\))\s*", "", line.strip())
            holders.add(line.rstrip('")'))
    # REUSE-IgnoreEnd
    dep5 = (root / ".reuse" / "dep5").read_text(encoding="utf-8")
    debian = pathlib.Path(copyright_file).read_text(encoding="utf-8")
    header = dep5_fields(debian, "Format:")
    files = dep5_fields(debian, "Files: *\n")
    if not files:
        return faults + [f"{copyright_file} has no 'Files: *' paragraph"]
    holder = files.get("Copyright", "").strip()
    if holders != {holder}:
        faults.append(f"the files name the holders {sorted(holders)}, "
                      f"debian/copyright {holder!r}")
    if files.get("License", "").strip() != "Expat":
        faults.append(f"debian/copyright says {files.get('License')!r}, not Expat (MIT)")
    for field in ("Upstream-Name", "Source"):
        ours = dep5_fields(dep5, "Format:").get(field, "").strip()
        if header.get(field, "").strip() != ours:
            faults.append(f"debian/copyright's {field} is {header.get(field)!r}, "
                          f".reuse/dep5's {ours!r}")
    return faults


def main(argv):
    if len(argv) < 3 or argv[1] not in ("layers", "format", "licences"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(argv[2]).resolve()
    if argv[1] == "layers":
        faults = check_layers(root)
    elif argv[1] == "format":
        faults = check_format(root, argv[3])
    else:
        faults = check_licences(root, argv[3], argv[4])
    for fault in faults:
        print(fault)
    print(f"{argv[1]}: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
