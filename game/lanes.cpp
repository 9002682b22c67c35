#include "lanes.h"

#include "app/gamestate.h"
#include "app/random.h"

namespace zunpo {

namespace {
constexpr int Step = 8; // pixels a piece moves on one tick
constexpr std::array<int, 9> Offsets = {0, 0, -8, -16, -24, -32, -24, -16, -8};
} // namespace

int restLine(int lane)
{
    if (lane >= 7)
        return 32;
    if (lane <= 3)
        return 80;
    return 128;
}

int stateOffset(int state)
{
    return state >= 0 && state <= 8 ? Offsets[static_cast<size_t>(state)] : 0;
}

Field::Field()
{
    for (int lane = 1; lane <= LaneCount; ++lane)
        m_pieces[lane].y = restLine(lane);
}

void movesushi(GameState& state, Field& field, Random& random)
{
    const int lane = state.snum;
    if (lane < 1 || lane > LaneCount)
        return;
    qint16& s = state.sstate[lane];
    Piece& piece = field.piece(lane);
    switch (s) {
    case 0:
        s = 1;
        break;
    case 1: {
        // A new kind is drawn only here, as the piece leaves its rest.
        const int kind = drawKind(random);
        piece.kind = kind;
        piece.picture = netaPic(kind);
        piece.y -= Step;
        s = 2;
        break;
    }
    case 2:
    case 3:
    case 4:
        piece.y -= Step;
        ++s;
        break;
    case 5:
    case 6:
    case 7:
        piece.y += Step;
        ++s;
        break;
    case 8:
        piece.y += Step;
        s = 0;
        break;
    default:
        // A lane in a state it should never reach just stops.
        break;
    }
}

} // namespace zunpo
