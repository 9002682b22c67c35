#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
"""Zunpo as a desktop application, checked without a display:

    packaging.py tree PREFIX BUILD      install into PREFIX and check the FHS tree
    packaging.py validate PREFIX        the desktop entry and metainfo validators
    packaging.py deb BUILD WORKDIR      build the Debian package and look inside it
    packaging.py lintian BUILD WORKDIR  Debian's own checks of the package
    packaging.py reproducible WORKDIR -- CMAKE-ARGS...
                                        two clones, in two folders with their files
                                        at two times, make the same package

The project's identity comes in through the environment (ZUNPO_VERSION,
ZUNPO_RELEASE_DATE, ZUNPO_MAINTAINER, ZUNPO_HOMEPAGE, ZUNPO_VCS_BROWSER) with the source folder
(ZUNPO_SOURCE_DIR), as CMake knows them.
"""

import datetime
import email.utils
import glob
import gzip
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import CheckFailed, check  # noqa: E402
from screen import Art  # noqa: E402

APP_ID = "io.github.zunpo.Zunpo"
SOUNDS = ("click.wav", "claps.wav", "start.wav", "get.wav")
PROGRAM_DIR = "lib/games/zunpo"
LINK = "games/zunpo"
LINK_TARGET = "../lib/games/zunpo/zunpo"
# Each icon size with the picture it is drawn from.
ICONS = {16: "icon16", 22: "icon16", 24: "icon16",
         32: "neta9", 48: "neta9", 64: "neta9", 128: "neta9", 256: "neta9"}
SCALABLE_ICON = f"share/icons/hicolor/scalable/apps/{APP_ID}.svg"
MAN_PAGE = "share/man/man6/zunpo.6.gz"
# The exit status CTest counts as a skipped test.
SKIPPED = 77


def identity(name):
    value = os.environ.get(name)
    check(value, f"{name} is not in the environment")
    return value


def source_path(*parts):
    return os.path.join(identity("ZUNPO_SOURCE_DIR"), *parts)


def has_man_page():
    """The manual page is part of the install once its source is in the tree."""
    return os.path.exists(source_path("data", "zunpo.6.in"))


def run(argv, **kwargs):
    print("$ " + " ".join(argv), flush=True)
    result = subprocess.run(argv, capture_output=True, text=True, timeout=600, **kwargs)
    output = (result.stdout + result.stderr).strip()
    if output:
        print(output, flush=True)
    return result


def expected_files():
    """Every file the install lays down, relative to the prefix."""
    files = [f"{PROGRAM_DIR}/{name}" for name in ("zunpo",) + SOUNDS]
    files += [f"share/applications/{APP_ID}.desktop", f"share/metainfo/{APP_ID}.metainfo.xml"]
    files += [f"share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in ICONS]
    files += [SCALABLE_ICON, "share/doc/zunpo/copyright", "share/doc/zunpo/changelog.gz"]
    if has_man_page():
        files.append(MAN_PAGE)
    return files


def read_png(path):
    """An 8-bit RGB or RGBA PNG as (width, height, rows of (r, g, b, a))."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    check(depth == 8 and colour in (2, 6) and not interlace,
          f"{path}: depth {depth}, colour type {colour}, interlace {interlace}")
    bpp = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        rows.append([tuple(line[x * bpp:x * bpp + 3]) + ((line[x * bpp + 3],) if bpp == 4 else (255,))
                     for x in range(width)])
    return width, height, rows


def check_icon(path, size, art):
    """The icon is the picture enlarged by a whole factor and centred on a
    clear square: no pixel of it dropped, doubled unevenly or blended."""
    width, height, rows = read_png(path)
    check((width, height) == (size, size), f"the {size}x{size} icon is {width}x{height}")
    factor = size // art.width
    margin = (size - factor * art.width) // 2
    wrong = []
    for y in range(size):
        for x in range(size):
            ax, ay = (x - margin) // factor, (y - margin) // factor
            inside = x >= margin and y >= margin and ax < art.width and ay < art.height
            want = art.pixels[ay][ax] if inside else None
            got = rows[y][x]
            if (want is None and got[3] != 0) or (want is not None and got != tuple(want) + (255,)):
                wrong.append((x, y))
    check(not wrong, f"the {size}x{size} icon is not {art.name} times {factor} centred: "
                     f"{len(wrong)} pixels differ, e.g. {wrong[:4]}")


def check_svg(path, art):
    """The scalable icon paints exactly the picture's pixels, with crisp edges."""
    root = ElementTree.parse(path).getroot()
    ns = "{http://www.w3.org/2000/svg}"
    check(root.tag == ns + "svg", f"{path} is no SVG")
    check(root.get("viewBox") == f"0 0 {art.width} {art.height}",
          f"the SVG's viewBox is {root.get('viewBox')}")
    check(root.get("shape-rendering") == "crispEdges", "the SVG does not keep its edges crisp")
    painted = [[None] * art.width for _ in range(art.height)]
    for rect in root.iter(ns + "rect"):
        x, y, w, h = (int(rect.get(k)) for k in ("x", "y", "width", "height"))
        colour = bytes.fromhex(rect.get("fill").lstrip("#"))
        for py in range(y, y + h):
            for px in range(x, x + w):
                painted[py][px] = colour
    wrong = [(x, y) for y in range(art.height) for x in range(art.width)
             if painted[y][x] != art.pixels[y][x]]
    check(not wrong, f"the SVG is not {art.name}: {len(wrong)} pixels differ, e.g. {wrong[:4]}")


def check_copyright(path):
    """Debian's machine-readable copyright: every file under the Expat (MIT)
    licence, with the licence's full text as LICENSE has it."""
    with open(path, encoding="utf-8") as f:
        paragraphs = [p for p in f.read().split("\n\n") if p.strip()]
    check(paragraphs[0].startswith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"),
        "the copyright file does not name the DEP-5 format first")
    files = [p for p in paragraphs if p.startswith("Files: *\n")]
    check(len(files) == 1, "the copyright file has no single 'Files: *' paragraph")
    fields, current = {}, None
    for line in files[0].splitlines():
        if line.startswith(" "):
            fields[current].append("" if line == " ." else line[1:])
        else:
            current, value = line.split(":", 1)
            fields[current] = [value.strip()]
    check(fields.get("Copyright") == ["2026 the Zunpo developers"],
          f"the copyright holders are {fields.get('Copyright')}")
    check(fields.get("License", [""])[0] == "Expat", f"the licence is {fields.get('License')}")
    with open(source_path("LICENSE"), encoding="utf-8") as f:
        licence = f.read().split("\n")
    body = licence[[i for i, line in enumerate(licence) if line.startswith("Copyright")][0] + 1:]
    check("\n".join(fields["License"][1:]).strip() == "\n".join(body).strip(),
          "the licence text in the copyright file is not LICENSE's")


def check_changelog(path):
    """A native package's changelog, compressed as Debian wants it (best
    compression, no name or time in the header), naming this release."""
    with open(path, "rb") as f:
        head = f.read(10)
    check(head[:3] == b"\x1f\x8b\x08", "changelog.gz is not gzip")
    check(not head[3] & 0x08, "changelog.gz keeps a file name")
    check(head[4:8] == b"\0\0\0\0", "changelog.gz keeps a time stamp")
    check(head[8] == 2, "changelog.gz is not compressed with -9")
    with gzip.open(path, "rt", encoding="utf-8") as f:
        lines = f.read().splitlines()
    version = identity("ZUNPO_VERSION")
    check(lines[0] == f"zunpo ({version}) unstable; urgency=medium",
          f"the changelog starts {lines[0]!r}")
    check(any(line.startswith("  * ") for line in lines), "the changelog has no entries")
    long_lines = [line for line in lines if len(line) > 80]
    check(not long_lines, f"changelog lines longer than 80: {long_lines}")
    trailer = re.fullmatch(r" -- (.+ <[^>]+>)  (.+)", lines[-1])
    check(trailer is not None, f"the changelog ends {lines[-1]!r}, not with its trailer")
    check(trailer.group(1) == identity("ZUNPO_MAINTAINER"),
          f"the changelog is signed by {trailer.group(1)}")
    release = datetime.datetime.fromisoformat(identity("ZUNPO_RELEASE_DATE")).replace(
        tzinfo=datetime.timezone.utc)
    check(trailer.group(2) == email.utils.format_datetime(release),
          f"the changelog's date {trailer.group(2)!r} is not the release date in RFC 2822 form")


def check_metainfo(path):
    """The metainfo's release and screenshot are the identity's and the tree's."""
    root = ElementTree.parse(path).getroot()
    release = root.find("releases/release")
    check(release is not None and release.get("version") == identity("ZUNPO_VERSION")
          and release.get("date") == identity("ZUNPO_RELEASE_DATE"),
          "the metainfo's release is not this version and date")
    image = root.find("screenshots/screenshot/image")
    check(image is not None and image.text == identity("ZUNPO_HOMEPAGE") + "screenshot.png",
          "the metainfo's screenshot is not the homepage's screenshot.png")
    width, height, _ = read_png(source_path("data", "screenshot.png"))
    check((image.get("width"), image.get("height")) == (str(width), str(height)),
          f"the metainfo says the screenshot is {image.get('width')}x{image.get('height')}, "
          f"data/screenshot.png is {width}x{height}")
    # Software centres show pictures of 620 pixels and more, and a repository link.
    check(width >= 620, f"data/screenshot.png is {width} pixels wide, fewer than 620")
    vcs = root.find("url[@type='vcs-browser']")
    check(vcs is not None and vcs.text == identity("ZUNPO_VCS_BROWSER"),
          "the metainfo's vcs-browser address is not the identity's")
    # A required control makes software centres refuse every device without it;
    # the game is played by a click or a touch alike.
    required = [c.text for c in root.findall("requires/control")]
    check(not required, f"the metainfo requires the controls {required}")
    supported = {c.text for c in root.findall("supports/control")}
    check({"pointing", "touch"} <= supported,
          f"the metainfo supports the controls {sorted(supported)}, not pointing and touch")
    schemes = {c.get("scheme_preference") for c in root.findall("branding/color[@type='primary']")}
    check(schemes == {"light", "dark"}, f"the metainfo's branding colours are for {schemes}, "
          "not for a light and a dark scheme")


def section_names(program):
    result = run(["readelf", "-SW", program])
    check(result.returncode == 0, f"readelf cannot read {program}")
    return set(re.findall(r"\]\s+(\.\S+)", result.stdout))


def check_tree(root, build):
    for relative in expected_files():
        path = os.path.join(root, relative)
        check(os.path.isfile(path) and not os.path.islink(path), f"{relative} is not installed")
    link = os.path.join(root, LINK)
    check(os.path.islink(link), f"{LINK} is not a symbolic link")
    check(os.readlink(link) == LINK_TARGET,
          f"{LINK} leads to {os.readlink(link)!r}, not the relative {LINK_TARGET}")
    check(not os.path.exists(os.path.join(root, "bin")), "a game puts nothing in bin/")
    program = os.path.join(root, PROGRAM_DIR, "zunpo")
    check(os.access(program, os.X_OK), "the program is not executable")
    sections = section_names(program)
    check(".symtab" not in sections and not any(s.startswith(".debug") for s in sections),
          f"the installed program is not stripped: {sorted(sections)}")
    for name in SOUNDS:
        with open(os.path.join(root, PROGRAM_DIR, name), "rb") as a, \
                open(os.path.join(build, name), "rb") as b:
            check(a.read() == b.read(), f"the installed {name} is not the one the build made")
    pictures = {name: Art.read(source_path("assets", "pictures", name + ".xpm"))
                for name in set(ICONS.values())}
    for size, picture in ICONS.items():
        check_icon(os.path.join(root, f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"),
                   size, pictures[picture])
    check_svg(os.path.join(root, SCALABLE_ICON), pictures["neta9"])
    check_copyright(os.path.join(root, "share/doc/zunpo/copyright"))
    check_changelog(os.path.join(root, "share/doc/zunpo/changelog.gz"))
    check_metainfo(os.path.join(root, f"share/metainfo/{APP_ID}.metainfo.xml"))


def tree(prefix, build):
    shutil.rmtree(prefix, ignore_errors=True)
    result = run([os.environ.get("ZUNPO_CMAKE", "cmake"), "--install", build, "--strip",
                  "--prefix", prefix])
    check(result.returncode == 0, "cmake --install failed")
    check_tree(prefix, build)
    print(f"installed tree at {prefix} is complete", flush=True)


def validate(prefix):
    desktop = os.path.join(prefix, "share/applications", APP_ID + ".desktop")
    metainfo = os.path.join(prefix, "share/metainfo", APP_ID + ".metainfo.xml")
    result = run(["desktop-file-validate", desktop])
    # It says nothing when all is well, and prints hints and errors otherwise.
    check(result.returncode == 0 and not (result.stdout + result.stderr).strip(),
          "desktop-file-validate found fault with the desktop entry")
    # Offline: nothing is fetched, so the screenshot's address is only checked for its form.
    result = run(["appstreamcli", "validate", "--no-net", metainfo])
    check(result.returncode == 0, "appstreamcli found fault with the metainfo")
    # The tree as a whole: the metainfo's launchable desktop entry and icons are there.
    result = run(["appstreamcli", "validate-tree", "--no-net", prefix])
    check(result.returncode == 0, "appstreamcli found fault with the installed tree")


def control_field(info, name):
    for line in info.splitlines():
        line = line.strip()
        if line.startswith(name + ":"):
            return line.split(":", 1)[1].strip()
    return ""


def make_package(build, work, epoch=None, umask=0o022):
    """cpack's package of BUILD, made in WORK under UMASK: with SOURCE_DATE_EPOCH
    at EPOCH, or with none at all when EPOCH is None."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
    if epoch is not None:
        env["SOURCE_DATE_EPOCH"] = str(epoch)
    result = run([os.environ.get("ZUNPO_CPACK", "cpack"),
                  "--config", os.path.join(build, "CPackConfig.cmake"), "-B", work], env=env,
                 preexec_fn=lambda: os.umask(umask))
    check(result.returncode == 0, "cpack failed")
    packages = [f for f in os.listdir(work) if f.endswith(".deb")]
    check(len(packages) == 1, f"cpack made {packages}, not one .deb")
    return os.path.join(work, packages[0])


def relations(field):
    """A Depends-style field as name -> its version constraint ("" for none);
    an alternative counts under each of its names."""
    found = {}
    for item in field.split(","):
        for choice in item.split("|"):
            match = re.fullmatch(r"\s*([a-z0-9.+-]+)(?::\w+)?\s*(?:\((.*)\))?\s*", choice)
            if match:
                found[match.group(1)] = (match.group(2) or "").strip()
    return found


def opened_library_versions():
    """For each library the game opens at run time, the oldest version that has
    every function the game looks up in it, as this machine's Debian symbols
    files give it: what dpkg-shlibdeps would say if the game linked them."""
    with open(source_path("sound", "soundlibs.h"), encoding="utf-8") as f:
        wanted = set(re.findall(r"\b((?:pa|sf|ca)_\w+)", f.read()))
    versions = {}
    for library in ("libpulse0", "libsndfile1", "libcanberra0"):
        found = {}
        symbols = glob.glob(f"/var/lib/dpkg/info/{library}:*.symbols")
        check(symbols, f"{library} is not installed, or has no symbols file")
        with open(symbols[0], encoding="utf-8") as f:
            for line in f:
                match = re.match(r" (\w+)@\S+ (\S+)", line)
                if match and match.group(1) in wanted:
                    found[match.group(1)] = match.group(2)
        check(found, f"the game looks up nothing in {library}'s symbols file")
        newest = None
        for version in found.values():
            if newest is None or run(["dpkg", "--compare-versions", version, "gt",
                                      newest]).returncode == 0:
                newest = version
        versions[library] = newest
        wanted -= set(found)
    check(not wanted, f"no symbols file has {sorted(wanted)}")
    return versions


def deb(build, work):
    package = make_package(build, work)
    version = identity("ZUNPO_VERSION")
    check(os.path.basename(package).startswith(f"zunpo_{version}_"),
          f"the package is named {os.path.basename(package)}")

    info = run(["dpkg-deb", "-I", package])
    check(info.returncode == 0, "dpkg-deb cannot read the package's control")
    check(control_field(info.stdout, "Package") == "zunpo", "the package is not named zunpo")
    check(control_field(info.stdout, "Version") == version, f"the package's version is not {version}")
    check(control_field(info.stdout, "Section") == "games", "the package is not in games")
    for field, name in (("Maintainer", "ZUNPO_MAINTAINER"), ("Homepage", "ZUNPO_HOMEPAGE")):
        check(control_field(info.stdout, field) == identity(name),
              f"the package's {field} is {control_field(info.stdout, field)!r}")
    depends = relations(control_field(info.stdout, "Depends"))
    # Without the fonts every Japanese caption is a row of boxes.
    for needed in ("libqt6widgets6", "libqt6gui6", "fonts-ipafont-gothic",
                   "fonts-motoya-l-maruberi"):
        check(needed in depends, f"the package does not depend on {needed}: {depends}")
    # Qt's xcb and offscreen plugins are libqt6gui6's; qt6-qpa-plugins only
    # brings VNC and TUIO, which the game never loads.
    check("qt6-qpa-plugins" not in depends, "the package depends on qt6-qpa-plugins")
    for library, version in opened_library_versions().items():
        check(depends.get(library) == f">= {version}",
              f"the package depends on {library} {depends.get(library)!r}, not >= {version}, "
              f"which the functions the game looks up in it need")
    recommends = relations(control_field(info.stdout, "Recommends"))
    check("libcanberra-pulse" in recommends,
          f"the package does not recommend libcanberra-pulse: {recommends}")
    suggests = relations(control_field(info.stdout, "Suggests"))
    check("qt6-wayland" in suggests, f"the package does not suggest qt6-wayland: {suggests}")

    # The builder's umask reaches neither the folders, the control members nor
    # the archive's own members.
    other = make_package(build, os.path.join(work, "umask-0002"), umask=0o002)
    with open(package, "rb") as a, open(other, "rb") as b:
        check(a.read() == b.read(), "the package made under umask 0002 differs from the one "
              "made under 0022")

    listing = run(["dpkg-deb", "-c", package], env=dict(os.environ, TZ="UTC"))
    check(listing.returncode == 0, "dpkg-deb cannot list the package")
    entries, times = {}, set()
    for line in listing.stdout.splitlines():
        parts = line.split(None, 5)
        name = parts[5].split(" -> ")
        entries[name[0].lstrip(".").rstrip("/")] = (parts[0], name[1] if len(name) > 1 else None)
        times.add(f"{parts[3]} {parts[4]}")
    for relative in expected_files():
        check(f"/usr/{relative}" in entries, f"the package lacks /usr/{relative}")
    mode, target = entries.get(f"/usr/{LINK}", ("", None))
    check(mode.startswith("l") and target == LINK_TARGET,
          f"/usr/{LINK} in the package is {mode} -> {target}")
    # Made without SOURCE_DATE_EPOCH, every file dates from the release.
    check(times == {identity("ZUNPO_RELEASE_DATE") + " 00:00"},
          f"the package's files are dated {sorted(times)}, not the release's midnight")
    outside = [n for n in entries if n and not n.startswith("/usr")]
    check(not outside, f"the package puts files outside /usr: {outside}")

    # Would it install? Unpacked and configured into a root of its own (with an
    # empty package database, so its dependencies are taken as read), and
    # simulated against this machine's packages, where they must all be there.
    root = os.path.join(work, "root")
    os.makedirs(os.path.join(root, "var/lib/dpkg/info"))
    os.makedirs(os.path.join(root, "var/lib/dpkg/updates"))
    open(os.path.join(root, "var/lib/dpkg/status"), "w").close()
    # Unpacking sets owners, which takes root or fakeroot's pretence of it.
    as_root = ["fakeroot"] if os.geteuid() != 0 else []
    result = run(as_root + ["dpkg", f"--root={root}", "--force-depends", "--force-not-root",
                            "--install", package])
    check(result.returncode == 0, "dpkg could not install the package into a root of its own")
    check_tree(os.path.join(root, "usr"), build)
    check_man_page_paths(os.path.join(root, "usr", MAN_PAGE), entries)
    status = run(["dpkg", f"--root={root}", "-s", "zunpo"])
    check("Status: install ok installed" in status.stdout, "dpkg does not count zunpo as installed")
    result = run(["apt-get", "install", "--simulate", "--no-install-recommends", package])
    check(result.returncode == 0, "apt-get could not resolve the package's dependencies")
    check("Remv" not in result.stdout, "installing the package would remove other packages")


def check_man_page_paths(page, entries):
    """Every /usr path the installed manual page shows, as man renders it, is in
    the package."""
    # One line a paragraph, so that no path is broken or hyphenated at a line's end.
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="1000", MANROFFSEQ="")
    shown = run(["man", "-l", page], env=env)
    check(shown.returncode == 0, f"man cannot render {page}")
    paths = {p.rstrip(".,;:)") for p in re.findall(r"/usr/[^\s'\"\u2019]+", shown.stdout)}
    check(paths, "the manual page names no /usr path to check")
    missing = sorted(p for p in paths if p.rstrip("/") not in entries)
    check(not missing, f"the manual page names {missing}, which the package does not hold")


def lintian(build, work):
    """Debian's checks find no error and no warning. Until the manual page is in
    the tree, lintian's complaint that it is missing is the one it may make."""
    if shutil.which("lintian") is None:
        print("lintian is not installed (bash scripts/setup.sh --test): skipped", flush=True)
        sys.exit(SKIPPED)
    # Made under a umask that lets the group write, as many desktops set it.
    package = make_package(build, work, umask=0o002)
    argv = ["lintian", "--fail-on", "error,warning", "--tag-display-limit", "0",
            "--display-info"]
    if not has_man_page():
        argv += ["--suppress-tags", "no-manual-page"]
    result = run(argv + [package])
    faults = [line for line in (result.stdout + result.stderr).splitlines()
              if line[:2] in ("E:", "W:")]
    check(result.returncode == 0 and not faults, f"lintian found fault: {faults}")


def package_files(package, into):
    shutil.rmtree(into, ignore_errors=True)
    result = run(["dpkg-deb", "--raw-extract", package, into])
    check(result.returncode == 0, f"dpkg-deb cannot unpack {package}")
    files = {}
    for folder, _, names in os.walk(into):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, into)] = hashlib.sha256(f.read()).hexdigest()
    return files


def build_clone(source, commit, folder, cmake_args, stamp=None):
    """A clone of COMMIT in FOLDER, every file dated STAMP if one is given,
    built and packaged with no SOURCE_DATE_EPOCH anywhere; its package."""
    shutil.rmtree(folder, ignore_errors=True)
    clone = os.path.join(folder, "zunpo")
    result = run(["git", "-c", "advice.detachedHead=false", "clone", "-q", source, clone])
    check(result.returncode == 0, f"git cannot clone {source}")
    result = run(["git", "-C", clone, "-c", "advice.detachedHead=false", "checkout", "-q", commit])
    check(result.returncode == 0, f"git cannot check out {commit}")
    if stamp is not None:
        for parent, folders, names in os.walk(clone):
            for name in folders + names:
                os.utime(os.path.join(parent, name), (stamp, stamp), follow_symlinks=False)
    env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
    build = os.path.join(folder, "build")
    cmake = os.environ.get("ZUNPO_CMAKE", "cmake")
    # Only what the package holds is built; its install then builds nothing more.
    result = run([cmake, "-S", clone, "-B", build, "-DBUILD_TESTING=OFF",
                  "-DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON"] + list(cmake_args), env=env)
    check(result.returncode == 0, f"the configuration in {folder} failed")
    result = run([cmake, "--build", build, "--target", "zunpo_package"], env=env)
    check(result.returncode == 0, f"the build in {folder} failed")
    return build, make_package(build, os.path.join(folder, "deb"))


def reproducible(work, *cmake_args):
    """Two clones of the commit, made one after the other in two folders, the
    second's files dated years earlier, build the same package byte for byte,
    with no SOURCE_DATE_EPOCH for the build or for cpack. Given one, cpack
    dates the files by it."""
    source = identity("ZUNPO_SOURCE_DIR")
    result = run(["git", "-C", source, "rev-parse", "HEAD"])
    check(result.returncode == 0, f"{source} is no git checkout")
    commit = result.stdout.strip()
    print(f"two clones of commit {commit}", flush=True)
    first_build, first = build_clone(source, commit, os.path.join(work, "one"), cmake_args)
    _, second = build_clone(source, commit, os.path.join(work, "elsewhere", "two"), cmake_args,
                            stamp=1000000000)
    with open(first, "rb") as a, open(second, "rb") as b:
        same = a.read() == b.read()
    if not same:
        one = package_files(first, os.path.join(work, "one-files"))
        two = package_files(second, os.path.join(work, "two-files"))
        differ = sorted(k for k in one.keys() | two.keys() if one.get(k) != two.get(k))
        check(False, f"two clones of one commit made different packages; files that differ: "
                     f"{differ or 'none, only the archive around them'}")
    with open(first, "rb") as f:
        print(f"both packages are {hashlib.sha256(f.read()).hexdigest()}", flush=True)

    epoch = 1800000000
    dated = make_package(first_build, os.path.join(work, "dated"), epoch)
    listing = run(["dpkg-deb", "-c", dated], env=dict(os.environ, TZ="UTC"))
    stamp = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).strftime("%Y-%m-%d %H:%M")
    dates = {" ".join(line.split(None, 5)[3:5]) for line in listing.stdout.splitlines()}
    check(dates == {stamp}, f"the files are dated {sorted(dates)}, not SOURCE_DATE_EPOCH's {stamp}")


def main():
    command, rest = sys.argv[1], sys.argv[2:]
    try:
        if command == "tree":
            tree(*rest)
        elif command == "validate":
            validate(*rest)
        elif command == "deb":
            deb(*rest)
        elif command == "lintian":
            lintian(*rest)
        elif command == "reproducible":
            reproducible(rest[0], *[a for a in rest[1:] if a != "--"])
        else:
            raise SystemExit(__doc__)
    except CheckFailed as failure:
        print(f"FAILED: {failure}", flush=True)
        sys.exit(1)
    print("passed", flush=True)


if __name__ == "__main__":
    main()
