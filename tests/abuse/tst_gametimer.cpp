// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The game's timer when its handlers misbehave: a handler that blocks in a loop
// of its own (as the name entry does at the end of a game), one that stops or
// restarts its own timer, and enabling, disabling and firing in any order.

// Zunpo
#include "kit/gametimer.h"

// Qt
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

using namespace zunpo;

namespace {
// Runs the event loop for a while, as a modal window's loop would.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

class TestGameTimer : public QObject {
    Q_OBJECT
private slots:
    void blockedHandlerIsNotEnteredAgain_data();
    void blockedHandlerIsNotEnteredAgain();
    void handlerStopsOrRestartsItsTimer_data();
    void handlerStopsOrRestartsItsTimer();
    void enablingStartsTheIntervalThen();
};

void TestGameTimer::blockedHandlerIsNotEnteredAgain_data()
{
    QTest::addColumn<bool>("restarts");
    QTest::addColumn<bool>("fired");
    QTest::newRow("runs a loop of its own") << false << false;
    // As a game that ends under its own countdown tick does: the tick stops the
    // timer, opens a window whose loop runs, and START in it enables it again.
    QTest::newRow("stops its timer, which is restarted in the loop") << true << false;
    // A test's fire() meanwhile is a tick like any other: it waits as well.
    QTest::newRow("fired by hand in the loop") << false << true;
}

void TestGameTimer::blockedHandlerIsNotEnteredAgain()
{
    QFETCH(bool, restarts);
    QFETCH(bool, fired);
    GameTimer timer(20);
    int depth = 0, deepest = 0, ticks = 0;
    QObject::connect(&timer, &GameTimer::tick, [&] {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        if (ticks == 1) {
            if (restarts) {
                timer.setEnabled(false);
                QTimer::singleShot(10, [&] { timer.setEnabled(true); });
            }
            if (fired)
                QTimer::singleShot(10, [&] { timer.fire(); });
            spin(300); // fifteen intervals inside its own handler
        }
        --depth;
    });
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 4, 10000);
    QCOMPARE(deepest, 1);
    QVERIFY(timer.isEnabled());
    // The intervals missed meanwhile made no burst of ticks afterwards.
    QVERIFY2(ticks < 12, qPrintable(QString::number(ticks)));
}

void TestGameTimer::handlerStopsOrRestartsItsTimer_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("stops itself") << false;
    QTest::newRow("stops and restarts itself") << true;
}

void TestGameTimer::handlerStopsOrRestartsItsTimer()
{
    QFETCH(bool, restart);
    GameTimer timer(20);
    int ticks = 0;
    QObject::connect(&timer, &GameTimer::tick, [&] {
        ++ticks;
        timer.setEnabled(false);
        if (restart && ticks < 3)
            timer.setEnabled(true);
    });
    timer.setEnabled(true);
    spin(400);
    QCOMPARE(ticks, restart ? 3 : 1);
    QVERIFY(!timer.isEnabled());
}

void TestGameTimer::enablingStartsTheIntervalThen()
{
    GameTimer timer(500);
    int ticks = 0;
    QObject::connect(&timer, &GameTimer::tick, [&] { ++ticks; });
    // Disabled, it never ticks; fire() ticks at once whatever its state.
    spin(300);
    QCOMPARE(ticks, 0);
    timer.fire();
    QCOMPARE(ticks, 1);
    // Enabled again and again, each time a whole interval from then: it never ticks.
    timer.setEnabled(true);
    for (int i = 0; i < 8; ++i) {
        spin(100);
        timer.setEnabled(false);
        timer.setEnabled(true);
    }
    QCOMPARE(ticks, 1);
    // Left alone it ticks; disabled, an expiry already due never arrives.
    QTRY_COMPARE_WITH_TIMEOUT(ticks, 2, 5000);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 520) {
    } // due while the loop is busy
    timer.setEnabled(false);
    spin(300);
    QCOMPARE(ticks, 2);
}

QTEST_GUILESS_MAIN(TestGameTimer)
#include "tst_gametimer.moc"
