// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "kit/gametimer.h"
#include "rules/gamestate.h"

// Qt
#include <QObject>
#include <QString>

// system
#include <array>
#include <functional>

namespace zunpo {

class Game;
class ProgramEnd;
class Sounds;

// The spine of a game: START with its pause, the countdown and the end of a
// game, END and the close box.
class GameControl : public QObject {
    Q_OBJECT
public:
    static constexpr int GameSeconds = 60;
    static constexpr int PausePasses = 30000; // event-pump passes between START and the lanes

    // Idle until START; then the pause while the lanes wait; then the game itself.
    enum class Phase { Idle, Pausing, Playing };
    Q_ENUM(Phase)

    GameControl(GameState& state, Game& game, Sounds& sounds, ProgramEnd& end);

    // Where the high scores plug in: they take the result at the end.
    void setHandOff(std::function<void()> handOff) { m_handOff = std::move(handOff); }
    // One pass of the event pump (tests count them).
    void setEventPump(std::function<void()> pump) { m_pump = std::move(pump); }

    Phase phase() const { return m_phase; }
    GameTimer& stimer(int n) { return *m_stimers[n]; }
    GameTimer& ttimer() { return m_ttimer; }
    GameTimer& timetimer() { return m_timetimer; }

    void start();
    void end();
    void unload();

signals:
    void phaseChanged(zunpo::GameControl::Phase phase);
    void timeboxChanged(const QString& caption);
    void pointerChanged(bool chopsticks);
    // What a screen reader is to say now: the time left at a few moments, the result.
    void notice(const QString& message);

private:
    void countdownTick();
    void stopTimers();
    void setPhase(Phase phase);

    GameState& m_state;
    Game& m_game;
    Sounds& m_sounds;
    ProgramEnd& m_end;
    std::array<GameTimer*, LaneCount + 1> m_stimers{}; // [1..9]
    GameTimer m_ttimer{3000};
    GameTimer m_timetimer{1000};
    std::function<void()> m_handOff;
    std::function<void()> m_pump;
    Phase m_phase = Phase::Idle;
};

} // namespace zunpo
