#include "catching.h"

#include "app/gamestate.h"
#include "app/random.h"
#include "app/sound/sound.h"
#include "game/lanes.h"
#include "game/platerow.h"

namespace zunpo {

void drawTarget(GameState& state, Random& random)
{
    state.target = static_cast<qint16>(drawKind(random));
}

bool catchPiece(int lane, GameState& state, Field& field, PlateRow& plates, Sounds& sounds)
{
    Piece& piece = field.piece(lane);
    // A piece that never drew a kind matches nothing, not even target 0.
    if (piece.kind == 0 || piece.kind != state.target)
        return false;
    sounds.playsound(Cue::Get);
    ++state.getcount;
    const int c = state.getcount;
    piece.y = restLine(lane);
    state.sstate[lane] = 0;
    plates.update(c, piece.picture);
    return true;
}

} // namespace zunpo
