// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "rules/game.h"

// Zunpo
#include "rules/catching.h"
#include "rules/gamestate.h"
#include "rules/kind.h"
#include "rules/lanes.h"

namespace zunpo {

Game::Game(GameState& state, Random& random, Sounds& sounds)
    : m_state(state), m_random(random), m_sounds(sounds)
{
}

void Game::laneTick(int n)
{
    m_state.snum = static_cast<qint16>(n);
    // A copy, because movesushi changes the lane in place. A resting piece's step from state 0 to
    // 1 alters neither top nor picture, so nothing is emitted.
    const Lane before = m_state.lane[n];
    movesushi(m_state, m_random);
    const Lane& after = m_state.lane[n];
    if (after.y != before.y || after.picture != before.picture)
        showLane(n);
}

void Game::targetTick()
{
    // A fresh kind to take.
    m_state.target = static_cast<qint16>(drawKind(m_random));
    emit targetChanged(netaPic(m_state.target));
}

void Game::pieceClicked(int n)
{
    if (!catchPiece(n, m_state, m_plates, m_sounds))
        return;
    showLane(n);
    emit platesChanged(m_plates.pictures());
}

void Game::clearPlates()
{
    m_plates.clear();
    emit platesChanged(m_plates.pictures());
}

void Game::blankPictures()
{
    for (int n = 1; n <= LaneCount; ++n) {
        m_state.lane[n].picture = Pic::Empty;
        showLane(n);
    }
    emit targetChanged(Pic::Empty);
}

void Game::showLane(int n)
{
    emit pieceChanged(n, m_state.lane[n].y, m_state.lane[n].picture);
}

} // namespace zunpo
