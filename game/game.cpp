/*
 * Applies the catching and lane rules to the field, plates and target held here, then emits a
 * signal so that a slot can read the new values through the getters.
 */
#include "game.h"

#include "app/gamestate.h"
#include "game/catching.h"

namespace zunpo {

Game::Game(GameState& state, Random& random, Sounds& sounds, QObject* parent)
    : QObject(parent), m_state(state), m_random(random), m_sounds(sounds)
{
}

void Game::laneTick(int lane)
{
    // movesushi takes its lane from snum, so this must be set first.
    m_state.snum = static_cast<qint16>(lane);
    // A copy, since movesushi changes the piece in place; the tick from state 0 to 1 moves nothing
    // and emits nothing.
    const Piece before = m_field.piece(lane);
    movesushi(m_state, m_field, m_random);
    const Piece& after = m_field.piece(lane);
    if (after.y != before.y || after.picture != before.picture)
        emit pieceChanged(lane);
}

void Game::targetTick()
{
    drawTarget(m_state, m_random);
    m_targetPicture = netaPic(m_state.target);
    emit targetPictureChanged();
}

void Game::pieceClicked(int lane)
{
    if (!catchPiece(lane, m_state, m_field, m_plates, m_sounds))
        return;
    emit pieceChanged(lane);
    emit platesChanged();
}

void Game::clearPlates()
{
    m_plates.clear();
    emit platesChanged();
}

void Game::blankPictures()
{
    for (int lane = 1; lane <= LaneCount; ++lane) {
        m_field.piece(lane).picture = Pic::Empty;
        emit pieceChanged(lane);
    }
    m_targetPicture = Pic::Empty;
    emit targetPictureChanged();
}

} // namespace zunpo
