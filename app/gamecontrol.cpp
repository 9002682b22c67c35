// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "app/gamecontrol.h"

// Zunpo
#include "kit/programend.h"
#include "rules/accessiblenames.h"
#include "rules/game.h"
#include "sound/sounds.h"

// Qt
#include <QCoreApplication>

namespace zunpo {

GameControl::GameControl(GameState& state, Game& game, Sounds& sounds, ProgramEnd& end)
    : m_state(state), m_game(game), m_sounds(sounds), m_end(end),
      m_pump([] { QCoreApplication::processEvents(); })
{
    for (int n = 1; n <= LaneCount; ++n) {
        m_stimers[n] = new GameTimer(300, this);
        connect(m_stimers[n], &GameTimer::tick, &m_game, [this, n] { m_game.laneTick(n); });
    }
    connect(&m_ttimer, &GameTimer::tick, &m_game, &Game::targetTick);
    connect(&m_timetimer, &GameTimer::tick, this, &GameControl::countdownTick);
}

void GameControl::start()
{
    if (m_phase != Phase::Idle || m_end.ending())
        return;
    m_sounds.playsound(Cue::Click);
    m_state.getcount = 0;
    m_game.clearPlates();
    setPhase(Phase::Pausing);
    m_ttimer.setEnabled(true);
    // A pause that lasts as long as the machine takes; clicks, HIGH SCORE, ABOUT
    // and END all work during it, and END ends everything right here.
    for (int pass = 0; pass < PausePasses; ++pass) {
        m_pump();
        if (m_end.ending())
            return;
    }
    for (int n = 1; n <= LaneCount; ++n)
        m_stimers[n]->setEnabled(true);
    m_state.timeleft = GameSeconds;
    emit timeboxChanged(QString::number(GameSeconds));
    m_sounds.playsound(Cue::Start);
    m_timetimer.setEnabled(true);
    setPhase(Phase::Playing);
    emit pointerChanged(true);
}

void GameControl::countdownTick()
{
    --m_state.timeleft;
    if (m_state.timeleft != 0) {
        emit timeboxChanged(QString::number(m_state.timeleft));
        emit notice(timeNotice(m_state.timeleft));
        return;
    }
    emit timeboxChanged(QString()); // "0" is never seen
    stopTimers();
    emit pointerChanged(false);
    m_game.blankPictures();
    setPhase(Phase::Idle);
    emit notice(resultNotice(m_state.getcount));
    if (m_handOff)
        m_handOff();
}

void GameControl::end()
{
    if (m_end.ending())
        return;
    m_sounds.playsound(Cue::Click);
    unload();
}

void GameControl::unload()
{
    if (m_end.ending())
        return;
    stopTimers();
    m_end.end();
}

void GameControl::stopTimers()
{
    m_ttimer.setEnabled(false);
    for (int n = 1; n <= LaneCount; ++n)
        m_stimers[n]->setEnabled(false);
    m_timetimer.setEnabled(false);
}

void GameControl::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit phaseChanged(phase);
}

} // namespace zunpo
