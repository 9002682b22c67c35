#include "gamecontrol.h"

#include "app/gamestate.h"
#include "app/programend.h"
#include "app/random.h"
#include "app/sound/sound.h"

#include <QCoreApplication>

namespace zunpo {

GameControl::GameControl(GameState& state, SeededRandom& random, Sounds& sounds, QObject* parent)
    : QObject(parent), m_state(state), m_random(random), m_sounds(sounds),
      m_game(state, random, sounds), m_pump([] { QCoreApplication::processEvents(); }),
      m_end([] { endProgram(); })
{
    for (int lane = 1; lane <= LaneCount; ++lane) {
        m_stimers[lane] = new GameTimer(300, this);
        connect(m_stimers[lane], &GameTimer::tick, this, [this, lane] { m_game.laneTick(lane); });
    }
    connect(&m_ttimer, &GameTimer::tick, &m_game, &Game::targetTick);
    connect(&m_timetimer, &GameTimer::tick, this, &GameControl::countdownTick);
}

void GameControl::load()
{
    m_random.seedFromClock();
    if (m_startupHook)
        m_startupHook();
}

void GameControl::start()
{
    if (!m_startEnabled || m_unloaded)
        return;
    m_sounds.playsound(Cue::Click);
    m_state.getcount = 0;
    m_game.clearPlates();
    setStartEnabled(false);
    m_ttimer.setEnabled(true);
    // Decoding a sound takes a millisecond or two: done now, in the pause, it
    // delays neither the countdown's start nor the first catch.
    m_sounds.prepare();
    // A pause that lasts as long as the machine takes; clicks, HIGH SCORE, ABOUT
    // and END all work during it, and END ends everything right here.
    for (int pass = 0; pass < PausePasses; ++pass) {
        m_pump();
        if (m_unloaded)
            return;
    }
    for (int lane = 1; lane <= LaneCount; ++lane)
        m_stimers[lane]->setEnabled(true);
    m_state.timeleft = GameSeconds;
    setTimebox(QString::number(GameSeconds));
    m_sounds.playsound(Cue::Start);
    m_timetimer.setEnabled(true);
    setChopsticks(true);
}

void GameControl::countdownTick()
{
    --m_state.timeleft;
    setTimebox(QString::number(m_state.timeleft));
    if (m_state.timeleft != 0)
        return;
    setTimebox(QString()); // "0" is never seen
    m_ttimer.setEnabled(false);
    for (int lane = 1; lane <= LaneCount; ++lane)
        m_stimers[lane]->setEnabled(false);
    m_timetimer.setEnabled(false);
    setChopsticks(false);
    m_game.blankPictures();
    setStartEnabled(true);
    if (m_handOff)
        m_handOff();
}

void GameControl::end()
{
    if (m_unloaded)
        return;
    m_sounds.playsound(Cue::Click);
    unload();
}

void GameControl::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_ttimer.setEnabled(false);
    for (int lane = 1; lane <= LaneCount; ++lane)
        m_stimers[lane]->setEnabled(false);
    m_timetimer.setEnabled(false);
    m_end();
}

void GameControl::setStartEnabled(bool enabled)
{
    if (enabled == m_startEnabled)
        return;
    m_startEnabled = enabled;
    emit startEnabledChanged(enabled);
}

void GameControl::setTimebox(const QString& caption)
{
    if (caption == m_timebox)
        return;
    m_timebox = caption;
    emit timeboxChanged(caption);
}

void GameControl::setChopsticks(bool chopsticks)
{
    if (chopsticks == m_chopsticks)
        return;
    m_chopsticks = chopsticks;
    emit pointerChanged(chopsticks);
}

} // namespace zunpo
