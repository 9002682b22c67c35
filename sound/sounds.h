// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

namespace zunpo {

// The four cues the game plays.
enum class Cue { Click, Claps, Start, Get };

// Where the game's sounds go: a cue starts playing and the call returns at once.
// A newer cue cuts off the one still playing. Sound is never vital: nothing here
// may block, throw or fail the game.
class Sounds {
public:
    virtual ~Sounds() = default;
    virtual void playsound(Cue cue) = 0;
    // Readies every cue ahead of its first play, so that playing has nothing left
    // to open, read or decode.
    virtual void prepare() {}
};

} // namespace zunpo
