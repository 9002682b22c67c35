// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "sound/sounds.h"

// Qt
#include <QList>
#include <QTest>

namespace zunpo {
// Names a cue in a failed comparison.
inline char* toString(Cue cue)
{
    switch (cue) {
    case Cue::Click:
        return qstrdup("Click");
    case Cue::Claps:
        return qstrdup("Claps");
    case Cue::Start:
        return qstrdup("Start");
    case Cue::Get:
        return qstrdup("Get");
    }
    return qstrdup("?");
}
} // namespace zunpo

using Cues = QList<zunpo::Cue>;

// Records every cue played, in order, and every time the cues were readied.
class RecordingSound : public zunpo::Sounds {
public:
    void playsound(zunpo::Cue cue) override { played << cue; }
    void prepare() override { ++prepared; }
    void clear() { played.clear(); }

    Cues played;
    int prepared = 0;
};
