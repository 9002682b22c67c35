// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "support/gamefixture.h"

// Qt
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

GameFixture::GameFixture()
{
    m_game = std::make_unique<zunpo::Zunpo>(sound, end, QFile::encodeName(scoreFile()));
    control().setEventPump([this] {
        ++pumpPasses;
        if (duringPump)
            duringPump();
    });
    // A fixed seed after the clock seeding at load, so every run draws the same kinds.
    m_game->random().seed(20261220);
}

GameFixture::~GameFixture()
{
    m_game.reset();
}

void GameFixture::showMain()
{
    mainform().show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainform()));
}

void GameFixture::startGame()
{
    control().start();
}

void GameFixture::clickMain(QPoint point)
{
    QTest::mouseClick(mainform().windowHandle(), Qt::LeftButton, {}, point);
}

QWidget* GameFixture::controlAt(QPoint point)
{
    return mainform().childAt(point);
}

void GameFixture::onModal(const QString& name, std::function<void(QWidget*)> action)
{
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll, clock, name, action] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool found = modal && modal->isVisible() && modal->objectName() == name;
        // A window is shown before the platform makes it active; focus and keys
        // only reach it once it is, which a slow (sanitised) build shows.
        const bool ready = found && modal->isActiveWindow();
        if (!ready && clock->elapsed() < 5000)
            return;
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (found) {
            QPointer<QWidget> shown(modal);
            action(modal);
            // A check that failed inside the window left it open: close it so the
            // test reports the failure instead of waiting in the window forever.
            if (QTest::currentTestFailed() && shown && shown->isVisible())
                shown->hide();
        } else {
            ++modalMisses;
            if (modal) // unblock the test rather than hang it
                modal->hide();
        }
    });
    poll->start(5);
}
