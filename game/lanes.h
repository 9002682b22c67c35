#pragma once

#include "game/pic.h"

#include <array>

namespace zunpo {

struct GameState;
class Random;

constexpr int LaneCount = 9;

// Lanes 7 to 9 rest on the top row, 1 to 3 on the middle row, 4 to 6 on the bottom row.
int restLine(int lane);

// How far above its rest line a lane's piece stands in each state of its cycle
// (negative is up). States outside 0..8 have no offset.
int stateOffset(int state);

// A lane's piece: its top in field pixels, its kind (0 for none yet) and what it shows.
// The kind stays when the picture is blanked at the end of a game.
struct Piece {
    int y = 0;
    int kind = 0;
    Pic picture = Pic::Empty;
};

// The nine lane pieces, [1..9], each starting on its rest line with no kind.
class Field {
public:
    Field();
    Piece& piece(int lane) { return m_pieces[lane]; }
    const Piece& piece(int lane) const { return m_pieces[lane]; }

private:
    std::array<Piece, LaneCount + 1> m_pieces;
};

// One tick of lane snum: wait, draw a kind and start rising, rise, or sink.
void movesushi(GameState& state, Field& field, Random& random);

} // namespace zunpo
