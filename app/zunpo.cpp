#include "zunpo.h"

namespace zunpo {

Zunpo::Zunpo(SoundOutput& sound, const QString& programDir, const QString& scoreFile)
    : m_sounds(sound, programDir), m_store(scoreFile), m_highScores(m_state, m_store, m_sounds),
      m_handOff(m_state, m_highScores, m_sounds), m_about(m_sounds),
      m_control(m_state, m_random, m_sounds), m_mainform(m_control)
{
    m_control.setStartupHook([this] { m_highScores.intoform(); });
    m_control.setHandOff([this] { m_handOff.handOff(); });
    QObject::connect(&m_mainform, &MainForm::highScoreClicked, &m_highScores,
                     &HighScores::highScoreClicked);
    QObject::connect(&m_mainform, &MainForm::aboutClicked, &m_about, &About::aboutClicked);
    m_control.load();
}

} // namespace zunpo
