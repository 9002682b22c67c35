#pragma once

namespace zunpo {

struct GameState;
class Random;

// One tick of lane snum: wait, draw a kind and start rising, rise, or sink.
// States outside 0..8 never move.
void movesushi(GameState& state, Random& random);

} // namespace zunpo
