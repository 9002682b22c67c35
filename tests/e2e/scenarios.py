# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
"""What the end-to-end suite does with the game: each function is one CTest
test, driving the program only from outside, as a player would."""

import math
import os
import pwd
import struct
import time
import zlib

import audio
import view
from harness import (CheckFailed, Game, SoundServer, WindowManager, XServer, check, settle,
                     wait_for)
from screen import Screen
from view import BLACK, CYAN, YELLOW, MainWindow, Pictures

SCREEN_W, SCREEN_H = 1024, 768
GAME_LIMIT = 150.0  # a game lasts 60 s; only a hang takes this long
# Enough to fill boxes and plates; the name entry covers the last plate slots,
# which only 70 catches and more would use.
MAX_CATCHES = 50


class Context:
    def __init__(self, session, args):
        self.session = session
        self.args = args
        self.pictures = Pictures(args.pictures)
        self.shots = 0

    def keep(self, name, frame):
        self.shots += 1
        self.session.keep(f"{self.shots:02d}-{name}.png", frame.png())


def start(ctx, scale=None, sound=None, program=None, home=None):
    x = XServer(ctx.session, SCREEN_W, SCREEN_H)
    screen = Screen(ctx.session, x.display, ctx.args.xprobe)
    game = Game(ctx.session, program or ctx.args.program, x.display, sound=sound, scale=scale,
                home=home)
    main = MainWindow(screen, game, scale or 1)
    # Painted once the field's cyan is there.
    wait_for("the main window to be painted",
             lambda: main.frame().pixel(2, 2) == CYAN, limit=30)
    return screen, game, main


def scaled(rect, scale):
    return tuple(int(round(v * scale)) for v in rect)


def inner(rect, scale):
    """The screen pixels wholly inside a rectangle of the game's pixels."""
    x, y, w, h = rect
    left, top = math.ceil(x * scale), math.ceil(y * scale)
    return left, top, math.floor((x + w) * scale) - left, math.floor((y + h) * scale) - top


# -- the main window at rest ----------------------------------------------------

def check_layout(ctx, main, scale=1):
    geometry = main.geometry
    want = scaled(view.CLIENT, scale)
    check(geometry[2:] == want[2:],
          f"the client area is {geometry[2]}x{geometry[3]}, not {want[2]}x{want[3]}")
    check(abs(geometry[0] - want[0]) <= 1 and abs(geometry[1] - want[1]) <= 1,
          f"the client area is at ({geometry[0]}, {geometry[1]}), not ({want[0]}, {want[1]})")
    frame = main.frame()
    ctx.keep("at-rest", main.physical())
    for point in [(1, 1), (151, 1), (1, 151), (151, 151), (30, 60), (130, 110)]:
        check(frame.pixel(*point) == CYAN,
              f"the field is {frame.pixel(*point)} at {point}, not cyan")
    # The boxes are black all through before a game: no target, no time, no plates.
    for name, rect in [("target box", view.TARGET_BOX), ("time box", view.TIME_BOX),
                       ("plate row", view.PLATE_ROW)]:
        part = view.box(frame, rect)
        check(part.is_plain(BLACK), f"the {name} is not plain black: {sorted(part.colours())[:6]}")
    return frame


def scenario_window(ctx):
    """The main window's name, place and colours; the close box ends the program."""
    screen, game, main = start(ctx)
    check_layout(ctx, main)
    ctx.session.log(f"main window {main.window:#x} at {main.geometry}")
    screen.send_close(main.window)
    game.wait_end("the close box (WM_DELETE_WINDOW)")


def close_box(screen, geometry, extents):
    """The middle of the last button in the title bar: the close box, found by
    its edges (columns that differ from their neighbour all down the button)."""
    x, y, w, _ = geometry
    left, right, top, _ = extents
    strip = screen.shot(x - left, y - top, w + left + right, top)

    def edge(col):
        rows = [r for r in range(strip.height) if strip.pixel(col, r) != strip.pixel(col + 1, r)]
        return rows if len(rows) >= strip.height // 2 else None

    inside = strip.width - right - 2  # the last column inside the frame's border
    col = inside - 1
    while col > 0 and not edge(col):
        col -= 1
    box_right, rows = col, edge(col)
    col -= 2
    while col > 0 and not edge(col - 1):
        col -= 1
    check(col > 0 and box_right - col >= 6, "no close box found in the title bar")
    return (x - left + (col + box_right) // 2, y - top + (min(rows) + max(rows)) // 2)


def scenario_window_manager(ctx):
    """Under a window manager (openbox): the main window's client area stays at its
    place, HIGH SCORE is centred by its outer size, and the title bar's close box
    ends the program."""
    session = ctx.session
    screen, game, main = start_framed(ctx)
    main_extents = screen.frame_extents(main.window)
    check(any(main_extents), "openbox gave the main window no frame")
    check(main.geometry == view.CLIENT,
          f"with a frame the client area is at {main.geometry}, not {view.CLIENT}")
    main.click_button("HIGH SCORE")
    window = wait_for("the HIGH SCORE window", lambda: screen.windows("HIGH SCORE"))[0]

    def centred():
        extents = screen.frame_extents(window)
        cx, cy, w, h = screen.geometry(window)
        if not extents:
            return None, ["the HIGH SCORE window has no frame"]
        left, right, top, bottom = extents
        outer = (cx - left, cy - top, w + left + right, h + top + bottom)
        want = ((SCREEN_W - outer[2]) / 2, (SCREEN_H - outer[3]) / 2)
        if abs(outer[0] - want[0]) <= 1 and abs(outer[1] - want[1]) <= 1:
            return outer, []
        return None, [f"the HIGH SCORE window's frame is at {outer[:2]}, not centred at {want}"]

    outer = settle(centred)
    session.log(f"HIGH SCORE framed at {outer}, centred")
    ctx.keep("high-score-framed", screen.shot(0, 0, SCREEN_W, SCREEN_H))
    cx, cy = screen.geometry(window)[:2]
    screen.click(cx + 152, cy + 112)  # its OK
    wait_for("the HIGH SCORE window to close", lambda: not screen.windows("HIGH SCORE"), limit=20)
    screen.click(*close_box(screen, main.geometry, main_extents))
    game.wait_end("a click on the title bar's close box")


# -- a whole game -------------------------------------------------------------

class Player:
    """Plays from screenshots alone: reads the target, finds raised pieces of
    that kind, clicks them, and watches the plates and the time box."""

    def __init__(self, ctx, main):
        self.ctx = ctx
        self.main = main
        self.clicked_at = {}     # lane -> when we last clicked it
        self.clicks = 0
        self.frames = 0
        self.catches_seen = 0
        self.catches = None      # read off the plates once the game is over
        self.times = []          # the time box's distinct looks, in order
        self.rose = False
        self.target_seen = False
        self.mid_game = None
        self.problems = []       # what the last look got wrong

    def see(self, frame):
        """Takes one look; True once the time is up. A look that makes no sense
        fails the game only when the next look makes none either: a screenshot
        can fall between the parts of one repaint."""
        pictures = self.ctx.pictures
        now = time.monotonic()
        self.frames += 1
        problems = []
        time_look = view.box(frame, view.TIME_BOX)
        if self.times and time_look.is_plain(BLACK):
            return True
        if not time_look.is_plain(BLACK) and (not self.times or
                                              self.times[-1].data != time_look.data):
            if any(t.data == time_look.data for t in self.times):
                problems.append(f"the time box went back to a count it had shown before "
                                f"(after {len(self.times)} counts)")
            elif time_look.count(YELLOW) == 0:
                problems.append("the time box shows no yellow")
            else:
                self.times.append(time_look)
        target = view.target_kind(frame, pictures)
        if target is None:
            problems.append("the target box shows something that is no piece")
        elif target:
            self.target_seen = True
        for lane in view.LANES:
            piece = view.raised_piece(frame, lane, pictures)
            if not piece:
                continue
            self.rose = True
            kind, _ = piece
            if kind == target and self.catches_seen < MAX_CATCHES and \
                    now - self.clicked_at.get(lane, 0) > 0.45:
                self.clicked_at[lane] = now
                self.clicks += 1
                self.main.click(*view.catch_point(lane))
                # For the record: the first catch a quarter of the way in.
                if self.mid_game is None and len(self.times) >= 15:
                    self.mid_game = frame
        slots = view.plates(frame, pictures)
        count = view.catches_on(slots)
        if count is None:
            problems.append(f"the plate row is not one the game makes: {slots}")
        elif count < self.catches_seen:
            problems.append(f"the plates went from {self.catches_seen} catches to {count}")
        else:
            self.catches_seen = count
        check(not (problems and self.problems), "; ".join(self.problems + problems))
        self.problems = problems
        return False


def check_chopsticks(ctx, screen, main, scale=1):
    size = int(32 * scale)
    # The tips' pixel, scaled: the first screen pixel that shows it.
    hot = (math.floor(3 * scale + 0.5), math.floor(30 * scale + 0.5))
    art = ctx.pictures.hashi.scaled(size, size)

    def chopsticks():
        main.point_at_field()
        cursor = screen.cursor()
        if (cursor.width, cursor.height, cursor.xhot, cursor.yhot) != (size, size) + hot:
            return cursor, [f"during the game the pointer is a {cursor.describe()}, not the "
                            f"{size}x{size} chopsticks with the hot spot at {hot}"]
        wrong = cursor.differences_from(art)
        return cursor, [f"the pointer is not the chopsticks picture at {size}x{size}: "
                        f"{len(wrong)} pixels differ, e.g. {wrong[:4]}"] if wrong else []

    cursor = settle(chopsticks)
    ctx.session.log(f"pointer during the game: {cursor.describe()}, the chopsticks")


def caption_shade(frame, rect):
    """How dark the darkest pixel of a button's caption is (0 to 765): Qt draws
    the caption of a button that works in black, of one that does not in grey."""
    label = frame.crop(*rect)
    return min(sum(label.pixel(x, y)) for x in range(label.width) for y in range(label.height))


def start_button_enabled(frame):
    return caption_shade(frame, (view.BUTTON_X + 60, view.BUTTONS["START"] + 3, 57, 11)) < 150


def play_game(ctx, screen, main, scale=1):
    """START, then play until the time runs out. Returns the player."""
    before = main.frame()
    main.point_at_field()
    arrow = screen.cursor()
    check(start_button_enabled(before), "START does not look enabled before the game")
    main.click_button("START")
    player = Player(ctx, main)
    deadline = time.monotonic() + GAME_LIMIT
    checked_pointer = False
    next_look = 0.0
    try:
        while True:
            check(time.monotonic() < deadline, "the game did not end")
            # About 25 looks a second: the pieces move every 300 ms.
            time.sleep(max(0.0, next_look - time.monotonic()))
            next_look = time.monotonic() + 0.04
            physical = main.physical()
            frame = physical.sampled(scale)
            if player.see(frame):
                break
            if player.times and not checked_pointer:
                check_chopsticks(ctx, screen, main, scale)
                checked_pointer = True
                check(not start_button_enabled(main.frame()), "START still works during the game")
    except CheckFailed:
        ctx.keep("what-the-player-saw-last", physical)
        raise
    if player.mid_game is not None:
        ctx.session.keep("mid-game.png", player.mid_game.png())
    check(player.rose, "no piece ever rose out of its hole")
    check(player.target_seen, "the target box never showed a target")
    check(len(player.times) >= 10,
          f"the time box showed only {len(player.times)} different counts")
    first, last = player.times[0], player.times[-1]
    check(_yellow_width(last) < _yellow_width(first),
          "the count's last value is not narrower than its first (one digit against two)")
    # The end of the game: arrow pointer, pieces and target blanked, START back,
    # all drawn by one repaint that may reach the screen in parts.
    def finished():
        frame = main.frame()
        done = {
            "the pieces are not blanked: the field does not look as before the game":
                view.box(frame, view.FIELD).data == view.box(before, view.FIELD).data,
            "the target box is not empty": view.target_kind(frame, ctx.pictures) == 0,
            "START does not work again": start_button_enabled(frame),
        }
        return frame, [f"after the game {what}" for what, ok in done.items() if not ok]

    end = settle(finished)
    ctx.keep("game-over", main.physical())
    # The plates stay as they were. The name entry may cover the last four slots,
    # which fewer than 70 catches never reach.
    slots = view.plates(end, ctx.pictures)[:16] + [None] * 4
    player.catches = view.catches_on(slots)
    check(player.catches is not None and player.catches >= player.catches_seen,
          f"after the game the plate row reads {slots}, after {player.catches_seen} catches")

    def arrow_again():
        main.point_at_field()
        cursor = screen.cursor()
        return cursor, [] if cursor.same_as(arrow) else [
            f"after the game the pointer is a {cursor.describe()}, "
            f"not the arrow it was before ({arrow.describe()})"]

    settle(arrow_again)
    ctx.session.log(f"the time box showed {len(player.times)} different counts; "
                    f"{player.clicks} clicks, {player.catches} catches on the plates; "
                    f"{player.frames} screenshots")
    return player


def _yellow_width(look):
    xs = [x for x in range(look.width) for y in range(look.height)
          if look.pixel(x, y) == YELLOW]
    return max(xs) - min(xs) + 1


def check_centred(screen, window, size, scale, name):
    x, y, w, h = screen.geometry(window)
    want = (int(round(size[0] * scale)), int(round(size[1] * scale)))
    check((w, h) == want, f"the {name} window is {w}x{h}, not {want[0]}x{want[1]}")
    # Without a window manager the outer size is the client size.
    cx, cy = (SCREEN_W - w) / 2, (SCREEN_H - h) / 2
    check(abs(x - cx) <= 1 and abs(y - cy) <= 1,
          f"the {name} window is at ({x}, {y}), not centred at ({cx}, {cy})")
    return (x, y, w, h)


def enter_name(ctx, screen, name, scale=1):
    windows = wait_for("the CONGRATULATION window", lambda: screen.windows("CONGRATULATION"))
    geometry = check_centred(screen, windows[0], (183, 67), scale, "CONGRATULATION")
    x, y = geometry[:2]

    def at(px, py):
        return x + int((px + 0.5) * scale), y + int((py + 0.5) * scale)

    def ok(works):
        def probe():
            window = screen.shot(*geometry)
            shade = caption_shade(window.sampled(scale), (80, 51, 25, 11))
            right = shade < 150 if works else 300 < shade < 765
            return window, [] if right else [
                f"OK {'does not work' if works else 'works'} with "
                f"{'a name' if works else 'no name'} in the text box"]
        return settle(probe)

    ctx.keep("congratulation", ok(works=False))
    screen.click(*at(92, 33))  # into the text box
    screen.type(name)
    ctx.keep("name-typed", ok(works=True))
    screen.click(*at(92, 56))


def check_new_first_row(ctx, screen, scale=1):
    """The HIGH SCORE window of a fresh table with a new first place; returns
    where its OK button is."""
    windows = wait_for("the HIGH SCORE window", lambda: screen.windows("HIGH SCORE"))
    geometry = check_centred(screen, windows[0], (313, 129), scale, "HIGH SCORE")
    table = screen.shot(*geometry).sampled(scale)
    ctx.keep("high-score", screen.shot(*geometry))
    # On screen: the first row differs from the two untouched rows, which match.
    rows = {rank: (table.crop(48, 24 * rank, 121, 17).data, table.crop(224, 24 * rank, 57, 17).data)
            for rank in (1, 2, 3)}
    check(rows[2] == rows[3], "the second and third rows of a fresh table look different")
    check(rows[1][0] != rows[2][0], "the table's first name looks like the untouched ones")
    check(rows[1][1] != rows[2][1], "the table's first score looks like the untouched ones")
    x, y = geometry[:2]
    return x + int(152 * scale), y + int(112 * scale)


def check_table(ctx, screen, game, name, score, scale=1):
    ok = check_new_first_row(ctx, screen, scale)
    values = wait_for("the score file", lambda: os.path.exists(game.store) and game.read_store())
    ctx.session.log(f"score file: {values}")
    check(values.get("pname1") == name and values.get("pscore1") == str(score),
          f"the score file's first place is {values.get('pname1')!r} with "
          f"{values.get('pscore1')!r}, not {name!r} with {score}")
    for rank in (2, 3):
        check(values.get(f"pname{rank}") == "NOTHING" and values.get(f"pscore{rank}") == "0",
              f"place {rank} of a fresh table is not NOTHING with 0: {values}")
    screen.click(*ok)
    wait_for("the HIGH SCORE window to close", lambda: not screen.windows("HIGH SCORE"), limit=20)


def scenario_game(ctx, scale=1):
    """A whole game with no sound server: the player catches what the target
    shows, the result goes into a fresh table, END ends the program."""
    screen, game, main = start(ctx, scale=scale if scale != 1 else None)
    check_layout(ctx, main, scale)
    player = play_game(ctx, screen, main, scale)
    check(player.catches >= 1, "the scripted player caught nothing")
    name = "Ada Lovelace"
    enter_name(ctx, screen, name, scale)
    check_table(ctx, screen, game, name, player.catches + 1, scale)
    check(game.running(), "the program ended before END")
    main.click_button("END")
    game.wait_end("END")


def folder_listing(top):
    """Every entry under top, links not followed, with its mode, owner and bytes."""
    entries = []
    for folder, names, files in os.walk(top):
        for name in names + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            content = open(path, "rb").read() if os.path.isfile(path) else os.path.islink(path)
            entries.append((path, info.st_mode, info.st_uid, content))
    return sorted(entries)


def scenario_root_on_players_home(ctx):
    """Run as root with a player's HOME, whose ~/.config/zunpo is the player's
    link to a folder of the system's: the game shows the result, writes nothing
    there and says so in one line."""
    if os.geteuid() != 0:
        ctx.session.log("not run as root: a run as root on a player's folders is not tried")
        return
    player = pwd.getpwnam("nobody")
    home = ctx.session.path("player-home")
    system = ctx.session.path("system")
    os.makedirs(os.path.join(home, ".config"))
    os.makedirs(system)
    with open(os.path.join(system, "apt.conf"), "w") as f:
        f.write('APT::Get::Assume-Yes "false";\n')
    os.symlink(system, os.path.join(home, ".config", "zunpo"))
    for path in (home, os.path.join(home, ".config"), os.path.join(home, ".config", "zunpo")):
        os.lchown(path, player.pw_uid, player.pw_gid)
    before = folder_listing(system)
    screen, game, main = start(ctx, home=home)
    played = play_game(ctx, screen, main)
    check(played.catches >= 1, "the scripted player caught nothing")
    enter_name(ctx, screen, "Root")
    screen.click(*check_new_first_row(ctx, screen))
    wait_for("the HIGH SCORE window to close", lambda: not screen.windows("HIGH SCORE"), limit=20)
    main.click_button("END")
    game.wait_end("END")
    check(folder_listing(system) == before, "the system's folder changed: "
          + repr(folder_listing(system)))
    said = [line for line in ctx.session.child_log("game").splitlines() if "zunpo.conf" in line]
    check(len(said) == 1 and "was not saved" in said[0] and "root" in said[0],
          f"the game did not say once why it did not save: {said}")


# -- sound ----------------------------------------------------------------------

def sounds_of_start(ctx, recorder, since, sound_dir):
    """Waits until START's click and jingle have both come out and checks them."""
    click = audio.read_wav(os.path.join(sound_dir, "click.wav"))
    jingle = audio.read_wav(os.path.join(sound_dir, "start.wav"))

    def heard():
        recording = recorder.left_channel()
        first = audio.find(recording, click, "click.wav", since)
        if not first:
            return None
        second = audio.find(recording, jingle, "start.wav", first.at + 1)
        # Wait for the whole jingle, or for it to stop coming.
        if second and (second.last == len(jingle) or
                       len(recording) - (second.at + second.last) > audio.RATE):
            return first, second, recording
        return None

    try:
        first, second, recording = wait_for("START's click and jingle in the recording", heard,
                                            limit=30, pause=0.2)
    except CheckFailed:
        # Say what did come out.
        recording = recorder.left_channel()
        found = audio.find(recording, click, "click.wav", since)
        if found:
            raise CheckFailed(f"after START the recording has {found.describe()}, "
                              f"but not start.wav played whole after it")
        sounding = sum(1 for v in recording[since:] if v)
        raise CheckFailed(f"after START the recording has no click.wav "
                          f"({sounding} samples of sound in all)")
    log = ctx.session.log
    log("heard " + first.describe())
    log("heard " + second.describe())
    gap = second.at - first.at
    log(f"the jingle began {audio.ms(gap):.0f} ms after the click")
    # A stream that starts while another plays can lose its first milliseconds to
    # the monitor (never to the player); more than that is a sound cut short.
    lost = audio.RATE * 20 // 1000
    check(first.first <= lost, f"the click's first {audio.ms(first.first):.0f} ms never came out")
    check(second.first <= lost, f"the jingle's first {audio.ms(second.first):.0f} ms never came out")
    check(second.at > first.at + first.first, "the jingle came out before the click")
    # The click may be cut by the jingle, no sooner; the jingle plays to its end.
    check(first.last == first.length or first.at + first.last >= second.at + second.first - 4,
          f"the click stopped after {audio.ms(first.last):.0f} ms with nothing after it")
    check(second.last == second.length,
          f"the jingle stopped after {audio.ms(second.last):.0f} of {audio.ms(second.length):.0f} ms")
    for heard_sound, samples in ((first, click), (second, jingle)):
        part = recording[heard_sound.at + heard_sound.first: heard_sound.at + heard_sound.last]
        level = audio.rms(part)
        check(level > 0.5 * audio.rms(samples),
              f"{heard_sound.name} came out at RMS {level:.3f}, against "
              f"{audio.rms(samples):.3f} in the file")
        log(f"{heard_sound.name}: RMS {level:.3f} as played, {audio.rms(samples):.3f} in the file")


def listen_to_start(ctx, program=None, sound_dir=None):
    server = SoundServer(ctx.session)
    recorder = server.record()
    # A known sound first proves that the recording records before the game starts.
    probe = audio.read_wav(os.path.join(ctx.args.sounds, "get.wav"))
    recorder.play(os.path.join(ctx.args.sounds, "get.wav"))
    wait_for("the recorder to hear a test sound",
             lambda: audio.find(recorder.left_channel(), probe, "probe"), limit=30, pause=0.2)
    screen, game, main = start(ctx, sound=server, program=program)
    # The game connects once its window shows. A sound asked for before its
    # stream is there waits for it, and START's jingle would take the click's
    # place: START is pressed once the stream is there.
    def stream():
        check(game.running(), "the program ended: " + ctx.session.child_log("game")[-800:])
        return server.has_stream("Zunpo sounds")

    wait_for("the game's stream on the sound server", stream)
    since = recorder.frames_so_far()
    main.click_button("START")
    sounds_of_start(ctx, recorder, since, sound_dir or ctx.args.sounds)
    ctx.keep("playing", main.physical())
    return screen, game, main, recorder


def scenario_sound(ctx):
    """Through a real sound server: START's click, then its jingle, whole; END
    in the middle of a game ends the program."""
    screen, game, main, recorder = listen_to_start(ctx)
    main.click_button("END")
    game.wait_end("END during a game")
    recorder.stop()


# -- high-density screens -------------------------------------------------------

def scenario_hidpi(ctx, scale):
    """At QT_SCALE_FACTOR=scale the pictures and the pointer are scaled by whole
    pixels, with nothing but the art's own colours."""
    screen, game, main = start(ctx, scale=scale)
    check_layout(ctx, main, scale)
    main.click_button("START")
    pictures = ctx.pictures
    state = {}

    def target_and_raised():
        physical = main.physical()
        frame = physical.sampled(scale)
        kind = view.target_kind(frame, pictures)
        for lane in view.LANES:
            piece = view.raised_piece(frame, lane, pictures, least=32)
            if kind and piece:
                state.update(kind=kind, lane=lane, piece=piece[0])
                return physical
        return None

    try:
        physical = wait_for("a target and a piece at the top of its rise, each exactly a "
                            "picture of the game", target_and_raised, limit=40, pause=0.02)
    except CheckFailed:
        # Say why: a blurred picture has colours that no picture of the field has.
        field = main.physical().crop(*inner(view.FIELD, scale))
        check_only_colours(field, field_colours(pictures), "the field")
        raise
    ctx.session.keep("mid-game.png", physical.png())
    check_whole_pixels(ctx, physical, scale, state)
    check_chopsticks(ctx, screen, main, scale)

    # Catch one piece for a plate.
    clicked = []

    def caught():
        frame = main.frame()
        if not view.box(frame, (0, view.PLATE_ROW[1], 16, 17)).is_plain(BLACK):
            return True
        target = view.target_kind(frame, pictures)
        for lane in view.LANES:
            piece = view.raised_piece(frame, lane, pictures)
            if target and piece and piece[0] == target:
                clicked.append(target)
                main.click(*view.catch_point(lane))
                break
        return False

    wait_for("a catch on the plate row", caught, limit=50, pause=0.02)
    physical = main.physical()
    ctx.keep("plate-row", physical.crop(0, int(152 * scale), physical.width, physical.height
                                        - int(152 * scale)))
    art = pictures.neta[clicked[-1]]
    plate = physical.crop(*inner((0, 152, 16, 17), scale))
    check_only_colours(plate, art.colours() | {bytes(BLACK)}, "the plate")
    if scale == int(scale):
        # 32 pixels onto a 17-pixel plate, times the scale: each screen pixel is
        # the art's pixel under its middle.
        side = int(17 * scale)
        want = art.scaled(side, side).on(BLACK).crop(0, 0, plate.width, plate.height)
        check(want.data == plate.data, f"the plate is not the art shrunk to {side} pixels")
    main.click_button("END")
    game.wait_end("END")


def field_colours(pictures):
    colours = {bytes(CYAN)}
    for art in list(pictures.neta.values()) + [pictures.hole, pictures.cover]:
        colours |= art.colours()
    return colours


def check_only_colours(frame, allowed, what):
    extra = frame.colours() - allowed
    check(not extra, f"{what} has colours the picture does not: "
          f"{sorted(c.hex() for c in extra)[:8]} ({len(extra)} in all): blurred")


def check_whole_pixels(ctx, physical, scale, state):
    pictures = ctx.pictures
    kind = state["kind"]
    art = pictures.neta[kind]
    size = int(32 * scale)
    # The target box, black behind the picture; its top row is hidden by the box's edge.
    shown = (view.TARGET_PICTURE[0], view.TARGET_BOX[1], 32, 31)
    target = physical.crop(*inner(shown, scale))
    ctx.keep("target", target)
    check_only_colours(target, art.colours() | {bytes(BLACK)}, "the target picture")
    if scale == int(scale):
        hidden = int((view.TARGET_BOX[1] - view.TARGET_PICTURE[1]) * scale)
        want = art.scaled(size, size).on(BLACK).crop(0, hidden, size, target.height)
        wrong = sum(1 for i in range(0, len(want.data), 3)
                    if want.data[i:i + 3] != target.data[i:i + 3])
        check(wrong == 0, f"the target picture is not the art scaled by {scale:g}: "
                          f"{wrong} pixels differ")
    # A piece at the top of its rise: every opaque pixel of the art, scaled.
    lane_x, rest = view.LANES[state["lane"]]
    piece_art = pictures.neta[state["piece"]].scaled(size, size)
    px, py = int(round(lane_x * scale)), int(round((rest - view.RISE) * scale))
    region = physical.crop(px, py, size, size)
    ctx.keep("raised-piece", region)
    wrong = [(x, y) for y in range(size) for x in range(size)
             if piece_art.pixels[y][x] is not None
             and bytes(region.pixel(x, y)) != piece_art.pixels[y][x]]
    check(not wrong, f"the raised piece is not the art scaled by {scale}: "
                     f"{len(wrong)} pixels differ, e.g. {wrong[:4]}")
    # The logo too: a bigger picture, shown at its own size times the scale.
    logo = physical.crop(*inner((275, 0, 64, 64), scale))
    check_only_colours(logo, pictures.logo.colours(), "the logo")


# -- the installed program ------------------------------------------------------

def scenario_installed(ctx):
    """The program as installed under a prefix, started through games/zunpo: its
    window comes up and its own sound files play through a sound server."""
    prefix = ctx.args.prefix
    program = os.path.join(prefix, "games", "zunpo")
    check(os.path.islink(program), f"{program} is not a symbolic link")
    real = os.path.realpath(program)
    check(real == os.path.join(os.path.realpath(prefix), "lib", "games", "zunpo", "zunpo"),
          f"games/zunpo leads to {real}, not lib/games/zunpo/zunpo")
    lib = os.path.dirname(real)
    for name in ("click.wav", "claps.wav", "start.wav", "get.wav"):
        installed, built = os.path.join(lib, name), os.path.join(ctx.args.sounds, name)
        check(os.path.isfile(installed), f"{name} is not installed beside the program")
        with open(installed, "rb") as a, open(built, "rb") as b:
            check(a.read() == b.read(), f"the installed {name} is not the one the build made")
    screen, game, main, recorder = listen_to_start(ctx, program=program, sound_dir=lib)
    check_chopsticks(ctx, screen, main)
    main.click_button("END")
    game.wait_end("END")
    recorder.stop()


# -- windows moved by the player, the keyboard, a small screen -------------------

def centre_of(screen_length, outer_length):
    """Where a window's frame starts on one side when centred: half the room
    left over, halves rounded away from zero, as the game rounds."""
    return math.floor((screen_length - outer_length) / 2 + 0.5)


def start_framed(ctx):
    """The game under openbox, its main window painted and framed."""
    session = ctx.session
    x = XServer(session, SCREEN_W, SCREEN_H)
    WindowManager(session, x.display)
    screen = Screen(session, x.display, ctx.args.xprobe)
    game = Game(session, ctx.args.program, x.display)
    main = MainWindow(screen, game)
    wait_for("the main window to be painted",
             lambda: main.frame().pixel(2, 2) == CYAN, limit=30)
    wait_for("the main window's frame", lambda: screen.frame_extents(main.window))
    main.geometry = screen.geometry(main.window)
    return screen, game, main


def open_centred(screen, main, name):
    """Clicks the button of that name and waits until its window shows centred
    on the screen by its outer size, frame included, to the pixel. Returns the
    window and its client area."""
    main.click_button(name)
    window = wait_for(f"the {name} window", lambda: screen.windows(name))[0]

    def centred():
        extents = screen.frame_extents(window)
        cx, cy, w, h = client = screen.geometry(window)
        if not extents:
            return None, [f"the {name} window has no frame"]
        left, right, top, bottom = extents
        outer = (cx - left, cy - top, w + left + right, h + top + bottom)
        want = (centre_of(SCREEN_W, outer[2]), centre_of(SCREEN_H, outer[3]))
        if outer[:2] == want:
            return client, []
        return None, [f"the {name} window's frame is at {outer[:2]}, not centred at {want}"]

    return window, settle(centred)


def close_by_ok(screen, window, name, ok):
    x, y = screen.geometry(window)[:2]
    screen.click(x + ok[0], y + ok[1])
    wait_for(f"the {name} window to close", lambda: not screen.windows(name), limit=20)


def scenario_moved_windows(ctx):
    """Under openbox: HIGH SCORE and ABOUT, dragged by the title bar or moved by
    a plain request and closed, come back centred by their outer size."""
    screen, game, main = start_framed(ctx)
    log = ctx.session.log
    for name, ok in (("HIGH SCORE", (152, 112)), ("ABOUT", (104, 128))):
        for how in ("dragged", "moved"):
            window, first = open_centred(screen, main, name)
            x, y = first[:2]
            if how == "dragged":
                screen.drag((x + 40, y - 10), (x + 110, y + 50))  # by the title bar
            else:
                screen.move_window(window, 100, 80)
            moved = wait_for(f"the {name} window to be {how}",
                             lambda: screen.geometry(window)[:2] != (x, y) and
                             screen.geometry(window), limit=10)
            close_by_ok(screen, window, name, ok)
            window, again = open_centred(screen, main, name)
            log(f"{name}: client at {first[:2]}, {how} to {moved[:2]}, "
                f"shown again at {again[:2]}")
            check(again == first, f"the {name} window came back at {again}, not at {first}")
            ctx.keep(f"{name.lower().replace(' ', '-')}-after-{how}",
                     screen.shot(0, 0, SCREEN_W, SCREEN_H))
            close_by_ok(screen, window, name, ok)
    check(screen.geometry(main.window) == view.CLIENT,
          f"the main window moved to {screen.geometry(main.window)}")
    main.click_button("END")
    game.wait_end("END")


def scenario_minimised_modal(ctx):
    """Under openbox, which offers minimise on every window: HIGH SCORE minimised
    by the window manager is shown again by the time the player clicks the main
    window it blocks, and its OK answers."""
    screen, game, main = start_framed(ctx)
    log = ctx.session.log
    main.click_button("HIGH SCORE")
    window = wait_for("the HIGH SCORE window", lambda: screen.windows("HIGH SCORE"))[0]
    screen._run(["xdotool", "windowminimize", str(window)])
    log("asked openbox to minimise HIGH SCORE")
    main.click(*view.catch_point(2))  # the main window, which HIGH SCORE blocks
    shown = wait_for("HIGH SCORE to be shown again", lambda: screen.windows("HIGH SCORE"),
                     limit=10)
    check(shown == [window], f"HIGH SCORE came back as {shown}, not as window {window:#x}")
    state = screen._run(["xprop", "-id", str(window), "WM_STATE", "_NET_WM_STATE"])
    check("Iconic" not in state and "HIDDEN" not in state,
          f"HIGH SCORE is still minimised for the window manager: {state.strip()}")
    ctx.keep("high-score-again", screen.shot(0, 0, SCREEN_W, SCREEN_H))
    log("HIGH SCORE is on the screen again")
    close_by_ok(screen, window, "HIGH SCORE", (152, 112))
    main.click_button("END")
    game.wait_end("END")


def focus_dots(frame, name):
    """How many pixels of a button's dotted focus frame show: its top row, two
    pixels in, every other pixel dark on the light face."""
    y = view.BUTTONS[name] + 2
    return sum(1 for x in range(view.BUTTON_X + 4, view.BUTTON_X + 30)
               if sum(frame.pixel(x, y)) < 300)


def scenario_keyboard(ctx):
    """Real keys under openbox: the focus frame shows where Space would press,
    Tab goes down the buttons as the screen shows them, and Tab, Tab, Space
    from START opens ABOUT (once it ended the program). The About title starts
    at its label's left edge."""
    screen, game, main = start_framed(ctx)
    log = ctx.session.log

    def focus_on(name):
        def probe():
            frame = main.frame()
            shown = {button: focus_dots(frame, button) for button in view.BUTTONS}
            framed = [button for button, dots in shown.items() if dots >= 10]
            return frame, [] if framed == [name] else [
                f"the focus frame shows on {framed or 'no button'}, not on {name} ({shown})"]
        return settle(probe)

    ctx.keep("focus-on-start", focus_on("START"))
    for name in ("HIGH SCORE", "ABOUT", "END", "START", "HIGH SCORE", "ABOUT"):
        screen.key("Tab")
        frame = focus_on(name)
    ctx.keep("focus-on-about", frame)
    log("Tab went START, HIGH SCORE, ABOUT, END, START, HIGH SCORE, ABOUT")
    # Back to START, then the keys of the old danger.
    screen.key("Tab", "Tab")
    focus_on("START")
    screen.key("Tab", "Tab", "space")
    window = wait_for("Tab, Tab, Space to open the ABOUT window",
                      lambda: screen.windows("ABOUT"), limit=20)[0]
    check(game.running(), "Tab, Tab, Space from START ended the program")
    log("Tab, Tab, Space from START opened ABOUT")

    def title_left():
        about = screen.shot(*screen.geometry(window))
        label = about.crop(48, 16, 105, 25)
        dark = [x for x in range(label.width) for y in range(label.height)
                if sum(label.pixel(x, y)) < 200]
        if not dark:
            return about, ["the About window shows no title"]
        first = 48 + min(dark)
        return (about, first), [] if first <= 52 else [
            f"the About title starts at x {first}, not at its label's left edge (48)"]

    about, first = settle(title_left)
    ctx.keep("about", about)
    log(f"the About title's text starts at x {first} in its label from 48 to 152")
    # Its OK has the focus and shows the frame; Space presses it.
    check(sum(1 for x in range(68, 94) if sum(about.pixel(x, 122)) < 300) >= 10,
          "the About window's OK shows no focus frame")
    screen.key("space")
    wait_for("Space to close the ABOUT window", lambda: not screen.windows("ABOUT"), limit=20)
    main.click_button("END")
    game.wait_end("END")


def fitted_corner(length, screen_length, wanted):
    """One side of the main window's place on a screen without a window
    manager: kept where it fits, pulled in where it does not, at the edge
    where the screen is shorter than the window."""
    if length >= screen_length:
        return 0
    return min(max(wanted, 0), screen_length - length)


def scenario_small_screen(ctx, scale=None):
    """A logical screen too small for the main window (320 x 240, or 1024 x 768
    at scale 3), no window manager: the window is moved just onto the screen,
    and END, reached by a click, ends the program."""
    scale = scale or 1
    width, height = (SCREEN_W, SCREEN_H) if scale != 1 else (320, 240)
    session = ctx.session
    x = XServer(session, width, height)
    screen = Screen(session, x.display, ctx.args.xprobe)
    game = Game(session, ctx.args.program, x.display, scale=scale if scale != 1 else None)
    main = MainWindow(screen, game, scale)
    logical = (int(width / scale), int(height / scale))
    cx, cy, w, h = view.CLIENT
    corner = (fitted_corner(w, logical[0], cx), fitted_corner(h, logical[1], cy))
    want = (int(round(corner[0] * scale)), int(round(corner[1] * scale)))
    geometry = settle(lambda: (screen.geometry(main.window), [] if screen.geometry(
        main.window)[:2] == want else [f"on a {logical[0]}x{logical[1]} screen the main "
                                       f"window is at {screen.geometry(main.window)[:2]}, "
                                       f"not at {want}"]))
    main.geometry = geometry
    session.log(f"on a {width}x{height} screen at scale {scale:g} the client area is at "
                f"{geometry[:2]}, size {geometry[2:]}")
    # Placed is not yet painted (a sanitised build paints late): the field's
    # corner gets the time any drawing gets to come right.

    def corner_shown():
        shown = screen.shot(geometry[0], geometry[1], min(geometry[2], width - geometry[0]),
                            min(geometry[3], height - geometry[1]))
        painted = shown.sampled(scale).pixel(2, 2) == CYAN
        return None, [] if painted else ["the field's corner is not on the screen"]

    settle(corner_shown)
    ctx.keep("small-screen", screen.shot(0, 0, width, height))
    # Every button's caption, in its middle, is on the screen.
    for name, top in view.BUTTONS.items():
        bx, by = main.to_screen(view.BUTTON_X + view.BUTTON_W // 2, top + view.BUTTON_H - 1)
        check(bx < width and by < height, f"the middle of {name}'s bottom edge is off the screen")
    main.click_button("END")
    game.wait_end("a click on END")


# -- the software centre's picture ----------------------------------------------

# Enough for a box of ten and a row of plates after it, as the metainfo's
# caption tells, in well under the game's minute.
LISTING_CATCHES = 13
LISTING_SCALE = 2


def small_png(frame):
    """The frame as a PNG as small as plain zlib makes it. Rows go in without a
    filter: for flat pixel art that beats every filter of the format."""
    stride = frame.width * 3
    raw = b"".join(b"\0" + frame.data[r * stride:(r + 1) * stride] for r in range(frame.height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    compressor = zlib.compressobj(9, zlib.DEFLATED, 15, 9)
    data = compressor.compress(raw) + compressor.flush()
    header = struct.pack(">IIBBBBB", frame.width, frame.height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data)
            + chunk(b"IEND", b""))


def plate_looks(pictures, scale):
    """What each picture looks like on a plate at a whole scale, for
    plates_scaled: the game shrinks it to the plate's size times the scale in
    one step, which no look at scale 1 shows."""
    side = int(view.PLATE_SIZE * scale)
    step = int((view.PLATE_SIZE - 1) * scale)
    # A plate's first columns may show the one before it through its clear
    # pixels: each is read from there to where the next one starts.
    over = side - step
    return {name: art.scaled(side, side).on(BLACK).crop(over, 0, step - over, side).data
            for name, art in list(pictures.neta.items()) + [("box", pictures.ori)]}


def plates_scaled(physical, looks, scale):
    """view.plates for a whole scale, with the looks plate_looks made."""
    side = int(view.PLATE_SIZE * scale)
    step = int((view.PLATE_SIZE - 1) * scale)
    over = side - step
    out = []
    for i in range(view.PLATE_SLOTS):
        look = physical.crop(i * step + over, int(view.PLATE_ROW[1] * scale), step - over, side)
        if look.is_plain(BLACK):
            out.append(None)
            continue
        found = [name for name, want in looks.items() if look.data == want]
        out.append(found[0] if found else "?")
    return out


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG")
    return struct.unpack(">II", head[16:24])


def scenario_store_screenshot(ctx):
    """The software centre's picture: a game under way at scale 2 under openbox,
    the window's frame included, pieces up and the plates filled. It is kept
    as screenshot.png among the artefacts; data/screenshot.png is that file, so
    it must have its size."""
    session = ctx.session
    scale = LISTING_SCALE
    x = XServer(session, SCREEN_W, SCREEN_H)
    WindowManager(session, x.display)
    screen = Screen(session, x.display, ctx.args.xprobe)
    game = Game(session, ctx.args.program, x.display, scale=scale)
    main = MainWindow(screen, game, scale)
    wait_for("the main window to be painted",
             lambda: main.frame().pixel(2, 2) == CYAN, limit=30)
    left, right, top, bottom = wait_for("the main window's frame",
                                        lambda: screen.frame_extents(main.window))
    main.geometry = screen.geometry(main.window)
    pictures = ctx.pictures
    main.click_button("START")

    looks = plate_looks(pictures, scale)
    state = {"count": 0, "lanes": {}, "since": time.monotonic()}

    def caught_enough():
        now = time.monotonic()
        physical = main.physical()
        frame = physical.sampled(scale)
        count = view.catches_on(plates_scaled(physical, looks, scale))
        if count is None:
            return None  # a repaint caught halfway
        state["count"] = count
        if count >= LISTING_CATCHES:
            return count
        target = view.target_kind(frame, pictures)
        for lane in view.LANES:
            piece = view.raised_piece(frame, lane, pictures)
            if target and piece and piece[0] == target and \
                    now - state["lanes"].get(lane, 0) > 0.45:
                main.click(*view.catch_point(lane))
                state["lanes"][lane] = now
        return None

    try:
        count = wait_for(f"{LISTING_CATCHES} catches", caught_enough, limit=55, pause=0.02)
        session.log(f"{count} catches after {time.monotonic() - state['since']:.1f} s")
    except CheckFailed:
        ctx.keep("short-of-catches", main.physical())
        raise CheckFailed(f"the plates show {state['count']} catches after the game's time, "
                          f"not {LISTING_CATCHES}")
    main.point_at_field()  # off the buttons, so that none is lit

    gx, gy, gw, gh = main.geometry
    framed = (gx - left, gy - top, gw + left + right, gh + top + bottom)

    looked = {}

    def posed():
        shot = screen.shot(*framed)
        client = shot.crop(left, top, gw, gh)
        frame = client.sampled(scale)
        up = [lane for lane in view.LANES if view.raised_piece(frame, lane, pictures, least=32)]
        slots = plates_scaled(client, looks, scale)
        looked.update(shot=shot, up=len(up), target=view.target_kind(frame, pictures),
                      plates=slots, looks=looked.get("looks", 0) + 1)
        if len(up) >= 2 and view.target_kind(frame, pictures) and \
                (view.catches_on(slots) or 0) >= LISTING_CATCHES and \
                not view.box(frame, view.TIME_BOX).is_plain(BLACK):
            return shot
        return None

    try:
        shot = wait_for("two pieces up at once, a target and the time", posed, limit=30,
                        pause=0.02)
    except CheckFailed:
        ctx.keep("last-look", looked["shot"])
        raise CheckFailed(f"no look of {looked['looks']} had two pieces up, a target and the "
                          f"time; the last had {looked['up']} up, target {looked['target']}, "
                          f"plates {looked['plates']}")
    session.log(f"posed after {looked['looks']} looks")
    data = small_png(shot)
    session.keep("screenshot.png", data)
    session.log(f"the listing's picture: {shot.width}x{shot.height}, {len(data)} bytes, "
                f"{len(shot.colours())} colours, frame {left, right, top, bottom}")
    check(shot.width >= 620, f"the picture is {shot.width} pixels wide, not 620 or more")
    check(any((left, right, top, bottom)), "openbox gave the window no frame")
    # The committed copy sits beside the pictures' folder, under data/.
    committed = os.path.join(ctx.args.pictures, os.pardir, os.pardir, "data", "screenshot.png")
    size = png_size(committed)
    check(size == (shot.width, shot.height),
          f"data/screenshot.png is {size[0]}x{size[1]}, not the listing's {shot.width}x"
          f"{shot.height}: copy this run's screenshot.png there")
    main.click_button("END")
    game.wait_end("END during a game")


SCENARIOS = {
    "window": scenario_window,
    "window-manager": scenario_window_manager,
    "game": scenario_game,
    "sound": scenario_sound,
    "hidpi": scenario_hidpi,
    "installed": scenario_installed,
    "moved-windows": scenario_moved_windows,
    "minimised-modal": scenario_minimised_modal,
    "keyboard": scenario_keyboard,
    "small-screen": scenario_small_screen,
    "store-screenshot": scenario_store_screenshot,
    "root-on-players-home": scenario_root_on_players_home,
}
