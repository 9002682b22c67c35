#!/usr/bin/env python3
"""Zunpo as a desktop application, checked without a display:

    packaging.py tree PREFIX BUILD      install into PREFIX and check the FHS tree
    packaging.py validate PREFIX        the desktop entry and metainfo validators
    packaging.py deb BUILD WORKDIR      build the Debian package and look inside it
"""

import os
import shutil
import subprocess
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import CheckFailed, check  # noqa: E402

APP_ID = "io.github.zunpo.Zunpo"
SOUNDS = ("click.wav", "claps.wav", "start.wav", "get.wav")
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128)


def run(argv, **kwargs):
    print("$ " + " ".join(argv), flush=True)
    result = subprocess.run(argv, capture_output=True, text=True, timeout=600, **kwargs)
    output = (result.stdout + result.stderr).strip()
    if output:
        print(output, flush=True)
    return result


def expected_files():
    """Every file the install lays down, relative to the prefix."""
    files = [f"lib/zunpo/{name}" for name in ("zunpo",) + SOUNDS]
    files += [f"share/applications/{APP_ID}.desktop", f"share/metainfo/{APP_ID}.metainfo.xml"]
    files += [f"share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in ICON_SIZES]
    return files


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", f"{path} is no PNG")
    return struct.unpack(">II", head[16:24])


def check_tree(root, build):
    for relative in expected_files():
        path = os.path.join(root, relative)
        check(os.path.isfile(path) and not os.path.islink(path), f"{relative} is not installed")
    link = os.path.join(root, "bin", "zunpo")
    check(os.path.islink(link), "bin/zunpo is not a symbolic link")
    check(os.readlink(link) == "../lib/zunpo/zunpo",
          f"bin/zunpo leads to {os.readlink(link)!r}, not the relative ../lib/zunpo/zunpo")
    check(os.access(os.path.join(root, "lib/zunpo/zunpo"), os.X_OK), "the program is not executable")
    for name in SOUNDS:
        with open(os.path.join(root, "lib/zunpo", name), "rb") as a, \
                open(os.path.join(build, name), "rb") as b:
            check(a.read() == b.read(), f"the installed {name} is not the one the build made")
    for s in ICON_SIZES:
        size = png_size(os.path.join(root, f"share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png"))
        check(size == (s, s), f"the {s}x{s} icon is {size[0]}x{size[1]}")


def tree(prefix, build):
    shutil.rmtree(prefix, ignore_errors=True)
    result = run([os.environ.get("ZUNPO_CMAKE", "cmake"), "--install", build, "--prefix", prefix])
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


def deb(build, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    result = run([os.environ.get("ZUNPO_CPACK", "cpack"), "--config", os.path.join(build, "CPackConfig.cmake"), "-B", work])
    check(result.returncode == 0, "cpack failed")
    packages = [f for f in os.listdir(work) if f.endswith(".deb")]
    check(len(packages) == 1, f"cpack made {packages}, not one .deb")
    package = os.path.join(work, packages[0])
    check(packages[0].startswith("zunpo_1.0.0_"), f"the package is named {packages[0]}")

    info = run(["dpkg-deb", "-I", package])
    check(info.returncode == 0, "dpkg-deb cannot read the package's control")
    check(control_field(info.stdout, "Package") == "zunpo", "the package is not named zunpo")
    check(control_field(info.stdout, "Version") == "1.0.0", "the package's version is not 1.0.0")
    depends = control_field(info.stdout, "Depends")
    for library in ("libqt6widgets6", "libqt6gui6", "libpulse0", "libsndfile1", "libcanberra0",
                    "qt6-qpa-plugins"):
        check(library in depends, f"the package does not depend on {library}: {depends}")
    recommends = control_field(info.stdout, "Recommends")
    for extra in ("fonts-ipafont-gothic", "fonts-motoya-l-maruberi", "libcanberra-pulse"):
        check(extra in recommends, f"the package does not recommend {extra}: {recommends}")

    listing = run(["dpkg-deb", "-c", package])
    check(listing.returncode == 0, "dpkg-deb cannot list the package")
    entries = {}
    for line in listing.stdout.splitlines():
        parts = line.split(None, 5)
        name = parts[5].split(" -> ")
        entries[name[0].lstrip(".").rstrip("/")] = (parts[0], name[1] if len(name) > 1 else None)
    for relative in expected_files():
        check(f"/usr/{relative}" in entries, f"the package lacks /usr/{relative}")
    mode, target = entries.get("/usr/bin/zunpo", ("", None))
    check(mode.startswith("l") and target == "../lib/zunpo/zunpo",
          f"/usr/bin/zunpo in the package is {mode} -> {target}")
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
    status = run(["dpkg", f"--root={root}", "-s", "zunpo"])
    check("Status: install ok installed" in status.stdout, "dpkg does not count zunpo as installed")
    result = run(["apt-get", "install", "--simulate", "--no-install-recommends", package])
    check(result.returncode == 0, "apt-get could not resolve the package's dependencies")
    check("Remv" not in result.stdout, "installing the package would remove other packages")


def main():
    command, rest = sys.argv[1], sys.argv[2:]
    try:
        if command == "tree":
            tree(*rest)
        elif command == "validate":
            validate(*rest)
        elif command == "deb":
            deb(*rest)
        else:
            raise SystemExit(__doc__)
    except CheckFailed as failure:
        print(f"FAILED: {failure}", flush=True)
        sys.exit(1)
    print("passed", flush=True)


if __name__ == "__main__":
    main()
