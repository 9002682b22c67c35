// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "rules/pic.h"
#include "rules/platerow.h"

// Qt
#include <QObject>

namespace zunpo {

struct GameState;
class Random;
class Sounds;

// The living field: the lanes, the target and the plate row. Every change goes
// out as a signal that carries what is now to be shown.
class Game : public QObject {
    Q_OBJECT
public:
    Game(GameState& state, Random& random, Sounds& sounds);

    void laneTick(int n);
    void targetTick();
    void pieceClicked(int n);

    // START empties the plate row; the end of a game blanks what the field shows.
    void clearPlates();
    void blankPictures();

signals:
    void pieceChanged(int n, int top, zunpo::Pic picture);
    void platesChanged(const zunpo::PlateRow::Pictures& plates);
    void targetChanged(zunpo::Pic picture);

private:
    void showLane(int n);

    GameState& m_state;
    Random& m_random;
    Sounds& m_sounds;
    PlateRow m_plates;
};

} // namespace zunpo
