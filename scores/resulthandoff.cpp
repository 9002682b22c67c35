// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "scores/resulthandoff.h"

// Zunpo
#include "rules/gamestate.h"
#include "rules/scoretable.h"
#include "scores/highscores.h"
#include "sound/sounds.h"

// Qt
#include <QLineEdit>

namespace zunpo {

ResultHandOff::ResultHandOff(GameState& state, HighScores& highScores, Sounds& sounds)
    : m_state(state), m_highScores(highScores), m_sounds(sounds),
      m_form([this] { m_sounds.playsound(Cue::Click); },
             [this](NameInForm& form) {
                 m_state.newname = form.text1()->text();
                 form.unload();
                 m_highScores.supload();
             })
{
}

void ResultHandOff::handOff()
{
    // The tally compared and stored is the catches plus one.
    ++m_state.getcount;
    if (!entersTable(m_state.getcount, m_state.hscore[3]))
        return;
    m_sounds.playsound(Cue::Claps);
    m_form.showModal();
}

} // namespace zunpo
