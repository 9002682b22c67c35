#pragma once

#include "about/about.h"
#include "app/gamecontrol.h"
#include "app/gamestate.h"
#include "app/mainform.h"
#include "app/random.h"
#include "app/sound/sound.h"
#include "scores/highscores.h"
#include "scores/resulthandoff.h"
#include "scores/scorestore.h"

namespace zunpo {

// The running program: the shared state and every window, wired together.
// Building it loads the main window (seeding the random generator and
// reading the score table); show mainform() to begin.
class Zunpo {
public:
    Zunpo(SoundOutput& sound, const QString& programDir, const QString& scoreFile);

    GameState& state() { return m_state; }
    SeededRandom& random() { return m_random; }
    Sounds& sounds() { return m_sounds; }
    ScoreStore& store() { return m_store; }
    GameControl& control() { return m_control; }
    HighScores& highScores() { return m_highScores; }
    ResultHandOff& handOff() { return m_handOff; }
    About& about() { return m_about; }
    MainForm& mainform() { return m_mainform; }

private:
    GameState m_state;
    SeededRandom m_random;
    Sounds m_sounds;
    ScoreStore m_store;
    HighScores m_highScores;
    ResultHandOff m_handOff;
    About m_about;
    GameControl m_control;
    MainForm m_mainform;
};

} // namespace zunpo
