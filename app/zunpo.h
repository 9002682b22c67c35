// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "about/about.h"
#include "app/gamecontrol.h"
#include "app/mainform.h"
#include "kit/programend.h"
#include "rules/game.h"
#include "rules/gamestate.h"
#include "rules/random.h"
#include "scores/highscores.h"
#include "scores/resulthandoff.h"
#include "scores/scorestore.h"

namespace zunpo {

class Sounds;

// The running program: the shared state and every window, wired together.
// Building it loads the main window (seeding the random generator and
// reading the score table); show mainform() to begin. The sounds are readied
// after the main window's first frame.
class Zunpo {
public:
    Zunpo(Sounds& sounds, ProgramEnd& end, const QByteArray& scoreFile);

    GameState& state() { return m_state; }
    SeededRandom& random() { return m_random; }
    ScoreStore& store() { return m_store; }
    Game& game() { return m_game; }
    GameControl& control() { return m_control; }
    HighScores& highScores() { return m_highScores; }
    ResultHandOff& handOff() { return m_handOff; }
    About& about() { return m_about; }
    MainForm& mainform() { return m_mainform; }

private:
    void wireMainform();

    GameState m_state;
    SeededRandom m_random;
    ScoreStore m_store;
    HighScores m_highScores;
    ResultHandOff m_handOff;
    About m_about;
    Game m_game;
    GameControl m_control;
    MainForm m_mainform;
};

} // namespace zunpo
