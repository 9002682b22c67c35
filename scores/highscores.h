// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "kit/forminstance.h"
#include "scores/highform.h"

namespace zunpo {

struct GameState;
class ScoreStore;
class Sounds;

// The score table and its window: intoform reads the table into the game's
// state and the window, supload places a new result and shows the table.
// Using either loads the window first.
class HighScores {
public:
    HighScores(GameState& state, ScoreStore& store, Sounds& sounds);

    // The window, made on first use showing the table the state holds.
    HighForm& highform() { return m_form.get(); }
    bool isLoaded() const { return m_form.isLoaded(); }

    void intoform();
    void supload();

    // The main window's HIGH SCORE button.
    void highScoreClicked();

private:
    // Loads the window showing the state's table, or shows it there again.
    void showState();

    GameState& m_state;
    ScoreStore& m_store;
    Sounds& m_sounds;
    FormInstance<HighForm> m_form;
};

} // namespace zunpo
