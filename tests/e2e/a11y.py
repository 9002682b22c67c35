#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
"""Zunpo as assistive technology meets it, through AT-SPI: the game on a bus of
its own with Qt's accessibility bridge on, read and driven with pyatspi.

    a11y.py SCENARIO --program BUILD/zunpo --artifacts DIR

Run it with Debian's /usr/bin/python3, which has pyatspi (python3-pyatspi).
Every scenario starts its own D-Bus session and accessibility bus: a program
that has ended stays on a bus, and a call to it blocks until D-Bus gives up."""

import argparse
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import CheckFailed, XServer, check, wait_for  # noqa: E402

KINDS = ["squid", "egg", "tuna", "inari", "roe", "natto", "pickle roll", "sea bream", "shrimp"]
# Each lane's place in the field as its piece's name gives it.
PLACES = {"top left": 9, "top middle": 7, "top right": 8, "middle left": 1, "middle": 2,
          "middle right": 3, "bottom left": 4, "bottom middle": 6, "bottom right": 5}
PIECE = re.compile(r"(%s), (?:empty|(%s), (raised|down))$" % ("|".join(PLACES), "|".join(KINDS)))
TARGET = re.compile(r"target: (none|%s)$" % "|".join(KINDS))
TIME = re.compile(r"TIME (none|[1-9][0-9]?)$")
PLATES = re.compile(r"plates: (\d+) pieces?, (\d+) box(?:es)?$")
# Roles that only hold other objects and need no name of their own.
CONTAINERS = {"filler", "panel"}


class Bus:
    """A D-Bus session and an accessibility bus of the scenario's own."""

    def __init__(self, session):
        # What the session bus starts on demand (an at-spi-bus-launcher of its
        # own, if asked for the accessibility bus too early) puts its socket
        # under these, never under a home that scenarios side by side share.
        private = dict(XDG_RUNTIME_DIR=session.private_dir("bus-run"),
                       HOME=session.private_dir("bus-home"))
        read_end, write_end = os.pipe()
        self.daemon = session.spawn(
            "dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                     f"--print-address={write_end}"], env=dict(os.environ, **private),
            pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            address = pipe.readline().decode().strip()
        check(address, "dbus-daemon did not start: " + session.child_log("dbus")[-500:])
        self.address = address
        # pyatspi finds the accessibility bus through this session bus, and
        # through nothing else: no X display of the driver's.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.pop("DISPLAY", None)
        # Its socket goes under XDG_RUNTIME_DIR, else under HOME: private, so that
        # scenarios running side by side never meet on one accessibility bus.
        env = dict(os.environ, **private)
        env.pop("WAYLAND_DISPLAY", None)
        self.launcher = session.spawn(
            "at-spi-bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env)

        def answers():
            check(self.launcher.poll() is None,
                  "at-spi-bus-launcher ended: " + session.child_log("at-spi-bus")[-500:])
            # Asked by its name before it holds it, the session bus would start
            # another launcher: wait until ours holds it.
            result = subprocess.run(
                ["dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                 "string:org.a11y.Bus"], env=env, capture_output=True, timeout=30)
            if result.stdout.split() != [b"boolean", b"true"]:
                return False
            # Its name is taken before the bus behind it answers: ask that bus too.
            result = subprocess.run(
                ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=env, capture_output=True,
                timeout=30)
            address = result.stdout.decode().strip()
            if result.returncode != 0 or not address:
                return False
            result = subprocess.run(
                ["dbus-send", f"--bus={address}", "--print-reply", "--dest=org.freedesktop.DBus",
                 "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"], env=env,
                capture_output=True, timeout=30)
            return result.returncode == 0

        wait_for("the accessibility bus", answers, limit=30)
        session.log(f"D-Bus session {address} with its accessibility bus")


class Weston:
    """A headless Wayland compositor, with its XWayland when asked."""

    def __init__(self, session, xwayland=False):
        self.runtime = session.private_dir("weston-run")
        self.socket = "zunpo-wayland"
        self.logfile = session.path("weston-own.log")
        argv = ["weston", "--backend=headless-backend.so", f"--socket={self.socket}",
                "--idle-time=0", f"--log={self.logfile}"]
        if xwayland:
            argv.append("--xwayland")
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.process = session.spawn("weston", argv, env=env)
        session.on_close(lambda: session.keep("weston-own.log", self._log().encode()))
        self.display = None

        def listening():
            check(self.process.poll() is None, "weston ended: " + self._log()[-800:])
            if not os.path.exists(os.path.join(self.runtime, self.socket)):
                return False
            if not xwayland:
                return True
            found = re.search(r"xserver listening on display (:\d+)", self._log())
            self.display = found and found.group(1)
            return self.display

        wait_for("weston to listen", listening, limit=30)
        session.log(f"weston on {self.socket}" + (f", XWayland on {self.display}"
                                                 if xwayland else ""))

    def _log(self):
        try:
            with open(self.logfile, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""


class Game(harness.Game):
    """The program with Qt's accessibility bridge on, on the scenario's bus; it
    ends as harness.Game does."""

    def __init__(self, session, program, bus, display=None, wayland=None, platform=None,
                 session_type=None, lang=None):
        self.session = session
        home = session.private_dir("home")
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_CONFIG_HOME": session.private_dir("config"),
            "XDG_RUNTIME_DIR": wayland.runtime if wayland else session.private_dir("run"),
            "PULSE_SERVER": "unix:" + session.path("no-sound-server", "native"),
            "DBUS_SESSION_BUS_ADDRESS": bus.address,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        }
        if display:
            env["DISPLAY"] = display
        if wayland:
            env["WAYLAND_DISPLAY"] = wayland.socket
        if platform:
            env["QT_QPA_PLATFORM"] = platform
        if session_type:
            env["XDG_SESSION_TYPE"] = session_type
        for name in ("LANG", "LC_ALL", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        if lang:
            env["LANG"] = lang
            env.pop("LC_ALL", None)
        if platform == "wayland" and "ASAN_OPTIONS" in env:
            # Qt's Wayland plugin has no frame pointers: without the slow unwinder
            # its leaks at exit show no library to suppress them by.
            env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
        self.process = session.spawn("game", [program], env=env)
        session.log(f"started {program} (pid {self.process.pid})"
                    + (f" with QT_QPA_PLATFORM={platform}" if platform else ""))


# -- reading the tree -----------------------------------------------------------

def showing(acc):
    import pyatspi
    return acc is not None and acc.getState().contains(pyatspi.STATE_SHOWING)


def children(acc):
    # A window that goes away while it is listed leaves a gap: passed over.
    found = (acc.getChildAtIndex(i) for i in range(acc.childCount))
    return [child for child in found if child is not None]


def actions(acc):
    try:
        action = acc.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def labelled_by(acc):
    import pyatspi
    names = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def dump(acc, depth=0):
    """The shown part of the tree as a screen reader walks it, one line an object."""
    line = f"{'  ' * depth}{acc.getRoleName()} {acc.name!r}"
    extra = [a for a in actions(acc) if a != "SetFocus"]
    if extra:
        line += f" [{', '.join(extra)}]"
    label = labelled_by(acc)
    if label:
        line += f" (labelled by {', '.join(repr(n) for n in label)})"
    lines = [line]
    for child in children(acc):
        if showing(child):
            lines += dump(child, depth + 1)
    return lines


def shown_objects(acc):
    out = [acc]
    for child in children(acc):
        if showing(child):
            out += shown_objects(child)
    return out


def check_all_named(window, what):
    nameless = [f"{o.getRoleName()} under {o.parent.name!r}" for o in shown_objects(window)
                if not o.name and not (o.getRoleName() in CONTAINERS and o.childCount)]
    check(not nameless, f"{what} shows nameless objects: {nameless}")


def find(acc, role, name=None, pattern=None):
    """The shown objects of that role under acc, with that name or matching it."""
    return [o for o in shown_objects(acc) if o.getRoleName() == role
            and (name is None or o.name == name)
            and (pattern is None or pattern.match(o.name))]


def one(acc, role, name=None, pattern=None):
    found = find(acc, role, name, pattern)
    what = repr(name) if name is not None else pattern.pattern if pattern else "anything"
    check(len(found) == 1, f"{len(found)} {role}s named {what}, not one: "
          f"{[o.name for o in found]}")
    return found[0]


class App:
    """The game's application object on the accessibility bus."""

    def __init__(self, session, game):
        import pyatspi
        self.session = session

        def registered():
            check(game.process.poll() is None, "the program ended: "
                  + session.child_log("game")[-1500:])
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == game.process.pid:
                    if any(showing(w) for w in children(app)):
                        return app
            return None

        self.app = wait_for("the game on the accessibility bus", registered, limit=40, pause=0.2)
        session.log(f"the game is on the accessibility bus as {self.app.name!r}")

    def windows(self):
        """The windows on the screen as (role, name, object). A window that was
        unloaded may still be listed for a moment, and is passed over."""
        from gi.repository import GLib
        out = []
        for window in children(self.app):
            try:
                if showing(window):
                    out.append((window.getRoleName(), window.name, window))
            except GLib.GError:
                continue
        return out

    def window(self, role, name, limit=20):
        def shown():
            found = [w for r, n, w in self.windows() if (r, n) == (role, name)]
            return found[0] if found else None
        return wait_for(f"the {role} {name!r}", shown, limit=limit, pause=0.1)

    def gone(self, name, limit=20):
        wait_for(f"{name!r} to close", lambda: not any(
            n == name for _, n, _ in self.windows()), limit=limit, pause=0.1)

    def keep_tree(self, window, filename):
        lines = dump(window)
        self.session.keep(filename, ("\n".join(lines) + "\n").encode())
        self.session.log("what a screen reader reads:\n    " + "\n    ".join(lines))
        return lines


def press(acc):
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, f"{acc.name!r} has no Press action: {names}")
    action.doAction(names.index("Press"))


# -- the main window --------------------------------------------------------------

MAIN_AT_REST = [
    "frame 'Zunpo'",
    "  label 'TARGET'",
    "  label 'TIME'",
    "  filler ''",
    "    image 'target: none'",
    "  filler ''",
    "    label 'TIME none'",
    "  image 'Zunpo logo'",
    "  push button 'START' [Press]",
    "  push button 'HIGH SCORE' [Press]",
    "  push button 'ABOUT' [Press]",
    "  push button 'END' [Press]",
    "  filler 'field'",
] + [f"    image '{place}, empty'" for place in PLACES] + [
    "  filler 'plates: 0 pieces, 0 boxes'",
]


class Main:
    """The parts of the main window a game changes, found by their names."""

    def __init__(self, frame):
        self.frame = frame
        self.buttons = {b.name: b for b in find(frame, "push button")}
        # The time box is the label inside a box; the other TIME is its caption.
        boxes = [b for b in children(frame) if b.getRoleName() == "filler" and b.childCount == 1]
        self.timebox = [b.getChildAtIndex(0) for b in boxes
                        if b.getChildAtIndex(0).getRoleName() == "label"][0]
        self.target = one(frame, "image", pattern=TARGET)
        self.pieces = find(frame, "image", pattern=PIECE)
        self.plates = one(frame, "filler", pattern=PLATES)

    def time_left(self):
        found = TIME.match(self.timebox.name)
        check(found, f"the time box is named {self.timebox.name!r}")
        return None if found.group(1) == "none" else int(found.group(1))


class NameChanges:
    """The name changes the game announces on the bus, as a screen reader hears
    them. Qt's event carries the object, not its new name: the name is read
    back when the event is taken, and only its lane is kept."""

    LANE_TICK = 0.3

    def __init__(self):
        import pyatspi
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.heard = []  # (when, lane, name)
        self.registry = pyatspi.Registry
        self.registry.registerEventListener(self._heard, "object:property-change:accessible-name")

    def _heard(self, event):
        name = event.source.name
        found = PIECE.match(name)
        if found:
            self.heard.append((time.monotonic(), PLACES[found.group(1)], name))

    def pump(self):
        while self.context.iteration(False):
            pass

    def stop(self):
        self.pump()
        self.registry.deregisterEventListener(self._heard, "object:property-change:accessible-name")

    def check_pieces(self, session):
        """A piece is announced when its kind or its raised state changes: twice
        in the nine ticks of a rise and a fall, not at every tick it moves."""
        by_lane, names = {}, {}
        for when, lane, name in self.heard:
            by_lane.setdefault(lane, []).append(when)
            # Lanes that tick together, and the end's blanking just after, make
            # one announcement each: never the same name twice running.
            check(names.get(lane) != name, f"{name!r} was announced twice running")
            names[lane] = name
        check(by_lane, "no piece's name change was announced")
        counts = []
        for lane, times in sorted(by_lane.items()):
            ticks = (times[-1] - times[0]) / self.LANE_TICK + 1
            counts.append(f"lane {lane}: {len(times)} in {ticks:.0f} ticks")
            check(len(times) <= ticks / 2 + 1.5,
                  f"lane {lane} was announced {len(times)} times in about {ticks:.0f} ticks: "
                  f"at every tick, not when its name changed")
        session.log("name changes of pieces heard: " + "; ".join(counts))


class Showings:
    """The objects announced as showing while one listens. An object that is
    left out of the tree must stay silent; one that speaks only when it is
    shown (a notification) is in the tree while it shows."""

    def __init__(self):
        import pyatspi
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.heard = []  # (role, name, object)
        pyatspi.Registry.registerEventListener(self._heard, "object:state-changed:showing")

    def _heard(self, event):
        if event.detail1:
            self.heard.append((event.source.getRoleName(), event.source.name, event.source))

    def stop(self):
        import pyatspi
        while self.context.iteration(False):
            pass
        pyatspi.Registry.deregisterEventListener(self._heard, "object:state-changed:showing")

    def check_in_tree(self, window, what):
        self.stop()
        listed = shown_objects(window)
        loose = [f"{role} {name!r}" for role, name, acc in self.heard
                 if acc not in listed and role not in ("frame", "dialog")]
        check(not loose, f"opening {what} announced objects it leaves out: {loose}")


class EarPlayer:
    """Plays by the names alone: a piece that has just been named raised, of the
    kind the target has named for less than two seconds, is clicked (on the X
    display, through XTest), a few times in all. Both then stay as they are for
    longer than any click takes to arrive."""

    def __init__(self, display, keys=False, catches=3):
        self.env = dict(os.environ, DISPLAY=display)
        self.keys = keys  # the letter key at the piece's place, not a click
        self.catches = catches
        self.last = {}        # lane -> its state at the last look
        self.target = None
        self.target_since = 0.0
        self.clicks = 0

    def look(self, main, target, pieces):
        now = time.monotonic()
        if target != self.target:
            self.target, self.target_since = target, now
        risen = [lane for lane, kind, state in pieces
                 if state == "raised" and self.last.get(lane) != "raised" and kind == target]
        self.last = {lane: state for lane, _, state in pieces}
        if self.clicks >= self.catches or target == "none" or now - self.target_since > 2:
            return
        for lane in risen[:1]:
            self.clicks += 1
            if self.keys:
                subprocess.run(["xdotool", "key", LETTER_KEYS[lane]], env=self.env, timeout=30,
                               check=True)
                continue
            x, rest = LANE_PLACES[lane]
            # Just above its rest line: inside the piece while it is up at all.
            subprocess.run(["xdotool", "mousemove", str(152 + x + 16), str(201 + rest - 4),
                            "click", "1"], env=self.env, timeout=30, check=True)


# Each lane's column and rest line in the main window, whose client area
# starts at (152, 201) on a screen without a window manager.
LANE_PLACES = {9: (8, 32), 7: (56, 32), 8: (104, 32), 1: (8, 80), 2: (56, 80), 3: (104, 80),
               4: (8, 128), 6: (56, 128), 5: (104, 128)}


# The letter key at each lane's place, on a US keyboard as Xvfb has it.
LETTER_KEYS = {9: "q", 7: "w", 8: "e", 1: "a", 2: "s", 3: "d", 4: "z", 6: "x", 5: "c"}


def watch_countdown(session, main, seconds, during=None, player=None):
    """Reads TIME, the target and the pieces through their names while a game
    runs; returns the counts seen once it has seen that many seconds go, or
    the game end (None once the count had begun). during() runs once, some
    seconds into the game."""
    counts, targets, raised = [], set(), set()
    changes = NameChanges()
    deadline = time.monotonic() + seconds + 30
    while time.monotonic() < deadline:
        changes.pump()
        left = main.time_left()
        if left is None and counts:
            break
        if left is not None and (not counts or counts[-1] != left):
            check(not counts or left == counts[-1] - 1,
                  f"TIME went from {counts[-1] if counts else None} to {left}")
            counts.append(left)
        target = TARGET.match(main.target.name)
        check(target, f"the target is named {main.target.name!r}")
        targets.add(target.group(1))
        pieces = []
        for piece in main.pieces:
            name = piece.name
            found = PIECE.match(name)
            check(found, f"a piece is named {name!r}")
            pieces.append((PLACES[found.group(1)], found.group(2), found.group(3)))
            if found.group(3) == "raised":
                raised.add(name)
        if player:
            player.look(main, target.group(1), pieces)
        if during and len(counts) == 6:
            during()
            during = None
        if len(counts) > seconds:
            break
        time.sleep(0.1)
    changes.stop()
    changes.check_pieces(session)
    check(counts and counts[0] == 60, f"TIME did not start at 60: {counts[:3]}")
    session.log(f"TIME read {counts[0]} down to {counts[-1]}; targets {sorted(targets)}; "
                f"{len(raised)} raised pieces heard, e.g. {sorted(raised)[:3]}")
    check(len(counts) > min(seconds, 3), f"TIME counted only {counts}")
    check(raised, "no piece was ever named raised")
    return counts, targets


def start_main(ctx, **where):
    session = ctx.session
    bus = Bus(session)
    game = Game(session, ctx.args.program, bus, **where)
    app = App(session, game)
    frame = app.window("frame", "Zunpo", limit=40)
    return game, app, frame


# -- scenarios ----------------------------------------------------------------------

def scenario_tree(ctx):
    """On X: every window's tree reads as it should; a whole game is followed
    through TIME's and the target's names; the name entry, HIGH SCORE, ABOUT
    and END are worked through their Press actions and the field's text."""
    session = ctx.session
    x = XServer(session)
    game, app, frame = start_main(ctx, display=x.display, platform="xcb")
    lines = app.keep_tree(frame, "tree-main.txt")
    check(lines == MAIN_AT_REST, "the main window reads\n" + "\n".join(lines))
    check_all_named(frame, "the main window")

    about = open_by(app, frame, "ABOUT", "about.txt")
    labels = [o.name for o in find(about, "label")]
    check(labels[:2] == ["Zunpo", "作った人：ずんぽ"] and len(labels) == 3
          and re.match(r"作った日：\d{4}/\d{1,2}/\d{1,2}$", labels[2]),
          f"ABOUT reads {labels}, not its title and its credits")
    press(one(about, "push button", "OK"))
    app.gone("ABOUT")

    main = Main(frame)
    press(main.buttons["START"])
    player = EarPlayer(x.display)
    counts, targets = watch_countdown(
        session, main, 60, during=lambda: app.keep_tree(frame, "tree-main-playing.txt"),
        player=player)
    check(len(targets - {"none"}) >= 2, f"the target's name never changed: {targets}")
    # What the plate row says is what the clicks by ear caught, each one of them.
    plates = PLATES.match(main.plates.name)
    caught = int(plates.group(1))
    session.log(f"{player.clicks} clicks by the names; the plate row says {main.plates.name!r}")
    check(player.clicks >= 1, "no raised piece was ever named with the target's kind")
    check(caught == player.clicks and plates.group(2) == "0",
          f"after {player.clicks} clicks on pieces named as the target the row says "
          f"{main.plates.name!r}")

    # A fresh table: even a game without a catch makes the first place.
    entry = app.window("dialog", "CONGRATULATION", limit=20)
    app.keep_tree(entry, "tree-name-entry.txt")
    check_all_named(entry, "the name entry")
    caption = "ハイスコアだ！ 名前入れてね"
    field = one(entry, "text")
    check(field.name == caption and labelled_by(field) == [caption],
          f"the name field is named {field.name!r}, labelled by {labelled_by(field)}")
    field.queryEditableText().insertText(0, "Ada", 3)
    ok = one(entry, "push button", "OK")
    import pyatspi
    wait_for("OK to work once a name is typed",
             lambda: ok.getState().contains(pyatspi.STATE_ENABLED), limit=10)
    press(ok)
    table = app.window("dialog", "HIGH SCORE")
    rows = check_table(app, table, "tree-high-score-after-game.txt")
    check(rows == [f"1st Ada さん {caught + 1} 個", "2nd NOTHING さん 0 個", "3rd NOTHING さん 0 個"],
          f"after the game HIGH SCORE reads {rows}")
    press(one(table, "push button", "OK"))
    app.gone("HIGH SCORE")

    table = open_by(app, frame, "HIGH SCORE", None)
    check(check_table(app, table, "tree-high-score.txt") == rows,
          "HIGH SCORE reads otherwise from its button than after the game")
    press(one(table, "push button", "OK"))
    app.gone("HIGH SCORE")
    press(main.buttons["END"])
    game.wait_end("END pressed through AT-SPI")


def scenario_keys(ctx):
    """A whole game from the keyboard alone, under openbox: Space on START
    starts it, then the letter keys at the places the pieces' names give
    take them, and the plate row counts every key that caught."""
    session = ctx.session
    x = XServer(session)
    harness.WindowManager(session, x.display)
    game, app, frame = start_main(ctx, display=x.display, platform="xcb")
    main = Main(frame)
    import pyatspi
    wait_for("START to have the focus", lambda: main.buttons["START"].getState().contains(
        pyatspi.STATE_FOCUSED), limit=20)
    env = dict(os.environ, DISPLAY=x.display)
    subprocess.run(["xdotool", "key", "space"], env=env, timeout=30, check=True)
    player = EarPlayer(x.display, keys=True, catches=8)
    watch_countdown(session, main, 60, player=player)
    plates = PLATES.match(main.plates.name)
    caught = int(plates.group(1)) + 10 * int(plates.group(2))
    session.log(f"{player.clicks} keys by the names; the plate row says {main.plates.name!r}")
    check(player.clicks >= 2, "fewer than two raised pieces were named with the target's kind")
    check(caught == player.clicks, f"after {player.clicks} keys at pieces named as the target "
          f"the row says {main.plates.name!r}")
    # The name too, typed into the field that has the focus.
    entry = app.window("dialog", "CONGRATULATION", limit=20)
    subprocess.run(["xdotool", "type", "Kb"], env=env, timeout=30, check=True)
    finish_with_name(app, game, main, entry, f"1st Kb さん {caught + 1} 個")


def finish_with_name(app, game, main, entry, first):
    """The name entry's OK once a name is in, HIGH SCORE's first row, its OK, END."""
    import pyatspi
    ok = one(entry, "push button", "OK")
    wait_for("OK to work once a name is typed",
             lambda: ok.getState().contains(pyatspi.STATE_ENABLED), limit=10)
    press(ok)
    table = app.window("dialog", "HIGH SCORE")
    rows = [o.name for o in find(table, "label") if o.name[:1].isdigit()]
    check(rows[0] == first, f"after the game HIGH SCORE reads {rows}")
    press(one(table, "push button", "OK"))
    app.gone("HIGH SCORE")
    press(main.buttons["END"])
    game.wait_end("END pressed through AT-SPI")


# Orca's debug file: "02:11:02.738660 - SPEECH OUTPUT: 'notification target: natto.'{...}".
SPOKEN = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)'\{", re.M)


def scenario_orca(ctx):
    """A whole game heard through Orca itself, under openbox, on the scenario's
    own display and buses: the notifications say at least two targets, the time
    and the result, and the game is heard less than once a second, never more
    than three notifications in any three seconds."""
    session = ctx.session
    x = XServer(session)
    harness.WindowManager(session, x.display)
    bus = Bus(session)
    # Orca's speech server wants a sound server, where it speaks into a null sink.
    sound = harness.SoundServer(session)
    home = session.private_dir("orca-home")
    env = dict(os.environ, DISPLAY=x.display, HOME=home,
               XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_RUNTIME_DIR=session.private_dir("orca-run"),
               DBUS_SESSION_BUS_ADDRESS=bus.address, PULSE_SERVER=sound.env["PULSE_SERVER"])
    subprocess.run(["gsettings", "set", "org.gnome.desktop.a11y.applications",
                    "screen-reader-enabled", "true"], env=env, timeout=30, check=True)
    debug = session.path("orca-debug.txt")
    session.on_close(lambda: session.keep("orca-speech.txt", "\n".join(
        m.group(0) for m in SPOKEN.finditer(read_text(debug))).encode()))
    # Orca takes any process of this user named orca, anywhere on the machine,
    # for this session's screen reader: beside one it will not start, and with
    # --replace it kills it, be it a scenario running beside this one (in a bare
    # root on the same machine too) or the developer's own. In a process tree
    # of its own it sees no other, and no other sees it; the tree ends with it.
    # Its /proc is its own too. As root it is mounted on a private copy of
    # /proc, from which no mount propagates out, and the propagation of / is
    # left alone: in a bare root (a chroot) it cannot be changed. Another user
    # is themselves in a user namespace, where unshare mounts it.
    if os.geteuid() == 0:
        own_proc = "mount --make-private /proc && mount -t proc proc /proc && exec \"$@\""
        alone = ["unshare", "--pid", "--kill-child", "--mount", "--propagation=unchanged",
                 "sh", "-c", own_proc, "orca"]
    else:
        alone = ["unshare", "--pid", "--kill-child", "--map-current-user", "--mount-proc"]
    orca = session.spawn("orca", alone + ["orca", f"--debug-file={debug}"], env=env)

    def said(text, since=0):
        check(orca.poll() is None, f"Orca ended (status {orca.returncode}): "
              + session.child_log("orca")[-800:] + read_text(debug)[-800:])
        return text in read_text(debug)[since:]

    wait_for("Orca to say it is on", lambda: said("Screen reader on."), limit=60)
    session.log("Orca is on")

    game = Game(session, ctx.args.program, bus, display=x.display, platform="xcb")
    app = App(session, game)
    frame = app.window("frame", "Zunpo", limit=40)
    main = Main(frame)
    started = len(read_text(debug))
    press(main.buttons["START"])
    watch_countdown(session, main, 60)
    entry = app.window("dialog", "CONGRATULATION", limit=20)
    wait_for("Orca to say the result", lambda: said("notification time up", started), limit=20)
    spoken = [(int(h) * 3600 + int(m) * 60 + float(sec), text)
              for h, m, sec, text in SPOKEN.findall(read_text(debug)[started:])]
    heard = [(when, text[len("notification "):].rstrip(".")) for when, text in spoken
             if text.startswith("notification ")]
    session.log(f"Orca said {len(spoken)} things in the game, {len(heard)} notifications: "
                + "; ".join(text for _, text in heard))
    targets = {text for _, text in heard if TARGET.match(text)}
    check(len(targets) >= 2, f"Orca said fewer than two targets: {targets}")
    check(any(re.match(r"\d+ seconds left$", text) for _, text in heard),
          "Orca never said the time left")
    check(re.match(r"time up: \d+ pieces?$", heard[-1][1]), f"Orca's last notification was "
          f"{heard[-1][1]!r}, not the result")
    length = heard[-1][0] - spoken[0][0]
    check(len(spoken) < length, f"Orca said {len(spoken)} things in a {length:.0f}-second game")
    busiest = max(sum(1 for other, _ in heard if when <= other < when + 3) for when, _ in heard)
    check(busiest <= 3, f"Orca said {busiest} notifications within three seconds")
    one(entry, "text").queryEditableText().insertText(0, "Orca", 4)
    finish_with_name(app, game, main, entry, "1st Orca さん 1 個")


def read_text(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


JA_KINDS = ["いか", "たまご", "まぐろ", "いなり", "いくら", "なっとう", "しんこ巻き", "たい", "えび"]
JA_PLACES = ["左上", "上", "右上", "左", "真ん中", "右", "左下", "下", "右下"]
JA_PIECE = re.compile(r"(%s)、(?:空|(%s)、(出ている|引っ込んでいる))$"
                      % ("|".join(JA_PLACES), "|".join(JA_KINDS)))


def scenario_japanese(ctx):
    """Under ja_JP.UTF-8 the pieces, the target, the time and the plate row are
    named in Japanese, the seed's captions and buttons as they stand (the tree
    scenario reads the same window in English under LANG=C)."""
    session = ctx.session
    x = XServer(session)
    bus = Bus(session)
    game = Game(session, ctx.args.program, bus, display=x.display, platform="xcb",
                lang="ja_JP.UTF-8")
    app = App(session, game)
    frame = app.window("frame", "Zunpo", limit=40)
    lines = app.keep_tree(frame, "tree-ja.txt")
    buttons = [o.name for o in find(frame, "push button")]
    check(buttons == ["START", "HIGH SCORE", "ABOUT", "END"], f"the buttons read {buttons}")
    check("  label 'TARGET'" in lines and "    label '時間 なし'" in lines
          and "  filler '皿：0個、0箱'" in lines and "    image 'ねらい：なし'" in lines,
          "under ja_JP.UTF-8 the main window reads\n" + "\n".join(lines))
    images = [o.name for o in find(frame, "image")]
    check(sum(1 for name in images if JA_PIECE.match(name)) == 9,
          f"the pieces are not named in Japanese: {images}")
    press(one(frame, "push button", "START"))
    pattern = re.compile(r"ねらい：(%s)$" % "|".join(JA_KINDS))

    def named():
        names = [o.name for o in find(frame, "image")]
        target = [n for n in names if pattern.match(n)]
        raised = [n for n in names if JA_PIECE.match(n) and n.endswith("、出ている")]
        return (target, raised) if target and raised else None

    target, raised = wait_for("a Japanese target and a raised piece", named, limit=30, pause=0.2)
    session.log(f"in a game: {target[0]!r}, {raised[0]!r}")
    press(one(frame, "push button", "END"))
    game.wait_end("END under ja_JP.UTF-8")


def open_by(app, frame, name, filename):
    showings = Showings()
    press(one(frame, "push button", name))
    window = app.window("dialog", name)
    if filename:
        app.keep_tree(window, "tree-" + filename)
    check_all_named(window, f"the {name} window")
    showings.check_in_tree(window, f"the {name} window")
    return window


def check_table(app, table, filename):
    lines = app.keep_tree(table, filename)
    check_all_named(table, "HIGH SCORE")
    heads = [o.name for o in find(table, "label") if not o.name[:1].isdigit()]
    check(heads == ["名前", "食った寿司の数"], f"HIGH SCORE's headings read {heads}")
    rows = [o.name for o in find(table, "label") if o.name[:1].isdigit()]
    # Each row's box is the whole row, from its place (8) to its 個 (305).
    import pyatspi
    corner = table.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for row in find(table, "label"):
        if row.name[:1].isdigit():
            box = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            check((box.x - corner.x, box.width, box.height) == (8, 297, 17),
                  f"{row.name!r} covers {box.width}x{box.height} at {box.x - corner.x}, "
                  "not its row")
    check(len(lines) == 7, "HIGH SCORE is more than headings, three rows and OK:\n"
          + "\n".join(lines))
    return rows


def scenario_wayland(ctx):
    """Natively on a headless weston: START and END pressed through AT-SPI
    work, TIME counts down, and the program ends with status 0."""
    session = ctx.session
    weston = Weston(session)
    game, app, frame = start_main(ctx, wayland=weston, platform="wayland")
    app.keep_tree(frame, "tree-main-wayland.txt")
    check_all_named(frame, "the main window on Wayland")
    main = Main(frame)
    press(main.buttons["START"])
    watch_countdown(session, main, 3)
    press(main.buttons["END"])
    game.wait_end("END pressed through AT-SPI on Wayland")


def scenario_xwayland(ctx):
    """In a Wayland session with weston's XWayland, both WAYLAND_DISPLAY and
    DISPLAY set and no platform chosen, the game runs on XWayland (where Qt
    alone would pick Wayland): its window is an X window."""
    session = ctx.session
    weston = Weston(session, xwayland=True)
    game, app, frame = start_main(ctx, wayland=weston, display=weston.display,
                                  session_type="wayland")
    env = dict(os.environ, DISPLAY=weston.display)
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True,
                          timeout=30).stdout.decode(errors="replace")
    check('"Zunpo"' in tree, f"no X window named Zunpo on XWayland's {weston.display}:\n{tree}")
    session.log(f"the main window is an X window on {weston.display}")
    press(Main(frame).buttons["END"])
    game.wait_end("END pressed through AT-SPI on XWayland")


SCENARIOS = {
    "tree": scenario_tree,
    "keys": scenario_keys,
    "orca": scenario_orca,
    "japanese": scenario_japanese,
    "wayland": scenario_wayland,
    "xwayland": scenario_xwayland,
}


class Context:
    def __init__(self, session, args):
        self.session = session
        self.args = args


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--program", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    # Looked for, not imported: pyatspi is to meet the scenario's own bus only.
    import importlib.util
    if importlib.util.find_spec("pyatspi") is None:
        print("a11y.py needs pyatspi in /usr/bin/python3: bash scripts/setup.sh --test")
        sys.exit(1)
    harness.run(args.scenario, args.artifacts,
                lambda session: SCENARIOS[args.scenario](Context(session, args)))


if __name__ == "__main__":
    main()
