# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
"""Finding the game's sounds in what the sound server played.

Our server mixes at the clips' own rate and full volume, so a sound that
came out is in the recording as it is in its file, give or take a unit of
rounding in the mixer. A sound is found by an exact run of its samples, then
the match is grown both ways, sample by sample within that rounding. The
runs are taken from anywhere in the sound: the monitor can miss the first
few milliseconds of a stream that starts while another plays (the server
rewinds the sink to mix it in at once, and a monitor cannot be rewound), and
a sound can be cut off by the next one."""

import array
import math

RATE = 44100
CHUNK = 88  # 2 ms: far too many samples for a chance match
ROUNDING = 4  # units of 1/32768 the mixer may be off by


def read_wav(path):
    """A 16-bit mono WAV file's samples."""
    with open(path, "rb") as f:
        data = f.read()
    check_header = data[:4] == b"RIFF" and data[8:12] == b"WAVE"
    if not check_header:
        raise ValueError(f"{path} is not a WAV file")
    i, fmt, pcm = 12, None, None
    while i + 8 <= len(data):
        kind, size = data[i:i + 4], int.from_bytes(data[i + 4:i + 8], "little")
        body = data[i + 8:i + 8 + size]
        if kind == b"fmt ":
            fmt = body
        elif kind == b"data":
            pcm = body
        i += 8 + size + (size & 1)
    channels = int.from_bytes(fmt[2:4], "little")
    bits = int.from_bytes(fmt[14:16], "little")
    if channels != 1 or bits != 16:
        raise ValueError(f"{path}: expected 16-bit mono")
    samples = array.array("h")
    samples.frombytes(pcm[: len(pcm) // 2 * 2])
    return samples


def ms(frames):
    return 1000.0 * frames / RATE


def rms(samples):
    if not samples:
        return 0.0
    return math.sqrt(sum(s * s for s in samples) / len(samples)) / 32768.0


class Heard:
    """Where a sound came out in a recording and how much of it."""

    def __init__(self, name, at, first, last, length):
        self.name = name
        self.at = at        # recording frame where the sound's frame 0 falls
        self.first = first  # first of its frames found in the recording
        self.last = last    # one past the last
        self.length = length

    def describe(self):
        return (f"{self.name} at {ms(self.at):.0f} ms, its frames {self.first}..{self.last} "
                f"of {self.length} ({ms(self.last - self.first):.0f} ms)")


def find(recording, sound, name, since=0):
    """The first place at or after `since` where the sound came out, or None."""
    haystack = recording.tobytes()
    for start in range(0, len(sound) - CHUNK, CHUNK // 2):
        piece = sound[start:start + CHUNK]
        # Silent or nearly silent stretches would match any silence.
        if max(piece) - min(piece) < 256:
            continue
        needle = piece.tobytes()
        offset = haystack.find(needle, since * 2)
        while offset >= 0 and offset % 2:
            offset = haystack.find(needle, offset + 1)
        if offset < 0:
            continue
        at = offset // 2 - start
        first, last = start, start + CHUNK
        while first > 0 and at + first > 0 and \
                abs(recording[at + first - 1] - sound[first - 1]) <= ROUNDING:
            first -= 1
        while last < len(sound) and at + last < len(recording) and \
                abs(recording[at + last] - sound[last]) <= ROUNDING:
            last += 1
        return Heard(name, at, first, last, len(sound))
    return None
