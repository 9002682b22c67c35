// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "kit/forminstance.h"
#include "scores/nameinform.h"

namespace zunpo {

struct GameState;
class HighScores;
class Sounds;

// What the end of a game does with its tally: raised by one, it is compared with
// the third stored score; beating it asks for a name, which goes into the table.
class ResultHandOff {
public:
    ResultHandOff(GameState& state, HighScores& highScores, Sounds& sounds);

    NameInForm& nameinform() { return m_form.get(); }
    bool isLoaded() const { return m_form.isLoaded(); }

    // Returns when the name entry, and the table it leads to, are closed.
    void handOff();

private:
    GameState& m_state;
    HighScores& m_highScores;
    Sounds& m_sounds;
    FormInstance<NameInForm> m_form;
};

} // namespace zunpo
