// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

namespace zunpo {

struct GameState;
class PlateRow;
class Sounds;

// A click on lane n's piece. Only a piece of the target's kind is taken: the chime
// plays, the tally grows, the piece drops behind its cover and lands on the plate row.
// Returns whether it was taken.
bool catchPiece(int n, GameState& state, PlateRow& plates, Sounds& sounds);

} // namespace zunpo
