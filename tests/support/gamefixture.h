// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "app/zunpo.h"
#include "kit/programend.h"
#include "support/recordingsound.h"

// Qt
#include <QPoint>
#include <QTemporaryDir>

// system
#include <memory>

class QWidget;

// The whole game with every window, a sound double that records what plays,
// a score file in a temporary folder and an event pump the test can count.
// The program end is counted instead of ending the test.
class CountedEnd : public zunpo::ProgramEnd {
public:
    int count = 0;

protected:
    void finish() override { ++count; }
};

struct GameFixture {
    GameFixture();
    ~GameFixture();

    zunpo::Zunpo& game() { return *m_game; }
    zunpo::MainForm& mainform() { return m_game->mainform(); }
    zunpo::GameControl& control() { return m_game->control(); }
    zunpo::GameState& state() { return m_game->state(); }
    QString scoreFile() const { return m_dir.filePath(QStringLiteral("zunpo.conf")); }

    // Shows the main window and waits until it is exposed.
    void showMain();

    // START, with its whole pause run through the counting pump.
    void startGame();

    // A press and release at a point of the main window's client area: the toolkit's
    // hit-testing decides which control gets it, as with a real pointer.
    void clickMain(QPoint point);

    // The control a click at a point of the main window reaches.
    QWidget* controlAt(QPoint point);

    // Runs an action inside the next modal window of that name once it shows,
    // so a test can work a window whose showing blocks the test's own call.
    // A window that never shows within five seconds counts in modalMisses.
    void onModal(const QString& name, std::function<void(QWidget*)> action);

    RecordingSound sound;
    CountedEnd end;
    int modalMisses = 0;
    int pumpPasses = 0;
    std::function<void()> duringPump; // runs on each pump pass, for events "during the pause"

private:
    QTemporaryDir m_dir;
    std::unique_ptr<zunpo::Zunpo> m_game;
};
