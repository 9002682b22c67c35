#include "highscores.h"

#include "app/gamestate.h"
#include "app/sound/sound.h"
#include "scores/scorestore.h"
#include "scores/scoretable.h"

namespace zunpo {

HighScores::HighScores(GameState& state, ScoreStore& store, Sounds& sounds, QObject* parent)
    : QObject(parent), m_state(state), m_store(store), m_sounds(sounds),
      m_form([this] { return load(); })
{
}

HighForm* HighScores::load()
{
    auto* form = new HighForm;
    connect(form, &HighForm::okClicked, this, &HighScores::okClicked);
    return form;
}

void HighScores::intoform()
{
    HighForm& form = highform();
    intoState(m_store.read(), m_state);
    form.showTable(m_state);
}

void HighScores::supload()
{
    // The store places the result in the table as it is on disk now and hands
    // back what it holds afterwards, saved or not; that is what the window shows.
    const SaveResult saved = m_store.insert(m_state.newname, m_state.getcount);
    HighForm& form = highform();
    intoState(saved.table, m_state);
    form.showTable(m_state);
    setpos();
    // When the table is already open (the game ended under it), the open window
    // now shows the new table and stays up until its own OK.
    highform().showModal();
}

void HighScores::highScoreClicked()
{
    m_sounds.playsound(Cue::Click);
    setpos();
    intoform();
    highform().showModal();
}

void HighScores::okClicked()
{
    m_sounds.playsound(Cue::Click);
    highform().hide();
}

} // namespace zunpo
