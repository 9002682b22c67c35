#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
"""The process itself attacked from outside, through the real program: nothing
may end it with a signal, and what cannot serve gets its one line.

    process.py CHECK PROGRAM SOUNDS ARTIFACTS

    closed-stderr    standard error a pipe whose reader has gone
    odd-screens      no screen at all (linuxfb), X screen numbers Qt cannot take
    slow-display     a display 100 ms away each way starts; one that falls silent is ended
    window-destroyed the main window destroyed by another client ends the game
    large-cue        a cue file past 4 MiB plays as a missing one, with its one line
    no-wayland-plugin  a compositor that answers, and a Qt without its Wayland plugin
"""

import os
import queue
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import XServer, check, wait_for  # noqa: E402

# A run that should end does so within seconds; this only catches a hang.
LIMIT = 60
NEEDS = " (the game needs a graphical display; "


def base_env(session, **extra):
    """No display, no sound server, no session bus, folders of its own."""
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": session.private_dir("home"),
        "XDG_CONFIG_HOME": session.private_dir("config"),
        "XDG_RUNTIME_DIR": session.private_dir("run"),
        "PULSE_SERVER": "unix:" + session.path("no-sound-server"),
        "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + session.path("no-session-bus"),
    }
    for name in ("LANG", "LC_ALL", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    env.update(extra)
    return {k: v for k, v in env.items() if v is not None}


def run(session, argv, env, label):
    result = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=LIMIT)
    err = result.stderr.decode("utf-8", "replace")
    session.log(f"{label}: {' '.join(argv[1:])} -> status {result.returncode}, stderr {err!r}")
    return result.returncode, err


def expect_line(session, argv, env, label, line):
    """Status 1 and exactly this one line on standard error."""
    status, err = run(session, argv, env, label)
    check(status == 1, f"{label}: status {status}, not 1 (-11 is a crash, -13 SIGPIPE)")
    check(err == line, f"{label}: standard error holds {err!r}, not {line!r}")


def main_windows(display):
    """The game's visible main window on the display, by its title."""
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zunpo$"],
                            env=dict(os.environ, DISPLAY=display), capture_output=True,
                            timeout=30)
    return [int(v) for v in result.stdout.split()]


def program_copy(session, program, sounds=None, qt_conf=None):
    """The program in a folder of its own, with the cues and a qt.conf if given."""
    folder = session.private_dir("copy")
    shutil.copy(program, folder)
    for name in ("click.wav", "claps.wav", "start.wav", "get.wav"):
        if sounds:
            shutil.copy(os.path.join(sounds, name), folder)
    if qt_conf:
        with open(os.path.join(folder, "qt.conf"), "w") as f:
            f.write(qt_conf)
    return os.path.join(folder, os.path.basename(program))


# -- standard error closed ------------------------------------------------------

def closed_stderr(session, program, sounds):
    """The game's first line goes to a pipe that nobody reads any more: Qt's
    held word about XDG_RUNTIME_DIR, or the store's about a FIFO score file.
    The line is lost; the game plays on."""
    x = XServer(session)
    fifo_config = session.private_dir("fifo-config")
    os.makedirs(os.path.join(fifo_config, "zunpo"))
    os.mkfifo(os.path.join(fifo_config, "zunpo", "zunpo.conf"))
    for label, extra in (("XDG_RUNTIME_DIR unset", {"XDG_RUNTIME_DIR": None}),
                         ("score file a FIFO", {"XDG_CONFIG_HOME": fifo_config})):
        env = base_env(session, DISPLAY=x.display, QT_QPA_PLATFORM="xcb", **extra)
        read_end, write_end = os.pipe()
        os.close(read_end)
        game = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=write_end,
                                preexec_fn=harness._die_with_parent)
        os.close(write_end)
        try:
            # The line comes before the window: a window shown is a line survived.
            wait_for(f"{label}: the main window", lambda: game.poll() is not None
                     or main_windows(x.display), limit=LIMIT)
            check(game.poll() is None, f"{label}: the game ended with status {game.returncode}"
                  " (-13 is SIGPIPE)")
            session.log(f"{label}: the game shows its window with nobody reading its stderr")
        finally:
            session.stop(game)


# -- screens --------------------------------------------------------------------

def odd_screens(session, program, sounds):
    """No screen at all, and X screen numbers that Qt's screen set-up cannot
    take: the one line and status 1 each, never a crash."""
    env = base_env(session)
    for label, args, extra, tried, hint in (
            ("-platform linuxfb", ["-platform", "linuxfb:fb=/dev/null"], {},
             "linuxfb:fb=/dev/null", "check -platform"),
            ("QT_QPA_PLATFORM=linuxfb", [], {"QT_QPA_PLATFORM": "linuxfb:fb=/dev/null"},
             "linuxfb:fb=/dev/null", "check QT_QPA_PLATFORM")):
        expect_line(session, [program] + args, dict(env, **extra), label,
                    f"zunpo: the window system has no screen: tried '{tried}'{NEEDS}{hint})\n")

    x = XServer(session)
    for label, args, display, shown, hint in (
            ("screen -1", [], f"{x.display}.-1", f"{x.display}.-1", "set DISPLAY"),
            ("the smallest int", [], f"{x.display}.-2147483648", f"{x.display}.-2147483648",
             "set DISPLAY"),
            ("past the largest int", [], f"{x.display}.4294967295", f"{x.display}.4294967295",
             "set DISPLAY"),
            ("-display with screen -1", ["-display", f"{x.display}.-1"], x.display,
             f"{x.display}.-1", "check -display")):
        expect_line(session, [program] + args, dict(env, DISPLAY=display), label,
                    f"zunpo: cannot open the display '{shown}': no such screen{NEEDS}{hint})\n")
    # A screen the server does not have is its own to refuse, as before.
    status, err = run(session, [program], dict(env, DISPLAY=f"{x.display}.1"), "screen 1")
    check(status == 1 and err.startswith(f"zunpo: cannot open the display '{x.display}.1'"),
          f"screen 1: status {status}, {err!r}")


# -- a slow display -------------------------------------------------------------

class SlowProxy:
    """An X display on 127.0.0.1 that passes everything on to a real one, each
    chunk held back by a delay in both directions, as over a long link. With
    silent_after, what the server says beyond that many bytes is swallowed:
    the server falls silent in the middle of the game's start."""

    def __init__(self, session, display, delay, silent_after=None):
        self.target = "/tmp/.X11-unix/X" + display.lstrip(":")
        self.delay, self.silent_after = delay, silent_after
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        for number in range(150, 250):
            try:
                self.listener.bind(("127.0.0.1", 6000 + number))
                break
            except OSError:
                continue
        else:
            check(False, "no free X port on 127.0.0.1 for the proxy")
        self.listener.listen(8)
        self.display = f"127.0.0.1:{number}"
        self.closed = False
        self.sockets = [self.listener]
        threading.Thread(target=self._accept, daemon=True).start()
        session.on_close(self.close)

    def close(self):
        self.closed = True
        for s in self.sockets:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            s.close()

    def _accept(self):
        while not self.closed:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.target)
            self.sockets += [client, server]
            for source, sink, limit in ((client, server, None),
                                        (server, client, self.silent_after)):
                threading.Thread(target=self._pass, args=(source, sink, limit),
                                 daemon=True).start()

    def _pass(self, source, sink, limit):
        held = queue.Queue()

        def deliver():
            while True:
                due, data = held.get()
                if data is None:
                    return
                time.sleep(max(0.0, due - time.monotonic()))
                try:
                    sink.sendall(data)
                except OSError:
                    return

        threading.Thread(target=deliver, daemon=True).start()
        passed = 0
        while True:
            try:
                data = source.recv(65536)
            except OSError:
                data = b""
            if not data:
                held.put((0, None))
                return
            if limit is not None:
                data = data[:max(0, limit - passed)]
            passed += len(data)
            if data:
                held.put((time.monotonic() + self.delay, data))


def slow_display(session, program, sounds):
    """100 ms each way makes a start of some seventy round trips take many
    seconds, all of them answered: the game starts. A server that stops
    answering part of the way through is still given up on."""
    x = XServer(session)
    slow = SlowProxy(session, x.display, 0.1)
    env = base_env(session, DISPLAY=slow.display, QT_QPA_PLATFORM="xcb")
    started = time.monotonic()
    game = session.spawn("slow-game", [program], env=env)
    wait_for("the main window through the slow display",
             lambda: game.poll() is not None or main_windows(x.display), limit=120)
    check(game.poll() is None, f"the game ended with status {game.returncode} on the slow "
          f"display: {session.child_log('slow-game')!r}")
    session.log(f"through 100 ms each way the window showed after "
                f"{time.monotonic() - started:.1f} s")
    session.stop(game)

    # Silent after the connection's set-up and some round trips: about half of
    # what the server says before the game's window system is up.
    silent = SlowProxy(session, x.display, 0.1, silent_after=15000)
    started = time.monotonic()
    expect_line(session, [program], dict(env, DISPLAY=silent.display), "silent part way",
                f"zunpo: the display '{silent.display}' did not answer within 5 s{NEEDS}"
                "set DISPLAY)\n")
    session.log(f"a server silent part way was given up on after "
                f"{time.monotonic() - started:.1f} s")


# -- the main window destroyed --------------------------------------------------

def window_destroyed(session, program, sounds):
    """xdotool windowclose destroys the window at the server: the game ends,
    with status 0, as its close box ends it."""
    x = XServer(session)
    env = base_env(session, DISPLAY=x.display, QT_QPA_PLATFORM="xcb")
    game = session.spawn("game", [program], env=env)
    windows = wait_for("the main window", lambda: main_windows(x.display), limit=LIMIT)
    subprocess.run(["xdotool", "windowclose", str(windows[0])],
                   env=dict(os.environ, DISPLAY=x.display), check=True, timeout=30)
    try:
        status = game.wait(20)
    except subprocess.TimeoutExpired:
        check(False, "the game still runs 20 s after its window was destroyed")
    check(status == 0, f"the game ended with status {status}: {session.child_log('game')!r}")
    session.log("the game ended with status 0 once its window was destroyed")


# -- a cue past 4 MiB -----------------------------------------------------------

def large_cue(session, program, sounds):
    """click.wav grown past 4 MiB: one line says so, it is not read, and every
    line the game writes begins with its name."""
    copy = program_copy(session, program, sounds)
    click = os.path.join(os.path.dirname(copy), "click.wav")
    with open(click, "ab") as f:
        f.truncate(4 * 1024 * 1024 + 1)
    env = base_env(session, QT_QPA_PLATFORM="offscreen")
    game = session.spawn("game", [copy], env=env)
    told = (f"zunpo: the sound file '{click}' is larger than 4 MiB; the desktop's alert plays "
            "in its place\n")
    # Readied after the first frame; the sound server's line comes then too.
    wait_for("the line about click.wav and the one about the sound server",
             lambda: game.poll() is not None or (told in session.child_log("game") and
                                                 "sound server" in session.child_log("game")),
             limit=LIMIT)
    check(game.poll() is None, f"the game ended with status {game.returncode}")
    log = session.child_log("game")
    check(log.count(told) == 1, f"the line about click.wav is not there once: {log!r}")
    for line in log.splitlines():
        check(line.startswith("zunpo: "), f"a line without the game's name: {line!r}")
    session.log(f"the game said: {log!r}")
    session.stop(game)


# -- Wayland without Qt's plugin ------------------------------------------------

def no_wayland_plugin(session, program, sounds):
    """A headless weston answers, and a copy of the program whose qt.conf
    points Qt at a folder without plugins: the line says just that, and names
    the package that has the plugin."""
    runtime = session.private_dir("weston-run")
    name = "zunpo-wayland"
    weston_log = session.path("weston-own.log")
    weston_env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    weston_env.pop("DISPLAY", None)
    weston_env.pop("WAYLAND_DISPLAY", None)
    weston = session.spawn("weston", ["weston", "--backend=headless-backend.so",
                                      f"--socket={name}", "--idle-time=0",
                                      f"--log={weston_log}"], env=weston_env)
    wait_for("weston to listen", lambda: check(weston.poll() is None, "weston ended")
             or os.path.exists(os.path.join(runtime, name)), limit=LIMIT)
    plugins = session.private_dir("no-plugins")
    copy = program_copy(session, program, qt_conf=f"[Paths]\nPlugins={plugins}\n")
    env = base_env(session, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=name)
    said = f"zunpo: the Wayland compositor '{name}' answers, but Qt has no plugin for it: "
    for label, extra, tried in (
            ("QT_QPA_PLATFORM=wayland", {"QT_QPA_PLATFORM": "wayland"}, "'wayland'"),
            ("XDG_SESSION_TYPE=wayland", {"XDG_SESSION_TYPE": "wayland"},
             "'wayland;xcb', DISPLAY not set")):
        expect_line(session, [copy], dict(env, **extra), label,
                    f"{said}tried {tried}{NEEDS}install qt6-wayland)\n")


CHECKS = {
    "closed-stderr": closed_stderr,
    "odd-screens": odd_screens,
    "slow-display": slow_display,
    "window-destroyed": window_destroyed,
    "large-cue": large_cue,
    "no-wayland-plugin": no_wayland_plugin,
}


def main():
    name, program, sounds, artifacts = sys.argv[1:]
    harness.run(name, artifacts, lambda session: CHECKS[name](session, program, sounds))


if __name__ == "__main__":
    main()
