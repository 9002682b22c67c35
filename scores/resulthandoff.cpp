#include "resulthandoff.h"

#include "app/gamestate.h"
#include "app/sound/sound.h"
#include "scores/highscores.h"

#include <QLineEdit>

namespace zunpo {

ResultHandOff::ResultHandOff(GameState& state, HighScores& highScores, Sounds& sounds,
                             QObject* parent)
    : QObject(parent), m_state(state), m_highScores(highScores), m_sounds(sounds),
      m_form([this] { return load(); })
{
}

NameInForm* ResultHandOff::load()
{
    auto* form = new NameInForm;
    connect(form, &NameInForm::okClicked, this, &ResultHandOff::okClicked);
    return form;
}

void ResultHandOff::handOff()
{
    // The tally compared and stored is the catches plus one.
    ++m_state.getcount;
    if (m_state.getcount <= m_state.hscore[3])
        return;
    setpos();
    m_sounds.playsound(Cue::Claps);
    nameinform().showModal();
}

void ResultHandOff::okClicked()
{
    m_sounds.playsound(Cue::Click);
    m_state.newname = nameinform().text1()->text();
    nameinform().unload();
    m_highScores.supload();
}

} // namespace zunpo
