// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "rules/lanes.h"

// Zunpo
#include "rules/gamestate.h"
#include "rules/kind.h"
#include "rules/random.h"

// system
#include <array>

namespace zunpo {

namespace {
// How far above its rest line a lane's piece stands in each state (negative is
// up): eight pixels a tick, up for four ticks and down for four.
constexpr std::array<int, 9> Offsets = {0, 0, -8, -16, -24, -32, -24, -16, -8};
} // namespace

void movesushi(GameState& state, Random& random)
{
    const int n = state.snum;
    if (n < 1 || n > LaneCount)
        return;
    Lane& lane = state.lane[n];
    if (lane.sstate < 0 || lane.sstate > 8)
        return; // a lane in a state it should never reach just stops
    if (lane.sstate == 1) {
        // A new kind is drawn only here, as the piece leaves its rest.
        lane.kind = drawKind(random);
        lane.picture = netaPic(lane.kind);
    }
    lane.sstate = lane.sstate == 8 ? 0 : lane.sstate + 1;
    lane.y = restLine(n) + Offsets[static_cast<size_t>(lane.sstate)];
}

} // namespace zunpo
