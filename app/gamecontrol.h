#pragma once

#include "app/gametimer.h"
#include "game/game.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

namespace zunpo {

struct GameState;
class SeededRandom;
class Sounds;

// The spine of a game: start-up, START with its pause, the countdown and the
// end of a game, END and the close box. The main window is in a game exactly
// while START is disabled.
class GameControl : public QObject {
    Q_OBJECT
public:
    static constexpr int GameSeconds = 60;
    static constexpr int PausePasses = 30000; // event-pump passes between START and the lanes

    GameControl(GameState& state, SeededRandom& random, Sounds& sounds, QObject* parent = nullptr);

    // Where the high scores plug in: read the table at start-up, take the result at the end.
    void setStartupHook(std::function<void()> hook) { m_startupHook = std::move(hook); }
    void setHandOff(std::function<void()> handOff) { m_handOff = std::move(handOff); }
    // One pass of the event pump, and the end of the program (tests replace both).
    void setEventPump(std::function<void()> pump) { m_pump = std::move(pump); }
    void setProgramEnd(std::function<void()> end) { m_end = std::move(end); }

    Game& game() { return m_game; }
    GameTimer& stimer(int lane) { return *m_stimers[lane]; }
    GameTimer& ttimer() { return m_ttimer; }
    GameTimer& timetimer() { return m_timetimer; }

    bool startEnabled() const { return m_startEnabled; }
    bool chopsticks() const { return m_chopsticks; }
    const QString& timebox() const { return m_timebox; }
    bool unloaded() const { return m_unloaded; }

    void load();
    void start();
    void end();
    void unload();

signals:
    void startEnabledChanged(bool enabled);
    void timeboxChanged(const QString& caption);
    void pointerChanged(bool chopsticks);

private:
    void countdownTick();
    void setStartEnabled(bool enabled);
    void setTimebox(const QString& caption);
    void setChopsticks(bool chopsticks);

    GameState& m_state;
    SeededRandom& m_random;
    Sounds& m_sounds;
    Game m_game;
    std::array<GameTimer*, 10> m_stimers{}; // [1..9]
    GameTimer m_ttimer{3000};
    GameTimer m_timetimer{1000};
    std::function<void()> m_startupHook;
    std::function<void()> m_handOff;
    std::function<void()> m_pump;
    std::function<void()> m_end;
    bool m_startEnabled = true;
    bool m_chopsticks = false;
    bool m_unloaded = false;
    QString m_timebox;
};

} // namespace zunpo
