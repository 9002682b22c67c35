# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
"""The screen as the driver sees it: screenshots read back as pixels, the
pointer's image, real input through the XTest extension (xdotool), and the
project's own pictures to compare against."""

import os
import re
import struct
import subprocess
import time
import zlib

from harness import CheckFailed, check


class Frame:
    """An RGB picture: a screenshot or a part of one."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @classmethod
    def from_ppm(cls, ppm):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        check(match is not None, "xprobe gave no picture")
        width, height = int(match.group(1)), int(match.group(2))
        return cls(width, height, ppm[match.end():match.end() + width * height * 3])

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def row(self, x, y, count):
        i = (y * self.width + x) * 3
        return self.data[i:i + count * 3]

    def crop(self, x, y, width, height):
        rows = [self.row(x, y + r, width) for r in range(height)]
        return Frame(width, height, b"".join(rows))

    def sampled(self, scale):
        """The picture as the game drew it in its own (logical) pixels: one
        physical pixel from the middle of each logical one."""
        if scale == 1:
            return self
        width = int(self.width / scale)
        height = int(self.height / scale)
        xs = [min(self.width - 1, int(x * scale + scale / 2)) for x in range(width)]
        out = bytearray()
        for y in range(height):
            py = min(self.height - 1, int(y * scale + scale / 2))
            base = py * self.width * 3
            for px in xs:
                i = base + px * 3
                out += self.data[i:i + 3]
        return Frame(width, height, bytes(out))

    def colours(self):
        return {self.data[i:i + 3] for i in range(0, len(self.data), 3)}

    def count(self, rgb):
        target = bytes(rgb)
        return sum(1 for i in range(0, len(self.data), 3) if self.data[i:i + 3] == target)

    def is_plain(self, rgb):
        return self.data == bytes(rgb) * (self.width * self.height)

    def png(self):
        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
        stride = self.width * 3
        raw = b"".join(b"\0" + self.data[r * stride:(r + 1) * stride] for r in range(self.height))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


class Art:
    """One of the project's XPM pictures: rows of (r, g, b) or None where it is
    transparent."""

    def __init__(self, name, width, height, pixels):
        self.name, self.width, self.height, self.pixels = name, width, height, pixels

    @classmethod
    def read(cls, path):
        with open(path, encoding="ascii") as f:
            strings = re.findall(r'"((?:[^"\\]|\\.)*)"', f.read())
        width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
        palette = {}
        for line in strings[1:1 + ncolours]:
            key, fields = line[:cpp], line[cpp:].split()
            value = fields[fields.index("c") + 1]
            palette[key] = None if value.lower() == "none" else bytes.fromhex(value[1:7])
        pixels = []
        for line in strings[1 + ncolours:1 + ncolours + height]:
            pixels.append([palette[line[i:i + cpp]] for i in range(0, width * cpp, cpp)])
        return cls(os.path.basename(path)[:-4], width, height, pixels)

    def scaled(self, width, height):
        """Whole-pixel scaling: every target pixel takes the source pixel under
        its middle; a middle right on the line between two goes to the first,
        as in Qt's painter."""
        def source(i, have, want):
            return min(have - 1, int((i + 0.5) * have / want - 1e-9))
        pixels = [[self.pixels[source(y, self.height, height)][source(x, self.width, width)]
                   for x in range(width)] for y in range(height)]
        return Art(f"{self.name}@{width}x{height}", width, height, pixels)

    def colours(self):
        return {p for row in self.pixels for p in row if p is not None}

    def runs(self, row):
        """The opaque stretches of one row as (start, bytes)."""
        out, start = [], None
        line = self.pixels[row]
        for x in range(self.width + 1):
            opaque = x < self.width and line[x] is not None
            if opaque and start is None:
                start = x
            elif not opaque and start is not None:
                out.append((start, b"".join(line[start:x])))
                start = None
        return out

    def on(self, background):
        """The picture drawn over a plain background, as a Frame."""
        data = b"".join(p if p is not None else bytes(background)
                        for row in self.pixels for p in row)
        return Frame(self.width, self.height, data)


class Screen:
    """Input and output on one X display."""

    def __init__(self, session, display, xprobe):
        self.session = session
        self.display = display
        self.xprobe = xprobe
        self.env = dict(os.environ, DISPLAY=display)

    def _run(self, argv, text=True, limit=30):
        result = subprocess.run(argv, env=self.env, capture_output=True, timeout=limit)
        if result.returncode != 0:
            raise CheckFailed(f"{' '.join(argv)} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout.decode() if text else result.stdout

    def shot(self, x, y, width, height):
        return Frame.from_ppm(self._run([self.xprobe, "shot", str(x), str(y), str(width),
                                         str(height)], text=False))

    def cursor(self):
        lines = self._run([self.xprobe, "cursor"]).splitlines()
        width, height, xhot, yhot = (int(v) for v in lines[0].split())
        pixels = [[int(v, 16) for v in line.split()] for line in lines[1:1 + height]]
        return Cursor(width, height, xhot, yhot, pixels)

    def move(self, x, y):
        self._run(["xdotool", "mousemove", "--sync", str(x), str(y)])

    def click(self, x, y):
        # One xdotool run: the pointer moves there and the button goes down and up.
        self._run(["xdotool", "mousemove", str(x), str(y), "click", "1"])

    def drag(self, start, end, steps=4):
        """Presses the first button at start, moves there in steps, lets go at end:
        a window manager sees a drag, as by a hand on the mouse."""
        self._run(["xdotool", "mousemove", "--sync", str(start[0]), str(start[1]), "mousedown", "1"])
        for i in range(1, steps + 1):
            time.sleep(0.1)
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self._run(["xdotool", "mousemove", "--sync", str(x), str(y)])
        time.sleep(0.1)
        self._run(["xdotool", "mouseup", "1"])

    def move_window(self, window, x, y):
        """A plain move request for the window, as a pager or a script sends it."""
        self._run(["xdotool", "windowmove", str(window), str(x), str(y)])

    def key(self, *names):
        self._run(["xdotool", "key", "--delay", "80", *names])

    def type(self, text):
        self._run(["xdotool", "type", "--delay", "40", text])

    def windows(self, name):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                                env=self.env, capture_output=True, timeout=30)
        return [int(v) for v in result.stdout.split()]

    def geometry(self, window):
        """The window's client area: (x, y, width, height) on the screen, from xwininfo."""
        text = self._run(["xwininfo", "-id", str(window)])
        def field(label):
            return int(re.search(label + r":\s+(-?\d+)", text).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def frame_extents(self, window):
        """(left, right, top, bottom): the window manager's frame around the client."""
        text = self._run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"])
        numbers = re.findall(r"\d+", text.split("=", 1)[-1]) if "=" in text else []
        return tuple(int(n) for n in numbers) if len(numbers) == 4 else None

    def send_close(self, window):
        self._run([self.xprobe, "close", str(window)])


class Cursor:
    def __init__(self, width, height, xhot, yhot, pixels):
        self.width, self.height, self.xhot, self.yhot = width, height, xhot, yhot
        self.pixels = pixels

    def same_as(self, other):
        return (self.width, self.height, self.xhot, self.yhot, self.pixels) == \
            (other.width, other.height, other.xhot, other.yhot, other.pixels)

    def describe(self):
        return f"{self.width}x{self.height} cursor with its hot spot at ({self.xhot}, {self.yhot})"

    def differences_from(self, art):
        """Pixels where the pointer is not the picture: opaque colours must be the
        picture's own, transparent pixels fully transparent."""
        wrong = []
        for y in range(self.height):
            for x in range(self.width):
                argb = self.pixels[y][x]
                want = art.pixels[y][x]
                if want is None:
                    ok = argb >> 24 == 0
                else:
                    ok = argb == (0xFF000000 | int.from_bytes(want, "big"))
                if not ok:
                    wrong.append((x, y, f"{argb:08x}", want.hex() if want else "transparent"))
        return wrong
