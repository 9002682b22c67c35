// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The lane cycle: rest, four rises of 8 pixels, four falls, a new kind only as
// the piece leaves its rest.

// Zunpo
#include "rules/gamestate.h"
#include "rules/lanes.h"
#include "support/scriptedrandom.h"

// Qt
#include <QTest>

using namespace zunpo;

namespace {
// How far above its rest line a piece stands in each state, negative up.
const int Offsets[] = {0, 0, -8, -16, -24, -32, -24, -16, -8};
} // namespace

// Drives movesushi one tick at a time on a plain GameState, with snum naming the lane to move and
// ScriptedRandom supplying and counting the draws. No window or timer takes part, so a tick is
// just a call. Qt Test fills the rows from each _data slot and then runs the slot of the same name
// once per row.
class TestLanes : public QObject {
    Q_OBJECT
private slots:
    void restLines_data();
    void restLines();
    void oneTick_data();
    void oneTick();
    void stateOutsideCycleDoesNothing_data();
    void stateOutsideCycleDoesNothing();
    void wholeCycleReturnsToRest();
    void caughtLaneRestartsFromRest();
};

void TestLanes::restLines_data()
{
    QTest::addColumn<int>("lane");
    QTest::addColumn<int>("rest");
    for (int lane : {7, 8, 9})
        QTest::addRow("lane %d top row", lane) << lane << 32;
    for (int lane : {1, 2, 3})
        QTest::addRow("lane %d middle row", lane) << lane << 80;
    for (int lane : {4, 5, 6})
        QTest::addRow("lane %d bottom row", lane) << lane << 128;
}

void TestLanes::restLines()
{
    QFETCH(int, lane);
    QFETCH(int, rest);
    QCOMPARE(restLine(lane), rest);
    QCOMPARE(GameState().lane[lane].y, rest);
}

void TestLanes::oneTick_data()
{
    QTest::addColumn<int>("lane");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("offsetAfter");
    QTest::addColumn<int>("stateAfter");
    QTest::addColumn<bool>("draws");
    // state: offset before is the state's own; after the tick the piece stands at the next one.
    for (int lane : {9, 2, 5}) {
        // State 0 steps to 1 without moving, state 1 draws a kind and goes 8 up, and state 8 wraps
        // to 0. So state 5, at 32 up, must end in state 6 at 24 up with its kind unchanged.
        for (int s = 0; s <= 8; ++s) {
            const int next = s == 8 ? 0 : s + 1;
            QTest::addRow("lane %d state %d", lane, s)
                << lane << s << Offsets[next] << next << (s == 1);
        }
    }
}

void TestLanes::oneTick()
{
    QFETCH(int, lane);
    QFETCH(int, state);
    QFETCH(int, offsetAfter);
    QFETCH(int, stateAfter);
    QFETCH(bool, draws);

    GameState gs;
    Lane& piece = gs.lane[lane];
    piece.y = restLine(lane) + Offsets[state];
    piece.kind = 4;
    piece.picture = netaPic(4);
    gs.lane[lane].sstate = static_cast<qint16>(state);
    gs.snum = static_cast<qint16>(lane);
    // The scripted kind 7 differs from the starting kind 4, so a draw in the wrong state shows in
    // the kind and picture as well as in the count.
    ScriptedRandom random({ScriptedRandom::forKind(7)});

    movesushi(gs, random);

    QCOMPARE(piece.y, restLine(lane) + offsetAfter);
    QCOMPARE(int(gs.lane[lane].sstate), stateAfter);
    QCOMPARE(random.drawn(), draws ? 1 : 0);
    QCOMPARE(piece.kind, draws ? 7 : 4);
    QCOMPARE(piece.picture, netaPic(draws ? 7 : 4));
    // Only the lane named by snum may move; the others keep state 0 at their rest lines.
    for (int other = 1; other <= LaneCount; ++other) {
        if (other != lane) {
            QCOMPARE(int(gs.lane[other].sstate), 0);
            QCOMPARE(gs.lane[other].y, restLine(other));
        }
    }
}

void TestLanes::stateOutsideCycleDoesNothing_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("-1") << -1;
    QTest::newRow("9") << 9;
    // The largest qint16: one more step would not fit, so the state has to stay put rather than be
    // incremented.
    QTest::newRow("32767") << 32767;
}

void TestLanes::stateOutsideCycleDoesNothing()
{
    QFETCH(int, state);
    GameState gs;
    gs.snum = 3;
    gs.lane[3].sstate = static_cast<qint16>(state);
    ScriptedRandom random;
    for (int tick = 0; tick < 20; ++tick)
        movesushi(gs, random);
    QCOMPARE(int(gs.lane[3].sstate), state);
    QCOMPARE(gs.lane[3].y, 80);
    QCOMPARE(gs.lane[3].kind, 0);
    QCOMPARE(random.drawn(), 0);
}

void TestLanes::wholeCycleReturnsToRest()
{
    GameState gs;
    gs.snum = 6;
    ScriptedRandom random({ScriptedRandom::forKind(2), ScriptedRandom::forKind(9)});
    QList<int> heights;
    // Two cycles of nine ticks. Where they meet the heights hold two zeros in a row: the ninth
    // tick lands at rest and the tenth goes from state 0 to 1 without moving.
    for (int tick = 0; tick < 18; ++tick) {
        movesushi(gs, random);
        heights << restLine(6) - gs.lane[6].y;
        if (tick == 1) // 600 ms after the timer starts: 8 up with a new kind
            QCOMPARE(gs.lane[6].kind, 2);
    }
    const QList<int> oneCycle = {0, 8, 16, 24, 32, 24, 16, 8, 0};
    QCOMPARE(heights.mid(0, 9), oneCycle);
    QCOMPARE(heights.mid(9, 9), oneCycle);
    QCOMPARE(random.drawn(), 2);
    QCOMPARE(gs.lane[6].kind, 9);
    QCOMPARE(int(gs.lane[6].sstate), 0);
}

void TestLanes::caughtLaneRestartsFromRest()
{
    GameState gs;
    gs.snum = 8;
    ScriptedRandom random;
    for (int tick = 0; tick < 5; ++tick)
        movesushi(gs, random);
    QCOMPARE(gs.lane[8].y, 0); // at the top
    // A catch puts the piece back with state 0.
    gs.lane[8].y = restLine(8);
    // Height and state have to be reset together. With state 5 left in place, the next tick would
    // take the first step of the fall instead of waiting at rest.
    gs.lane[8].sstate = 0;
    movesushi(gs, random);
    QCOMPARE(gs.lane[8].y, 32);
    // Still the one draw from the first rise; the second comes a tick later, as the piece leaves
    // its rest.
    QCOMPARE(random.drawn(), 1);
    movesushi(gs, random);
    QCOMPARE(gs.lane[8].y, 24);
    QCOMPARE(random.drawn(), 2);
}

QTEST_GUILESS_MAIN(TestLanes)
#include "tst_lanes.moc"
