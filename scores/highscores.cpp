// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "scores/highscores.h"

// Zunpo
#include "rules/gamestate.h"
#include "scores/scorestore.h"
#include "sound/sounds.h"

namespace zunpo {

HighScores::HighScores(GameState& state, ScoreStore& store, Sounds& sounds)
    : m_state(state), m_store(store), m_sounds(sounds),
      m_form([this] { m_sounds.playsound(Cue::Click); }, {},
             [this](HighForm& form) { form.showTable(m_state); })
{
}

void HighScores::showState()
{
    const bool wasLoaded = m_form.isLoaded();
    HighForm& form = m_form.get(); // a window made now shows the table already
    if (wasLoaded)
        form.showTable(m_state);
}

void HighScores::intoform()
{
    intoState(m_store.read(), m_state);
    showState();
}

void HighScores::supload()
{
    const SaveResult saved = m_store.insert(m_state.newname, m_state.getcount);
    intoState(saved.table, m_state);
    showState();
    // When the table is already open (the game ended under it), the open window
    // now shows the new table and stays up until its own OK.
    m_form.showModal();
}

void HighScores::highScoreClicked()
{
    m_sounds.playsound(Cue::Click);
    intoform();
    m_form.showModal();
}

} // namespace zunpo
