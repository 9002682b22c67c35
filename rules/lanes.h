// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

namespace zunpo {

struct GameState;
class Random;

// One tick of lane snum: wait, draw a kind and start rising, rise, or sink.
// States outside 0..8 never move.
void movesushi(GameState& state, Random& random);

} // namespace zunpo
