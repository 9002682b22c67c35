// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "sound/soundclip.h"

namespace zunpo {

// Where decoded sound goes, from the sound's own worker. play() starts the
// clip at once, cutting off any clip still playing, and never waits for the
// sound server's answer.
class PcmSink {
public:
    virtual ~PcmSink() = default;
    virtual void play(ClipPtr clip) = 0;
    // Gets ready for the first play, without waiting for the server to answer;
    // play() opens by itself when nothing did before.
    virtual void open() {}
};

} // namespace zunpo
