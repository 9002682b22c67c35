// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// Taking pieces: a click through the window on a raised piece of the target's kind
// is a catch; anything else counts nothing.

// Zunpo
#include "kit/imagecontrol.h"
#include "rules/catching.h"
#include "support/gamefixture.h"

// Qt
#include <QPushButton>
#include <QTest>

using namespace zunpo;

namespace {
// Raises a lane's piece by some pixels from rest with its own timer's ticks.
void raise(GameFixture& f, int lane, int pixels)
{
    // The first tick leaves the piece at rest and each later one lifts it 8 pixels, hence the
    // extra one: 8 pixels take 2 ticks, 32 take 5. The division drops a remainder, so pass
    // multiples of 8.
    for (int tick = 0; tick < 1 + pixels / 8; ++tick)
        f.control().stimer(lane).fire();
}

// A point inside the rows of a piece that show above its cover.
QPoint visiblePartOf(GameFixture& f, int lane)
{
    // Read the point before the click: a catch drops the piece, and its geometry then gives a
    // point behind the cover. Two pixels below the top edge is inside the strip that shows even at
    // the lowest raise, 8 pixels.
    const QRect piece = f.mainform().sushi(lane)->geometry();
    return piece.topLeft() + QPoint(16, 2);
}

int kindOf(GameFixture& f, int lane)
{
    return f.state().lane[lane].kind;
}
} // namespace

// judging() calls the rule directly on a bare state; the other tests build a GameFixture of their
// own and click through the window, so no count, target or raised piece passes from one test or
// data row to the next.
class TestCatching : public QObject {
    Q_OBJECT
private slots:
    void judging_data();
    void judging();
    void raisedPieceIsCaughtOnce_data();
    void raisedPieceIsCaughtOnce();
    void otherButtonsCatchNothing_data();
    void otherButtonsCatchNothing();
    void targetChangeTakesEffectAtOnce();
    void firstGameCatchesNothingBeforeFirstTarget();
    void pieceLeftRaisedCountsAfterTheGame();
    void plateRowFillsThroughClicks();
};

// Target 0 means no target yet and kind 0 no piece. The first row has the two equal, so a rule
// that only compared them would count a catch there.
void TestCatching::judging_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("caught");
    QTest::newRow("no kind, target 0") << 0 << 0 << false;
    QTest::newRow("no kind, target 3") << 0 << 3 << false;
    QTest::newRow("kind 3, target 0") << 3 << 0 << false;
    QTest::newRow("kind 3, target 4") << 3 << 4 << false;
    QTest::newRow("kind 3, target 3") << 3 << 3 << true;
    QTest::newRow("kind 9, target 9") << 9 << 9 << true;
}

void TestCatching::judging()
{
    QFETCH(int, kind);
    QFETCH(int, target);
    QFETCH(bool, caught);
    RecordingSound sound;
    GameState state;
    PlateRow plates;
    state.target = static_cast<qint16>(target);
    // The lane is set as it would be after four ticks: state 4 and 24 pixels above lane 5's rest
    // line at 128. A catch must put both back, to 0 and 128, and a miss must leave them alone.
    state.lane[5] = Lane{4, 128 - 24, kind, netaPic(kind)};

    QCOMPARE(catchPiece(5, state, plates, sound), caught);

    QCOMPARE(int(state.getcount), caught ? 1 : 0);
    QCOMPARE(sound.played, caught ? Cues{Cue::Get} : Cues{});
    QCOMPARE(state.lane[5].y, caught ? 128 : 128 - 24);
    QCOMPARE(int(state.lane[5].sstate), caught ? 0 : 4);
    QCOMPARE(state.lane[5].kind, kind); // kind and picture stay with the piece
    QCOMPARE(plates.pictures()[1], caught ? netaPic(kind) : Pic::Empty);
}

void TestCatching::raisedPieceIsCaughtOnce_data()
{
    QTest::addColumn<int>("lane");
    QTest::addColumn<int>("raised");
    for (int lane : {9, 2, 5}) {
        QTest::addRow("lane %d up 8", lane) << lane << 8;
        QTest::addRow("lane %d up 32", lane) << lane << 32;
    }
}

void TestCatching::raisedPieceIsCaughtOnce()
{
    QFETCH(int, lane);
    QFETCH(int, raised);
    GameFixture f;
    f.showMain();
    raise(f, lane, raised);
    // The kind is read after the ticks, so the target matches whatever piece is up at the moment
    // of the click.
    f.state().target = static_cast<qint16>(kindOf(f, lane));
    const QPoint point = visiblePartOf(f, lane);
    const QPixmap picture = f.mainform().sushi(lane)->picture();
    // Two null pixmaps share the same cache key, so without this check the comparison with the
    // plate below could pass with no picture at all.
    QVERIFY(!picture.isNull());

    f.clickMain(point);
    QCOMPARE(int(f.state().getcount), 1);
    QCOMPARE(f.sound.played, Cues{Cue::Get});
    QCOMPARE(f.mainform().sushi(lane)->y(), restLine(lane));
    QCOMPARE(int(f.state().lane[lane].sstate), 0);
    // Copies of one QPixmap keep its cache key, so equal keys show that the plate got this very
    // picture.
    QCOMPARE(f.mainform().schip(1)->picture().cacheKey(), picture.cacheKey());

    // The piece is down behind its cover; the second click lands on the hole or the
    // field behind where it stood, which take no clicks.
    QVERIFY(!f.controlAt(point)->objectName().startsWith(QStringLiteral("sushi(")));
    f.clickMain(point);
    QCOMPARE(int(f.state().getcount), 1);
    QCOMPARE(f.sound.played.size(), 1);
}

void TestCatching::otherButtonsCatchNothing_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// The left click at the end uses the same point and does catch, which proves that the earlier
// click missed because of its button and not its position.
void TestCatching::otherButtonsCatchNothing()
{
    QFETCH(Qt::MouseButton, button);
    GameFixture f;
    f.showMain();
    raise(f, 2, 32);
    f.state().target = static_cast<qint16>(kindOf(f, 2));
    const QPoint point = visiblePartOf(f, 2);

    // Sent directly because clickMain() presses the left button.
    QTest::mouseClick(f.mainform().windowHandle(), button, {}, point);
    QCOMPARE(int(f.state().getcount), 0);
    QVERIFY(f.sound.played.isEmpty());
    QCOMPARE(int(f.state().lane[2].sstate), 5); // still up, still catchable

    f.clickMain(point);
    QCOMPARE(int(f.state().getcount), 1);
}

// The target is changed twice through its own timer with both pieces already up, so the clicks are
// judged by the target of the moment, not by the one that stood when a piece rose.
void TestCatching::targetChangeTakesEffectAtOnce()
{
    GameFixture f;
    f.showMain();
    for (int lane = 1; lane <= 9; ++lane)
        raise(f, lane, 32);
    // Two raised lanes of different kinds.
    int first = 1, second = 0;
    // Stops at the first lane whose kind differs from lane 1's; second stays 0 if all nine lanes
    // hold the same kind, and the check after the loop then fails.
    for (int lane = 2; lane <= 9 && !second; ++lane)
        if (kindOf(f, lane) != kindOf(f, first))
            second = lane;
    QVERIFY(second);

    auto tickUntilTarget = [&](int kind) {
        // The bound of 500 ticks turns a target that never comes into a failed comparison instead
        // of an endless loop.
        for (int i = 0; i < 500 && f.state().target != kind; ++i)
            f.control().ttimer().fire();
        QCOMPARE(int(f.state().target), kind);
        QCOMPARE(f.mainform().targetpic()->picture().cacheKey(),
                 f.mainform().neta(kind)->picture().cacheKey());
    };
    tickUntilTarget(kindOf(f, first));
    tickUntilTarget(kindOf(f, second));
    f.clickMain(visiblePartOf(f, first)); // the old kind no longer counts
    QCOMPARE(int(f.state().getcount), 0);
    f.clickMain(visiblePartOf(f, second)); // the new one does at once
    QCOMPARE(int(f.state().getcount), 1);
    QVERIFY(f.sound.played == Cues{Cue::Get});
}

// Only the lane timers are fired after the start, not the target's, so the target is still 0 while
// nine pieces are up.
void TestCatching::firstGameCatchesNothingBeforeFirstTarget()
{
    GameFixture f;
    f.showMain();
    f.startGame();
    for (int lane = 1; lane <= 9; ++lane)
        raise(f, lane, 16);
    QCOMPARE(int(f.state().target), 0);
    for (int lane = 1; lane <= 9; ++lane)
        f.clickMain(visiblePartOf(f, lane));
    QCOMPARE(int(f.state().getcount), 0);
    // The two cues of the start itself are all that played; a wrong catch would add a Get.
    QCOMPARE(f.sound.played, (Cues{Cue::Click, Cue::Start}));
}

void TestCatching::pieceLeftRaisedCountsAfterTheGame()
{
    GameFixture f;
    f.showMain();
    f.startGame();
    raise(f, 3, 24);
    f.state().target = static_cast<qint16>(kindOf(f, 3));
    // One unit left makes the next tick of the game clock the last one.
    f.state().timeleft = 1;
    f.state().hscore[3] = 1000; // no name entry
    f.control().timetimer().fire();
    QVERIFY(f.mainform().command(1)->isEnabled());
    // The end of the game blanks the picture but leaves the piece raised, with its kind, and that
    // is why it can still be caught.
    QVERIFY(f.mainform().sushi(3)->picture().isNull());

    // Count and cues are reset so that the checks below see this one click alone.
    f.state().getcount = 0;
    f.sound.clear();
    f.clickMain(visiblePartOf(f, 3));
    QCOMPARE(int(f.state().getcount), 1);
    QCOMPARE(f.sound.played, Cues{Cue::Get});
    QVERIFY(f.mainform().schip(1)->picture().isNull()); // its blank picture lands on the plate
}

void TestCatching::plateRowFillsThroughClicks()
{
    GameFixture f;
    f.showMain();
    int catches = 0;
    // Eleven catches: the first ten packed into a box, the eleventh beside the tenth.
    for (int round = 0; round < 200 && catches < 11; ++round) {
        // One tick per lane in turn, and a piece is caught as soon as it stands above its rest
        // line, where y is smaller. The target is set to its kind just before the click. The 200
        // rounds bound the loop if pieces stop rising.
        for (int lane = 1; lane <= 9 && catches < 11; ++lane) {
            f.control().stimer(lane).fire();
            if (f.mainform().sushi(lane)->y() < restLine(lane)) {
                f.state().target = static_cast<qint16>(kindOf(f, lane));
                f.clickMain(visiblePartOf(f, lane));
                ++catches;
                QCOMPARE(int(f.state().getcount), catches);
            }
        }
    }
    QCOMPARE(catches, 11);
    const MainForm& w = f.mainform();
    // Eleven catches leave three plates in use, the box on the first and single pictures on the
    // next two. The empty plates from 4 on show that packing cleared what had lain there.
    QCOMPARE(w.schip(1)->picture().cacheKey(), w.ori()->picture().cacheKey());
    QVERIFY(!w.schip(2)->picture().isNull());
    QVERIFY(!w.schip(3)->picture().isNull());
    for (int i = 4; i <= 20; ++i)
        QVERIFY(w.schip(i)->picture().isNull());
}

// Creates the QApplication that the windows, the timers and the simulated clicks need.
QTEST_MAIN(TestCatching)
#include "tst_catching.moc"
