// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "app/zunpo.h"

// Zunpo
#include "kit/pictures.h"
#include "kit/windowgone.h"
#include "rules/accessiblenames.h"
#include "rules/scoretable.h"
#include "sound/sounds.h"

// Qt
#include <QGuiApplication>
#include <QPushButton>

namespace zunpo {

Zunpo::Zunpo(Sounds& sounds, ProgramEnd& end, const QByteArray& scoreFile)
    : m_store(scoreFile), m_highScores(m_state, m_store, sounds),
      m_handOff(m_state, m_highScores, sounds), m_about(sounds), m_game(m_state, m_random, sounds),
      m_control(m_state, m_game, sounds, end)
{
    // Every window of the game shows the shrimp, the secondary ones too.
    QGuiApplication::setWindowIcon(pictures::windowIcon());
    m_control.setHandOff([this] { m_handOff.handOff(); });
    wireMainform();
    m_random.seedFromClock();
    // The table goes into the state at once; its window is made when first shown.
    intoState(m_store.read(), m_state);
    // The hidden pictures, the sound server and the decoding of the cues wait
    // until the window is on the screen; what is used before that is readied then.
    QObject::connect(&m_mainform, &MainForm::firstFramePainted, &m_mainform, [this, &sounds] {
        m_mainform.loadSources();
        sounds.prepare();
    });
}

void Zunpo::wireMainform()
{
    MainForm* w = &m_mainform;
    // What the game shows...
    QObject::connect(&m_game, &Game::pieceChanged, w, &MainForm::showPiece);
    QObject::connect(&m_game, &Game::platesChanged, w, &MainForm::showPlates);
    QObject::connect(&m_game, &Game::targetChanged, w, &MainForm::showTarget);
    QObject::connect(&m_control, &GameControl::timeboxChanged, w, &MainForm::showTimebox);
    QObject::connect(&m_control, &GameControl::pointerChanged, w, &MainForm::showPointer);
    // ...and what a screen reader says of its own: each target as it is drawn,
    // the time at a few moments, the result.
    QObject::connect(&m_game, &Game::targetChanged, w, [w](Pic target) {
        if (!target.isEmpty())
            w->notify(targetName(target));
    });
    QObject::connect(&m_control, &GameControl::notice, w, &MainForm::notify);
    QObject::connect(&m_control, &GameControl::phaseChanged, w, [w](GameControl::Phase phase) {
        w->command(1)->setEnabled(phase == GameControl::Phase::Idle);
        w->setKeysCatch(phase == GameControl::Phase::Playing);
    });
    // ...and what the player does.
    QObject::connect(w, &MainForm::pieceClicked, &m_game, &Game::pieceClicked);
    QObject::connect(w, &MainForm::startClicked, &m_control, &GameControl::start);
    QObject::connect(w, &MainForm::highScoreClicked, w,
                     [this] { m_highScores.highScoreClicked(); });
    QObject::connect(w, &MainForm::aboutClicked, w, [this] { m_about.aboutClicked(); });
    QObject::connect(w, &MainForm::endClicked, &m_control, &GameControl::end);
    QObject::connect(w, &MainForm::closeBoxClicked, &m_control, &GameControl::unload);
    // A main window that another client destroyed ends the program as its close box does.
    onDestroyedFromOutside(*w, [this] { m_control.unload(); });
}

} // namespace zunpo
