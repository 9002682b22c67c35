// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "rules/catching.h"

// Zunpo
#include "rules/gamestate.h"
#include "rules/platerow.h"
#include "sound/sounds.h"

namespace zunpo {

bool catchPiece(int n, GameState& state, PlateRow& plates, Sounds& sounds)
{
    Lane& lane = state.lane[n];
    // A piece that never drew a kind matches nothing, not even target 0.
    if (lane.kind == 0 || lane.kind != state.target)
        return false;
    sounds.playsound(Cue::Get);
    ++state.getcount;
    lane.y = restLine(n);
    lane.sstate = 0;
    plates.update(state.getcount, lane.picture);
    return true;
}

} // namespace zunpo
