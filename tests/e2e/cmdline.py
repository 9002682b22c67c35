#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
"""The program's command line and its start without a display, run as a shell
runs it, and its manual page:

    cmdline.py start PROGRAM VERSION ARTIFACTS   options, statuses and the one-line answers,
                                                 displays that cannot serve, relative XDG paths
    cmdline.py manpage BUILD PREFIX ARTIFACTS    zunpo.6.gz as built and as installed
"""

import gzip
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import check  # noqa: E402

# Every run that should end does so at once; this only catches a hang.
LIMIT = 30


def base_env(session):
    """No display of any kind, no sound server, no session bus, a home of its own."""
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": session.private_dir("home"),
        "XDG_CONFIG_HOME": session.private_dir("config"),
        "XDG_RUNTIME_DIR": session.private_dir("run"),
        "QT_QPA_PLATFORM": "",
        "PULSE_SERVER": "unix:" + session.path("no-sound-server"),
        "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + session.path("no-session-bus"),
    }
    for name in ("LANG", "LC_ALL", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    return env


def run(session, program, args, env, label, stdout=subprocess.PIPE):
    result = subprocess.run([program] + args, env=env, stdin=subprocess.DEVNULL,
                            stdout=stdout, stderr=subprocess.PIPE, timeout=LIMIT)
    out = (result.stdout or b"").decode("utf-8", "replace")
    err = result.stderr.decode("utf-8", "replace")
    session.log(f"{label}: zunpo {' '.join(args)} -> {result.returncode}, "
                f"stdout {out[:60]!r}, stderr {err!r}")
    return result.returncode, out, err


def expect_one_line(err, label, *words):
    lines = err.splitlines()
    check(len(lines) == 1 and err.endswith("\n"),
          f"{label}: standard error holds {len(lines)} lines, not one: {err!r}")
    for word in words:
        check(word in err, f"{label}: the line does not name {word!r}: {err!r}")


def expect_no_display(session, program, args, env, label, *words):
    status, out, err = run(session, program, args, env, label)
    check(status == 1, f"{label}: status {status}, not 1 (134 is Qt's abort)")
    check(out == "", f"{label}: printed on standard output: {out!r}")
    expect_one_line(err, label, "zunpo: ", "graphical display", *words)
    check("Reinstalling" not in err, f"{label}: Qt's own message came through")


def write_xauthority(path, cookie):
    """One MIT-MAGIC-COOKIE-1 entry for every display (the wildcard family)."""
    def counted(data):
        return struct.pack(">H", len(data)) + data
    with open(path, "wb") as f:
        f.write(struct.pack(">H", 0xFFFF) + counted(b"") + counted(b"")
                + counted(b"MIT-MAGIC-COOKIE-1") + counted(cookie))


def start_x(session, label, extra=()):
    read_end, write_end = os.pipe()
    process = session.spawn(label, ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                                    "-noreset", *extra],
                            env=dict(os.environ), pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end, "rb") as pipe:
        number = pipe.readline().strip()
    check(number.isdigit(), f"Xvfb did not start: {session.child_log(label)[-500:]}")
    return process, ":" + number.decode()


def keeps_running(session, program, args, env, label, started=None, what=None, cwd=None):
    """The game starts and is still there once started(game) says it has got
    that far (WHAT: its window shown, say); without started, after 2 s, all
    that can be seen of a game on the offscreen platform. Then it is ended."""
    game = session.spawn(label, [program] + args, env=env, cwd=cwd)

    def running():
        check(game.poll() is None, f"{label}: the game ended with status {game.returncode}: "
              + session.child_log(label)[-800:])
        return started(game) if started else time.monotonic() > deadline

    deadline = time.monotonic() + 2.0
    harness.wait_for(f"{label}: {what or '2 s of the game'}", running, limit=LIMIT)
    check(game.poll() is None, f"{label}: the game ended with status {game.returncode}: "
          + session.child_log(label)[-800:])
    session.stop(game, signal.SIGTERM)
    session.log(f"{label}: the game ran and was ended")


def window_shown(env):
    """started() for keeps_running: the main window is on the X display."""
    def shown(game):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(game.pid),
                                 "--name", "^Zunpo$"], env=env, capture_output=True,
                                timeout=LIMIT)
        return bool(result.stdout.split())
    return shown


class SilentX:
    """A TCP listener on 127.0.0.1 where an X display's port is: it takes every
    connection and never says a word, as a hung X server does."""

    def __init__(self, session):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        for number in range(150, 250):
            try:
                self.socket.bind(("127.0.0.1", 6000 + number))
                break
            except OSError:
                continue
        else:
            check(False, "no free X port on 127.0.0.1 for the silent listener")
        self.socket.listen(8)
        self.display = f"127.0.0.1:{number}"
        session.on_close(self.socket.close)


def expect_cannot_serve(session, program, args, env, label, *words, within=LIMIT):
    started = time.monotonic()
    expect_no_display(session, program, args, env, label, *words)
    took = time.monotonic() - started
    check(took < within, f"{label}: the game took {took:.1f} s to give up")
    return took


def cannot_serve_checks(session, program, env):
    """Displays and platforms that cannot serve: one line each, status 1, no
    abort, and a display that never answers is given up on within seconds."""
    silent = SilentX(session)
    for label, args, extra in (
            ("silent X", [], {"DISPLAY": silent.display}),
            ("silent X, -display", ["-display", silent.display], {"DISPLAY": ":999"}),
            ("silent X after Wayland", [], {"DISPLAY": silent.display,
                                            "XDG_SESSION_TYPE": "wayland"})):
        took = expect_cannot_serve(session, program, args, dict(env, **extra), label,
                                   f"'{silent.display}'", "did not answer", within=15)
        session.log(f"{label}: given up after {took:.1f} s")

    # Qt's own refusals, which once aborted with its four to six lines.
    for label, args, extra, tried in (
            ("QT_QPA_PLATFORM=bogus", [], {"QT_QPA_PLATFORM": "bogus"}, "'bogus'"),
            ("-platform bogus", ["-platform", "bogus"], {}, "'bogus'"),
            ("-platform wayland, no compositor", ["-platform", "wayland"], {}, "'wayland'"),
            ("a list", [], {"QT_QPA_PLATFORM": "wayland;xcb", "DISPLAY": ":999"},
             "'wayland;xcb'"),
            ("Wayland session, broken DISPLAY", [], {"XDG_SESSION_TYPE": "wayland",
                                                    "DISPLAY": ":999"}, "':999'")):
        expect_cannot_serve(session, program, args, dict(env, **extra), label, tried)

    # A text that cannot be written is no success.
    for args in (["--help"], ["--version"]):
        with open("/dev/full", "wb") as full:
            status, _, err = run(session, program, args, env, "full", stdout=full)
        check(status != 0, f"{args} into a full disk: status {status}, not a failure")
        expect_one_line(err, f"{args} into a full disk", "zunpo: ", "cannot write")


def font_fixture(session):
    """A font folder with no cache yet, so that fontconfig writes one on start."""
    fonts = session.private_dir("fonts")
    listed = subprocess.run(["fc-match", "-f", "%{file}", "IPAGothic"], capture_output=True,
                            text=True, timeout=LIMIT)
    check(listed.returncode == 0 and os.path.isfile(listed.stdout),
          f"fc-match finds no font: {listed.stderr}")
    shutil.copy(listed.stdout, fonts)
    config = session.path("fonts.conf")
    with open(config, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                f'<fontconfig><dir>{fonts}</dir>'
                '<cachedir prefix="xdg">fontconfig</cachedir></fontconfig>\n')
    return config


def relative_xdg_checks(session, program, env):
    """Relative XDG folders are invalid: libpulse and fontconfig, which would
    make theirs under the current folder, use the home's instead."""
    server = harness.SoundServer(session)
    here = session.private_dir("current")
    home = session.private_dir("xdg-home")
    game_env = dict(env, HOME=home, QT_QPA_PLATFORM="offscreen",
                    PULSE_SERVER=server.env["PULSE_SERVER"], FONTCONFIG_FILE=font_fixture(session),
                    XDG_CONFIG_HOME="relcfg", XDG_CACHE_HOME="relcache", XDG_DATA_HOME="reldata",
                    XDG_STATE_HOME="relstate")
    # Both libraries make their folders once the game has reached them: the
    # sound server after the main window shows, the fonts before.
    folders = [os.path.join(home, ".config", "pulse"), os.path.join(home, ".cache", "fontconfig")]
    keeps_running(session, program, [], game_env, "relative XDG",
                  started=lambda game: all(map(os.path.isdir, folders)),
                  what="libpulse's ~/.config/pulse and fontconfig's ~/.cache/fontconfig", cwd=here)
    made = sorted(os.listdir(here))
    check(not made, f"the game made {made} in the current folder")


def start_checks(session, program, version):
    env = base_env(session)

    status, out, err = run(session, program, ["--help"], env, "help")
    check(status == 0 and err == "", f"--help: status {status}, stderr {err!r}")
    check(out.startswith("Usage: zunpo ") and "--version" in out and "zunpo.conf" in out,
          f"--help printed {out!r}")

    for args in (["--version"], ["-platform", "offscreen", "-reverse", "--version"]):
        status, out, err = run(session, program, args, env, "version")
        check(status == 0 and err == "", f"{args}: status {status}, stderr {err!r}")
        check(out == f"zunpo {version}\n", f"{args} printed {out!r}, not 'zunpo {version}'")

    for args, shown in ((["--foo"], "unknown option '--foo'"),
                        (["-platform", "xcb", "bar"], "unexpected argument 'bar'"),
                        (["-display"], "option '-display' needs a value")):
        status, out, err = run(session, program, args, env, "refused")
        check(status == 2, f"{args}: status {status}, not 2")
        check(out == "", f"{args}: printed on standard output: {out!r}")
        expect_one_line(err, str(args), shown, "zunpo --help")

    expect_no_display(session, program, [], env, "no DISPLAY", "DISPLAY")
    expect_no_display(session, program, [], dict(env, DISPLAY=":999"), "DISPLAY=:999", "':999'")
    expect_no_display(session, program, ["-platform", "xcb"], dict(env, DISPLAY=":999"),
                      "-platform xcb", "':999'")
    expect_no_display(session, program, ["-display", ":998"], dict(env, DISPLAY=":999"),
                      "-display over DISPLAY", "':998'")

    # A server that wants a cookie the game does not have turns it away.
    cookie_file = session.path("server-cookie")
    write_xauthority(cookie_file, os.urandom(16))
    _, locked = start_x(session, "xvfb-locked", ("-auth", cookie_file))
    expect_no_display(session, program, [], dict(env, DISPLAY=locked,
                                                 XAUTHORITY=session.path("no-cookies")),
                      "refused", f"'{locked}'")

    cannot_serve_checks(session, program, env)

    # Other platforms are Qt's to judge, and a display that opens is used, also
    # after Wayland in a Wayland session.
    keeps_running(session, program, ["-platform", "offscreen"], env, "offscreen")
    _, display = start_x(session, "xvfb")
    open_env = dict(env, DISPLAY=display)
    del open_env["QT_QPA_PLATFORM"]
    keeps_running(session, program, [], open_env, "on X", started=window_shown(open_env),
                  what="its window")
    keeps_running(session, program, [], dict(open_env, XDG_SESSION_TYPE="wayland"),
                  "on X after Wayland", started=window_shown(open_env), what="its window")

    relative_xdg_checks(session, program, env)


def manpage_checks(session, build, prefix):
    built = os.path.join(build, "zunpo.6.gz")
    with open(built, "rb") as f:
        data = f.read()
    check(data[:3] == b"\x1f\x8b\x08", "zunpo.6.gz is no gzip file")
    check(data[3] & 0x08 == 0, "zunpo.6.gz keeps the file's name")
    check(struct.unpack("<I", data[4:8])[0] == 0, "zunpo.6.gz keeps a time stamp")
    text = gzip.decompress(data).decode("utf-8")
    check(text.count(".TH ZUNPO 6 ") == 1, "the page is not in section 6")

    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MANROFFSEQ="")
    shown = subprocess.run(["man", "-l", built], env=env, capture_output=True, text=True,
                           timeout=LIMIT)
    check(shown.returncode == 0, f"man -l failed: {shown.stderr}")
    for needed in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT",
                   "COPYRIGHT", "--help", "--version", "~/.config/zunpo/zunpo.conf",
                   "[setting]", "XDG_CONFIG_HOME", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR",
                   "DISPLAY", "MIT", "Copyright (c) 2026 the Zunpo developers", "https://"):
        check(needed in shown.stdout, f"the rendered page does not show {needed!r}")
    check("@" not in shown.stdout, "a placeholder was left unfilled")
    session.keep("zunpo.6.txt", shown.stdout.encode())

    whatis = subprocess.run(["lexgrog", built], capture_output=True, text=True, timeout=LIMIT)
    check(whatis.returncode == 0 and
          whatis.stdout.strip().endswith('"zunpo - sushi-catching arcade game"'),
          f"lexgrog reads {whatis.stdout!r} {whatis.stderr!r}")

    # What lintian runs: any warning from groff fails.
    warned = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", built],
                            env=env, capture_output=True, text=True, timeout=LIMIT)
    check(warned.returncode == 0 and warned.stderr == "", f"groff warns: {warned.stderr}")

    installed = os.path.join(prefix, "share/man/man6/zunpo.6.gz")
    check(os.path.isfile(installed) and not os.path.islink(installed),
          "share/man/man6/zunpo.6.gz is not installed")
    with open(installed, "rb") as f:
        check(f.read() == data, "the installed page is not the built one")


def main():
    command, rest = sys.argv[1], sys.argv[2:]
    if command == "start":
        program, version, artifacts = rest
        harness.run("cmdline", artifacts, lambda s: start_checks(s, program, version))
    elif command == "manpage":
        build, prefix, artifacts = rest
        harness.run("manpage", artifacts, lambda s: manpage_checks(s, build, prefix))
    else:
        sys.exit(f"unknown command {command!r}")


if __name__ == "__main__":
    main()
