# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
"""The game's windows as a player sees them: where each thing sits in the main
window (in the game's own pixels, which QT_SCALE_FACTOR multiplies on the
screen) and how to read the field, the target, the time and the plates from
a screenshot."""

import os

from harness import check, wait_for
from screen import Art

BLACK = (0, 0, 0)
CYAN = (0, 255, 255)
YELLOW = (255, 255, 0)

CLIENT = (152, 201, 344, 176)
FIELD = (0, 0, 153, 153)
TARGET_BOX = (160, 16, 65, 33)
TIME_BOX = (232, 16, 41, 33)
PLATE_ROW = (0, 152, 344, 24)  # the row runs one pixel past the window's edge
BUTTONS = {"START": 72, "HIGH SCORE": 88, "ABOUT": 104, "END": 120}
BUTTON_X, BUTTON_W, BUTTON_H = 160, 177, 17
# The target picture sits one pixel above its box, which hides its first row.
TARGET_PICTURE = (175, 15)

# Each lane's column and the line its piece rests on.
LANES = {9: (8, 32), 7: (56, 32), 8: (104, 32),
         1: (8, 80), 2: (56, 80), 3: (104, 80),
         4: (8, 128), 6: (56, 128), 5: (104, 128)}
RISE = 32
PLATE_SLOTS = 20
PLATE_SIZE = 17


class Pictures:
    """The project's pictures, read from its own XPM files."""

    def __init__(self, folder):
        def read(name):
            return Art.read(os.path.join(folder, name + ".xpm"))
        self.neta = {kind: read(f"neta{kind}") for kind in range(1, 10)}
        self.ori = read("ori")
        self.hashi = read("hashi")
        self.logo = read("logo")
        self.hole = read("hole")
        self.cover = read("cover")
        # Each kind's opaque stretches, row by row, for quick comparison.
        self.runs = {kind: [art.runs(r) for r in range(art.height)]
                     for kind, art in self.neta.items()}
        self.target_looks = {kind: art.on(BLACK).crop(0, 1, 32, 31).data
                             for kind, art in self.neta.items()}
        self.plate_looks = {kind: _plate_look(art) for kind, art in self.neta.items()}
        self.plate_looks["box"] = _plate_look(self.ori)


def _plate_look(art):
    # Only the first 16 columns: the next plate covers the 17th.
    return art.scaled(PLATE_SIZE, PLATE_SIZE).on(BLACK).crop(0, 0, PLATE_SIZE - 1, PLATE_SIZE).data


class MainWindow:
    """The main window on the screen, read in the game's own pixels."""

    def __init__(self, screen, game, scale=1):
        self.screen = screen
        self.scale = scale

        def shown():
            check(game.running(), f"the program ended with status {game.process.returncode} "
                  "before its main window showed:\n" + game.session.child_log("game")[-1500:])
            return screen.windows("Zunpo")

        windows = wait_for("the main window \"Zunpo\"", shown)
        check(len(windows) == 1, f"{len(windows)} visible windows are named \"Zunpo\"")
        self.window = windows[0]
        self.geometry = screen.geometry(self.window)

    def physical(self):
        return self.screen.shot(*self.geometry)

    def frame(self):
        return self.physical().sampled(self.scale)

    def to_screen(self, x, y):
        return (self.geometry[0] + int((x + 0.5) * self.scale),
                self.geometry[1] + int((y + 0.5) * self.scale))

    def click(self, x, y):
        self.screen.click(*self.to_screen(x, y))

    def click_button(self, name):
        self.click(BUTTON_X + BUTTON_W // 2, BUTTONS[name] + BUTTON_H // 2)

    def point_at_field(self):
        # A spot of plain field between the holes, where no piece ever is.
        self.screen.move(*self.to_screen(48, 4))


def box(frame, rect):
    return frame.crop(*rect)


def target_kind(frame, pictures):
    """The kind the target box shows, 0 when it shows nothing, None when it
    shows something that is none of the pictures."""
    look = frame.crop(TARGET_PICTURE[0], TARGET_BOX[1], 32, 31).data
    if look == bytes(BLACK) * (32 * 31):
        return 0
    for kind, want in pictures.target_looks.items():
        if look == want:
            return kind
    return None


def raised_piece(frame, lane, pictures, least=16):
    """(kind, height) of the piece that stands out of a lane's hole, or None.
    Only the part above the rest line shows; its opaque pixels must be the
    picture's exactly, and only one picture may fit."""
    x, rest = LANES[lane]

    def shown(rows, top, height):
        compared = 0
        for r in range(height):
            for start, run in rows[r]:
                if frame.row(x + start, top + r, len(run) // 3) != run:
                    return 0
                compared += len(run) // 3
        return compared

    for height in (32, 24, 16, 8):
        if height < least:
            break
        fits = [kind for kind, rows in pictures.runs.items()
                if shown(rows, rest - height, height) >= 24]
        if len(fits) == 1:
            return fits[0], height
    return None


def catch_point(lane):
    """Just above the rest line: inside the piece for as long as it is up at all."""
    x, rest = LANES[lane]
    return x + 16, rest - 4


def plates(frame, pictures):
    """What each plate slot shows: None (empty), a kind, "box", or "?"."""
    out = []
    for i in range(1, PLATE_SLOTS + 1):
        look = frame.crop(16 * (i - 1), PLATE_ROW[1], PLATE_SIZE - 1, PLATE_SIZE).data
        if look == bytes(BLACK) * ((PLATE_SIZE - 1) * PLATE_SIZE):
            out.append(None)
            continue
        found = [name for name, want in pictures.plate_looks.items() if look == want]
        out.append(found[0] if found else "?")
    return out


def catches_on(slots):
    """How many pieces the plate row stands for: every ten make a box, the
    boxes come first, then the tenth piece and those after it."""
    boxes = 0
    while boxes < len(slots) and slots[boxes] == "box":
        boxes += 1
    pieces = 0
    while boxes + pieces < len(slots) and slots[boxes + pieces] not in (None, "box", "?"):
        pieces += 1
    rest = slots[boxes + pieces:]
    if any(s is not None for s in rest):
        return None  # not a row the game makes
    if boxes == 0:
        return pieces
    return 10 * boxes + pieces - 1 if pieces else None
