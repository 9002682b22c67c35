// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The main window as a player meets it: where every control sits, which one a
// click at a point reaches, and a whole timed game from START to the end.

// Zunpo
#include "kit/imagecontrol.h"
#include "kit/setpos.h"
#include "rules/accessiblenames.h"
#include "rules/translation.h"
#include "support/accessibletree.h"
#include "support/gamefixture.h"

// Qt
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace zunpo;

class TestMainForm : public QObject {
    Q_OBJECT
private slots:
    void window();
    void whatWaitsForTheFirstFrame();
    void controls_data();
    void controls();
    void fitOnScreen_data();
    void fitOnScreen();
    void clickReaches_data();
    void clickReaches();
    void startRunsItsStepsInOrder();
    void countdownEndsTheGame();
    void nextGameResumesLanesWhereTheyStopped();
    void endDuringPauseEndsEverything();
    void closeBoxEndsWithoutClick();
    void windowsOpenDuringPause();
    void readsAsAWholeAtRest();
    void namesFollowTheGame();
    void noticesSaySparingly();
    void keysCatchAtTheirHoles_data();
    void keysCatchAtTheirHoles();
    void heldKeyCatchesOnce();
    void namesInJapanese();
    void plateRowSaysWhatItHolds_data();
    void plateRowSaysWhatItHolds();
};

void TestMainForm::window()
{
    GameFixture f;
    f.showMain();
    MainForm& w = f.mainform();
    QCOMPARE(w.windowTitle(), QStringLiteral("Zunpo"));
    QCOMPARE(w.geometry(), QRect(152, 201, 344, 176));
    QCOMPARE(w.minimumSize(), QSize(344, 176));
    QCOMPARE(w.maximumSize(), QSize(344, 176));
    const Qt::WindowFlags flags = w.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    const QList<QSize> iconSizes = w.windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(32, 32)));
    QVERIFY(iconSizes.contains(QSize(16, 16)));
    // The captions' face has Japanese glyphs: the gothic face or its stand-in.
    for (const char* name : {"Label2", "Label5", "timebox"}) {
        const QFontInfo font(w.findChild<QLabel*>(QLatin1String(name))->font());
        QCOMPARE(font.family(), QStringLiteral("IPAPGothic"));
        QVERIFY(font.bold());
    }
    QCOMPARE(w.timebox()->font().pixelSize(), 27);
    QCOMPARE(w.timebox()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The hidden pictures are read once the first frame is up.
    for (int kind = 1; kind <= 9; ++kind) {
        QVERIFY(w.neta(kind)->isHidden());
        QTRY_COMPARE(w.neta(kind)->picture().size(), QSize(32, 32));
        QVERIFY(!QRect(0, 0, 344, 176).intersects(w.neta(kind)->geometry()));
    }
}

void TestMainForm::whatWaitsForTheFirstFrame()
{
    // Made, the window has read no hidden picture and the sound is not readied;
    // once its first frame is painted, both are.
    GameFixture f;
    // Counts how many of four sample controls already hold a picture: 0 before the first frame, 4
    // after it.
    const auto hidden = [&f] {
        int read = 0;
        for (const char* name : {"neta(1)", "neta(9)", "ori", "hashi"})
            read += !f.mainform().findChild<ImageControl*>(QLatin1String(name))->picture().isNull();
        return read;
    };
    QCOMPARE(hidden(), 0);
    QCOMPARE(f.sound.prepared, 0);
    f.showMain();
    // The work follows the first paint, so this runs the event loop until the sound is readied.
    // The pictures are checked after that without a further wait, so they have to be in place by
    // then.
    QTRY_COMPARE(f.sound.prepared, 1);
    QCOMPARE(hidden(), 4);
}

void TestMainForm::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Label2") << "Label2" << QRect(160, 0, 65, 17);
    QTest::newRow("Label5") << "Label5" << QRect(232, 0, 41, 17);
    QTest::newRow("Picture2") << "Picture2" << QRect(160, 16, 65, 33);
    QTest::newRow("Picture5") << "Picture5" << QRect(232, 16, 41, 33);
    QTest::newRow("Image4") << "Image4" << QRect(275, 0, 64, 64);
    QTest::newRow("Command1") << "Command1" << QRect(160, 72, 177, 17);
    QTest::newRow("Command2") << "Command2" << QRect(160, 88, 177, 17);
    QTest::newRow("Command4") << "Command4" << QRect(160, 104, 177, 17);
    QTest::newRow("Command3") << "Command3" << QRect(160, 120, 177, 17);
    QTest::newRow("Picture1") << "Picture1" << QRect(0, 0, 153, 153);
    QTest::newRow("Picture4") << "Picture4" << QRect(0, 152, 345, 25);
    // Geometry is relative to the parent control, not the window. This one lies in Picture2 at
    // (160, 16), so its left edge is at window x 175 and its top edge at y 15, one pixel above its
    // parent.
    QTest::newRow("targetpic") << "targetpic" << QRect(15, -1, 32, 32);
    QTest::newRow("timebox") << "timebox" << QRect(0, 0, 33, 25);
    QTest::newRow("schip(1)") << "schip(1)" << QRect(0, 0, 17, 17);
    QTest::newRow("schip(11)") << "schip(11)" << QRect(160, 0, 17, 17);
    QTest::newRow("schip(20)") << "schip(20)" << QRect(304, 0, 17, 17);
    QTest::newRow("Image2(0)") << "Image2(0)" << QRect(8, 32, 32, 32);
    QTest::newRow("Image2(8)") << "Image2(8)" << QRect(104, 128, 32, 32);
    QTest::newRow("Image3(1)") << "Image3(1)" << QRect(56, 64, 32, 32);
    QTest::newRow("sushi(4)") << "sushi(4)" << QRect(8, 128, 32, 32);
    // The same rectangle as Image2(8): a resting piece and its cover coincide, so only the
    // stacking order decides which one is seen and clicked.
    QTest::newRow("sushi(5)") << "sushi(5)" << QRect(104, 128, 32, 32);
    QTest::newRow("sushi(7)") << "sushi(7)" << QRect(56, 32, 32, 32);
}

void TestMainForm::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    GameFixture f;
    auto* control = f.mainform().findChild<QWidget*>(name);
    // Stops the row when the name finds nothing, before the null pointer is used below.
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), geometry);
}

void TestMainForm::fitOnScreen_data()
{
    QTest::addColumn<QRect>("screen"); // available area, logical pixels
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("client"); // where the client area's corner goes

    // The wanted corner (152, 201) and the size 344 by 176 put the right edge at 496 and the
    // bottom edge at 377. Those sums decide the "to the pixel" and "one short" rows.
    const QMargins none;
    const QMargins openbox(1, 20, 1, 1);
    QTest::newRow("fits: kept") << QRect(0, 0, 1024, 768) << none << QPoint(152, 201);
    QTest::newRow("fits with its frame: kept")
        << QRect(0, 0, 1024, 768) << openbox << QPoint(152, 201);
    QTest::newRow("fits to the pixel: kept") << QRect(0, 0, 496, 377) << none << QPoint(152, 201);
    QTest::newRow("one short at the right") << QRect(0, 0, 495, 377) << none << QPoint(151, 201);
    QTest::newRow("one short at the bottom") << QRect(0, 0, 496, 376) << none << QPoint(152, 200);
    // The frame adds 1 at the right, so 497 is needed and 496 is there: the window moves left by
    // 1. At the bottom 377 + 1 just fits in 378, so y stays.
    QTest::newRow("frame's right edge one short")
        << QRect(0, 0, 496, 378) << openbox << QPoint(151, 201);
    QTest::newRow("320x240: too narrow, at the left; up to the bottom")
        << QRect(0, 0, 320, 240) << none << QPoint(0, 64);
    // The frame counts on both axes. Across, the window is too wide, so its left frame goes at 0
    // and the client at 1. Down, 240 - 176 - 1 leaves the client at 63.
    QTest::newRow("320x240 framed: the frame on the screen")
        << QRect(0, 0, 320, 240) << openbox << QPoint(1, 63);
    QTest::newRow("1024x768 at scale 3 (341x256)")
        << QRect(0, 0, 341, 256) << none << QPoint(0, 80);
    // When both ends can't fit, the top and left win, so the title bar stays within reach: the
    // client goes just inside the frame's margins of 1 and 20.
    QTest::newRow("too small both ways: top-left on top-left")
        << QRect(0, 0, 200, 100) << openbox << QPoint(1, 20);
    QTest::newRow("exactly the window's size") << QRect(0, 0, 344, 176) << none << QPoint(0, 0);
    QTest::newRow("panel at the top pushes it down")
        << QRect(0, 210, 1024, 558) << none << QPoint(152, 210);
    // Limits count from the screen's own corner, not from 0: x 152 lies left of this screen and
    // becomes 1024, while y 201 already fits.
    QTest::newRow("second screen to the right: pulled onto it")
        << QRect(1024, 0, 800, 600) << none << QPoint(1024, 201);
    QTest::newRow("second screen, too narrow: at its own left edge")
        << QRect(1024, 0, 320, 240) << openbox << QPoint(1025, 63);
}

void TestMainForm::fitOnScreen()
{
    QFETCH(QRect, screen);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, client);
    // The zunpo:: is needed, since inside this class the plain name finds the test slot of the
    // same name and not the free function.
    QCOMPARE(zunpo::fitOnScreen(screen, QSize(344, 176), frame, QPoint(152, 201)), client);
}

void TestMainForm::clickReaches_data()
{
    QTest::addColumn<int>("lane");   // a lane to raise first, 0 for none
    QTest::addColumn<int>("raised"); // by how many pixels
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("reaches");

    QTest::newRow("empty field") << 0 << 0 << QPoint(2, 2) << "Picture1";
    QTest::newRow("top hole above its cover") << 0 << 0 << QPoint(20, 20) << "Image1(0)";
    QTest::newRow("resting piece is behind its cover") << 0 << 0 << QPoint(20, 40) << "Image2(0)";
    QTest::newRow("middle cover") << 0 << 0 << QPoint(70, 90) << "Image2(4)";
    QTest::newRow("bottom cover above the field's edge")
        << 0 << 0 << QPoint(120, 150) << "Image2(8)";
    // The field is 153 high and the plate row starts at 152, so they share row 152, and the plate
    // row has to win there.
    QTest::newRow("plate row in front of the field") << 0 << 0 << QPoint(20, 152) << "schip(2)";
    QTest::newRow("plates overlap, the higher in front") << 0 << 0 << QPoint(16, 160) << "schip(2)";
    // Slots are 17 wide but 16 apart, so neighbours share one column. At x 304 slot 19 (288 to
    // 304) lies in front of slot 20, the reverse of slots 1 and 2 at x 16.
    QTest::newRow("slot 20 behind slot 19") << 0 << 0 << QPoint(304, 160) << "schip(19)";
    QTest::newRow("slot 20") << 0 << 0 << QPoint(310, 160) << "schip(20)";
    QTest::newRow("plate row past the plates") << 0 << 0 << QPoint(330, 170) << "Picture4";
    QTest::newRow("target picture") << 0 << 0 << QPoint(190, 30) << "targetpic";
    QTest::newRow("target box") << 0 << 0 << QPoint(162, 30) << "Picture2";
    // The 16 is the top of Picture5, which holds the time box, so the point is 10 rows down inside
    // it.
    QTest::newRow("time box") << 0 << 0 << QPoint(250, 10 + 16) << "timebox";
    QTest::newRow("START") << 0 << 0 << QPoint(200, 80) << "Command1";
    QTest::newRow("END") << 0 << 0 << QPoint(200, 130) << "Command3";
    QTest::newRow("logo") << 0 << 0 << QPoint(300, 30) << "Image4";

    // Raised by 8, the piece covers rows 24 to 55, but its cover starts at 32. Only rows 24 to 31
    // can be clicked, and this row and the next two test both sides of that edge.
    QTest::newRow("top piece up 8: its top rows") << 9 << 8 << QPoint(20, 24) << "sushi(9)";
    QTest::newRow("top piece up 8: its last row") << 9 << 8 << QPoint(20, 31) << "sushi(9)";
    QTest::newRow("top piece up 8: below is its cover") << 9 << 8 << QPoint(20, 32) << "Image2(0)";
    QTest::newRow("top piece up 32: top edge") << 7 << 32 << QPoint(60, 0) << "sushi(7)";
    QTest::newRow("top piece up 32: over the hole") << 7 << 32 << QPoint(70, 20) << "sushi(7)";
    // The piece spans rows 48 to 79 and the top cover rows 32 to 63. At row 50 the piece has to
    // win: a piece is behind its own row's cover but in front of the cover of the row above.
    QTest::newRow("middle piece up 32 over the top cover")
        << 2 << 32 << QPoint(70, 50) << "sushi(2)";
    QTest::newRow("middle piece up 8") << 3 << 8 << QPoint(120, 75) << "sushi(3)";
    QTest::newRow("bottom piece up 32 over the middle cover")
        << 4 << 32 << QPoint(20, 100) << "sushi(4)";
    QTest::newRow("bottom piece up 32: whole") << 6 << 32 << QPoint(70, 127) << "sushi(6)";
    QTest::newRow("bottom piece up 8") << 5 << 8 << QPoint(120, 121) << "sushi(5)";
}

void TestMainForm::clickReaches()
{
    QFETCH(int, lane);
    QFETCH(int, raised);
    QFETCH(QPoint, point);
    QFETCH(QString, reaches);
    GameFixture f;
    f.showMain();
    if (lane) {
        // One tick more than the steps, since the first only takes the lane from state 0 to 1 at
        // rest. A rise of 32 therefore needs 5 ticks.
        for (int tick = 0; tick < 1 + raised / 8; ++tick)
            f.control().stimer(lane).fire();
        QCOMPARE(f.mainform().sushi(lane)->y(), restLine(lane) - raised);
    }
    QWidget* hit = f.controlAt(point);
    QVERIFY(hit);
    QCOMPARE(hit->objectName(), reaches);
}

void TestMainForm::startRunsItsStepsInOrder()
{
    GameFixture f;
    f.showMain();
    MainForm& w = f.mainform();
    GameControl& c = f.control();
    // Leftovers from an earlier game, a count and a filled plate, so that clearing them can be
    // seen.
    f.state().getcount = 7;
    w.schip(3)->setPicture(w.neta(1)->picture());

    bool checkedPause = false;
    // The hook runs on every pass of the pause, but the checks are wanted just once. A failed
    // check returns only from this lambda, so the flag is set first to avoid repeating the failure
    // on each pass.
    f.duringPump = [&] {
        if (checkedPause)
            return;
        checkedPause = true;
        QCOMPARE(f.sound.played, Cues{Cue::Click});
        QCOMPARE(int(f.state().getcount), 0);
        QVERIFY(w.schip(3)->picture().isNull());
        QVERIFY(!w.command(1)->isEnabled());
        // During the pause only the target timer runs. The lanes, the countdown, the time text and
        // the special cursor come after it, together with the Start cue.
        QVERIFY(c.ttimer().isEnabled());
        QVERIFY(!c.stimer(1).isEnabled());
        QVERIFY(!c.timetimer().isEnabled());
        QVERIFY(w.timebox()->text().isEmpty());
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    };
    QTest::mouseClick(w.command(1), Qt::LeftButton);

    QVERIFY(checkedPause);
    // The click returns only when the pause is over, so from here on the state is that of a
    // running game.
    QCOMPARE(f.pumpPasses, GameControl::PausePasses);
    QCOMPARE(f.sound.played, (Cues{Cue::Click, Cue::Start}));
    for (int lane = 1; lane <= 9; ++lane)
        QVERIFY(c.stimer(lane).isEnabled());
    QVERIFY(c.timetimer().isEnabled());
    QCOMPARE(int(f.state().timeleft), 60);
    QCOMPARE(w.timebox()->text(), QStringLiteral("60"));
    QCOMPARE(w.cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(w.cursor().hotSpot(), QPoint(3, 30));
    QCOMPARE(c.stimer(1).interval(), 300);
    QCOMPARE(c.ttimer().interval(), 3000);
    QCOMPARE(c.timetimer().interval(), 1000);

    // START is disabled for the whole game.
    QTest::mouseClick(w.command(1), Qt::LeftButton);
    QCOMPARE(f.sound.played.size(), 2);
}

void TestMainForm::countdownEndsTheGame()
{
    GameFixture f;
    f.showMain();
    MainForm& w = f.mainform();
    GameControl& c = f.control();
    f.startGame();
    // Three ticks take each lane through the draw to state 3, 16 up, so there are pictures for the
    // end of the game to clear and heights for it to leave alone.
    for (int lane = 1; lane <= 9; ++lane)
        for (int tick = 0; tick < 3; ++tick)
            c.stimer(lane).fire();
    c.ttimer().fire();
    QVERIFY(!w.sushi(1)->picture().isNull());
    QVERIFY(!w.targetpic()->picture().isNull());
    const int target = f.state().target;

    // Fifty-nine ticks take the time from 60 down to 1 with START still disabled. The sixtieth,
    // further down, ends the game.
    for (int second = 59; second >= 1; --second) {
        c.timetimer().fire();
        QCOMPARE(w.timebox()->text(), QString::number(second));
        QVERIFY(!w.command(1)->isEnabled());
    }
    f.sound.clear();
    f.state().getcount = 4;
    bool asked = false;
    // The tick that ends the game doesn't return until the name window has closed, so the handler
    // has to be in place beforehand. The flag proves that the window did open.
    f.onModal(QStringLiteral("nameinform"), [&](QWidget* window) {
        asked = true;
        window->close(); // the close box: the result is lost
    });
    c.timetimer().fire(); // the last second: on a fresh store the hand-off asks for a name
    QVERIFY(asked);

    QCOMPARE(w.timebox()->text(), QString());
    QVERIFY(!c.ttimer().isEnabled());
    QVERIFY(!c.timetimer().isEnabled());
    for (int lane = 1; lane <= 9; ++lane) {
        QVERIFY(!c.stimer(lane).isEnabled());
        QVERIFY(w.sushi(lane)->picture().isNull());
        QCOMPARE(w.sushi(lane)->y(), restLine(lane) - 16); // left where it stopped
    }
    QVERIFY(w.targetpic()->picture().isNull());
    QCOMPARE(int(f.state().target), target); // never reset
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(w.command(1)->isEnabled());
    QCOMPARE(int(f.state().getcount), 5); // raised by the hand-off
    QCOMPARE(f.sound.played, Cues{Cue::Claps});
}

void TestMainForm::nextGameResumesLanesWhereTheyStopped()
{
    GameFixture f;
    f.showMain();
    GameControl& c = f.control();
    f.startGame();
    for (int tick = 0; tick < 4; ++tick)
        c.stimer(2).fire(); // state 4, 24 up
    f.state().timeleft = 1;
    // A score no new count here can beat. Otherwise the name window could open on the next tick,
    // with no handler set to close it.
    f.state().hscore[3] = 1000; // no name entry
    c.timetimer().fire();
    const int kind = f.state().lane[2].kind;
    QVERIFY(kind != 0);

    f.startGame();
    QCOMPARE(int(f.state().lane[2].sstate), 4);
    QCOMPARE(f.mainform().sushi(2)->y(), 80 - 24);
    // The new game keeps the height and state but not the picture. From state 4 it takes seven
    // ticks to pass the top, come to rest and draw again; the one below is only the first, so the
    // lane rises to 32 unseen.
    QVERIFY(f.mainform().sushi(2)->picture().isNull()); // invisible until it draws again
    c.stimer(2).fire();
    QCOMPARE(f.mainform().sushi(2)->y(), 80 - 32);
    QVERIFY(f.mainform().sushi(2)->picture().isNull());
}

void TestMainForm::endDuringPauseEndsEverything()
{
    GameFixture f;
    f.showMain();
    GameControl& c = f.control();
    int passesAtEnd = 0;
    f.duringPump = [&] {
        // Clicks END from inside the pause that START is still running. The count is noted after
        // the click returns, so any further pass would make it differ from the final one.
        if (f.pumpPasses == 100) {
            QTest::mouseClick(f.mainform().command(3), Qt::LeftButton);
            passesAtEnd = f.pumpPasses;
        }
    };
    f.startGame();
    QCOMPARE(f.end.count, 1);
    QCOMPARE(f.pumpPasses, passesAtEnd); // the pause stops at once
    // One click for START and one for END. The Start cue is absent because the steps after the
    // pause are not carried out.
    QCOMPARE(f.sound.played, (Cues{Cue::Click, Cue::Click}));
    QVERIFY(!c.ttimer().isEnabled());
    QVERIFY(!c.timetimer().isEnabled());
    for (int lane = 1; lane <= 9; ++lane)
        QVERIFY(!c.stimer(lane).isEnabled());
    QVERIFY(f.mainform().timebox()->text().isEmpty());
    QCOMPARE(f.mainform().cursor().shape(), Qt::ArrowCursor);
}

void TestMainForm::closeBoxEndsWithoutClick()
{
    GameFixture f;
    f.showMain();
    f.startGame();
    // Drops the cues from starting the game, so that an empty list below means that closing made
    // no sound.
    f.sound.clear();
    f.mainform().close();
    QCOMPARE(f.end.count, 1);
    QVERIFY(f.sound.played.isEmpty());
    QVERIFY(!f.control().timetimer().isEnabled());
    QVERIFY(!f.control().stimer(5).isEnabled());
}

void TestMainForm::windowsOpenDuringPause()
{
    GameFixture f;
    f.showMain();
    bool opened = false;
    f.duringPump = [&] {
        if (f.pumpPasses != 10)
            return;
        // The click on HIGH SCORE blocks until its window closes, so the handler that presses that
        // window's button is set first. Acting on pass 10 alone keeps the window from being opened
        // again on later passes.
        f.onModal(QStringLiteral("highform"), [&](QWidget*) {
            opened = true;
            QTest::mouseClick(f.game().highScores().highform().Command1(), Qt::LeftButton);
        });
        QTest::mouseClick(f.mainform().command(2), Qt::LeftButton);
    };
    f.startGame();
    QVERIFY(opened);
    // Opening a window neither shortens nor restarts the pause. The cues are the clicks on START,
    // on HIGH SCORE and on the window's own button, then Start once the pause has run out.
    QCOMPARE(f.pumpPasses, GameControl::PausePasses);
    QCOMPARE(f.sound.played, (Cues{Cue::Click, Cue::Click, Cue::Click, Cue::Start}));
    QVERIFY(f.control().timetimer().isEnabled());
}

// Records what a notice says each time it is shown, as a screen reader hears it.
class SaidLog : public QObject {
public:
    QStringList said;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            said << static_cast<QWidget*>(watched)->accessibleName();
        return false;
    }
};

// A key as X or Wayland delivers it: its meaning, and the key's place on the
// keyboard as its native scan code (Linux's key number + 8).
static void pressKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode,
                     bool repeat = false)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, QString(), repeat);
    QApplication::sendEvent(to, &press);
}

// Every piece up 8 pixels, all of kind 1, the target 1: any catch counts.
static void raiseAllOfOneKind(GameFixture& f)
{
    for (int lane = 1; lane <= 9; ++lane) {
        for (int tick = 0; tick < 2; ++tick)
            f.control().stimer(lane).fire();
        f.state().lane[lane].kind = 1;
        f.state().lane[lane].picture = netaPic(1);
    }
    f.state().target = 1;
}

// The moc include needs only the class declaration above it, so the slots defined further down
// still belong to the same test run.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"

void TestMainForm::readsAsAWholeAtRest()
{
    GameFixture f;
    f.showMain();
    // Holes, covers, plate slots and the hidden source pictures are left out.
    QStringList want = {
        "Window Zunpo",
        "  StaticText TARGET",
        "  StaticText TIME",
        "  Client ",
        "    Graphic target: none",
        "  Client ",
        "    StaticText TIME none",
        "  Graphic Zunpo logo",
        "  Button START",
        "  Button HIGH SCORE",
        "  Button ABOUT",
        "  Button END",
        "  Client field",
    };
    for (int lane : {9, 7, 8, 1, 2, 3, 4, 6, 5})
        want << QStringLiteral("    Graphic %1, empty").arg(placeName(lane));
    want << "  Client plates: 0 pieces, 0 boxes";
    QCOMPARE(accessibleTree(&f.mainform()), want);
}

// The pieces are renamed once a burst of changes is over.
static void waitForPieceNames(MainForm& w)
{
    QTRY_VERIFY(!w.findChild<QTimer*>(QStringLiteral("pieceNames"))->isActive());
}

void TestMainForm::namesFollowTheGame()
{
    GameFixture f;
    f.showMain();
    MainForm& w = f.mainform();
    GameControl& c = f.control();
    f.startGame();
    QCOMPARE(w.timebox()->accessibleName(), QStringLiteral("TIME 60"));
    c.timetimer().fire();
    QCOMPARE(w.timebox()->accessibleName(), QStringLiteral("TIME 59"));
    for (int tick = 0; tick < 2; ++tick)
        c.ttimer().fire();
    QCOMPARE(w.targetpic()->accessibleName(),
             QStringLiteral("target: ") + kindName(f.state().target));
    // Each lane a different number of ticks: some rising, some at the top, some down again.
    for (int lane = 1; lane <= 9; ++lane)
        for (int tick = 0; tick < lane; ++tick)
            c.stimer(lane).fire();
    waitForPieceNames(w);
    for (int lane = 1; lane <= 9; ++lane) {
        const Lane& l = f.state().lane[lane];
        const QString want = l.picture.isEmpty()
                                 ? QStringLiteral("%1, empty").arg(placeName(lane))
                                 : QStringLiteral("%1, %2, %3")
                                       .arg(placeName(lane), kindName(l.kind),
                                            l.y < restLine(lane) ? "raised" : "down");
        QCOMPARE(w.sushi(lane)->accessibleName(), want);
    }
    QCOMPARE(w.sushi(1)->accessibleName(), QStringLiteral("middle left, empty")); // not yet drawn
    QVERIFY(w.sushi(9)->accessibleName().startsWith(QStringLiteral("top left, ")));
    QVERIFY(w.sushi(5)->accessibleName().endsWith(QStringLiteral(", raised")));
    QVERIFY(w.sushi(9)->accessibleName().endsWith(QStringLiteral(", down")));

    // The end of the game blanks the field, the target and the time, names and all.
    f.state().timeleft = 1;
    f.onModal(QStringLiteral("nameinform"), [](QWidget* window) { window->close(); });
    c.timetimer().fire();
    waitForPieceNames(w);
    QCOMPARE(w.timebox()->accessibleName(), QStringLiteral("TIME none"));
    QCOMPARE(w.targetpic()->accessibleName(), QStringLiteral("target: none"));
    for (int lane = 1; lane <= 9; ++lane)
        QCOMPARE(w.sushi(lane)->accessibleName(), placeName(lane) + QStringLiteral(", empty"));
}

void TestMainForm::noticesSaySparingly()
{
    // A screen reader speaks a notification as it is shown: each new target,
    // the time left at 30, 10 and 5 seconds, and the result; nothing else.
    GameFixture f;
    f.showMain();
    MainForm& w = f.mainform();
    GameControl& c = f.control();
    auto* notice = w.findChild<QWidget*>(QStringLiteral("notice"));
    QVERIFY(notice && notice->isHidden()); // left out while there is nothing to say
    QCOMPARE(QAccessible::queryAccessibleInterface(notice)->role(), QAccessible::Notification);
    SaidLog log;
    notice->installEventFilter(&log);
    f.startGame();
    for (int tick = 0; tick < 2; ++tick)
        c.ttimer().fire();
    QCOMPARE(log.said.size(), 2); // the same kind drawn again is said again
    QCOMPARE(log.said.last(), QStringLiteral("target: ") + kindName(f.state().target));
    QVERIFY(notice->isVisible());
    log.said.clear();
    f.onModal(QStringLiteral("nameinform"), [](QWidget* window) { window->close(); });
    f.state().getcount = 2;
    for (int second = 59; second >= 0; --second)
        c.timetimer().fire();
    QCOMPARE(log.said, (QStringList{"30 seconds left", "10 seconds left", "5 seconds left",
                                    "time up: 2 pieces"}));
    // Pointer clicks pass through it to the field.
    QCOMPARE(f.controlAt(QPoint(0, 0))->objectName(), QStringLiteral("Picture1"));
}

void TestMainForm::keysCatchAtTheirHoles_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<bool>("inGame");
    QTest::addColumn<int>("lane"); // caught, 0 for none

    const int keypad = Qt::KeypadModifier;
    // The keypad as the field: 7 8 9 on the top row (lanes 9 7 8), 4 5 6 in the
    // middle (1 2 3), 1 2 3 at the bottom (4 6 5); with Num Lock off the same keys.
    const int digits[] = {Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_4, Qt::Key_5,
                          Qt::Key_6, Qt::Key_1, Qt::Key_2, Qt::Key_3};
    const int unlocked[] = {Qt::Key_Home, Qt::Key_Up,    Qt::Key_PageUp,
                            Qt::Key_Left, Qt::Key_Clear, Qt::Key_Right,
                            Qt::Key_End,  Qt::Key_Down,  Qt::Key_PageDown};
    const char* letters[] = {"Q", "W", "E", "A", "S", "D", "Z", "X", "C"};
    const uint scanCodes[] = {24, 25, 26, 38, 39, 40, 52, 53, 54};
    const int lanes[] = {9, 7, 8, 1, 2, 3, 4, 6, 5};
    for (int i = 0; i < 9; ++i) {
        const QByteArray place = placeName(lanes[i]).toLatin1();
        QTest::addRow("keypad %s: %s", QKeySequence(digits[i]).toString().toLatin1().constData(),
                      place.constData())
            << digits[i] << keypad << 0u << true << lanes[i];
        QTest::addRow("keypad %s, Num Lock off: %s",
                      QKeySequence(unlocked[i]).toString().toLatin1().constData(),
                      place.constData())
            << unlocked[i] << keypad << 0u << true << lanes[i];
        QTest::addRow("%s's key: %s", letters[i], place.constData())
            << int(Qt::Key_A + letters[i][0] - 'A') << 0 << scanCodes[i] << true << lanes[i];
    }
    // By the key's place: AZERTY prints A on Q's key and Q on A's.
    QTest::newRow("AZERTY's A on Q's key: top left") << int(Qt::Key_A) << 0 << 24u << true << 9;
    QTest::newRow("AZERTY's Q on A's key: middle left") << int(Qt::Key_Q) << 0 << 38u << true << 1;
    QTest::newRow("Q with no place known") << int(Qt::Key_Q) << 0 << 0u << true << 0;
    QTest::newRow("7 above the letters") << int(Qt::Key_7) << 0 << 16u << true << 0;
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier) << 24u << true << 0;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << 104u << true << 0;
    QTest::newRow("outside a game: keypad 7") << int(Qt::Key_7) << keypad << 0u << false << 0;
    QTest::newRow("outside a game: Q's key") << int(Qt::Key_Q) << 0 << 24u << false << 0;
}

void TestMainForm::keysCatchAtTheirHoles()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(uint, scanCode);
    QFETCH(bool, inGame);
    QFETCH(int, lane);
    GameFixture f;
    f.showMain();
    if (inGame)
        f.startGame();
    raiseAllOfOneKind(f);
    f.sound.clear();
    // The focus is on a button: the field's keys are taken before it sees them.
    pressKey(f.mainform().command(2), key, Qt::KeyboardModifiers(modifiers), scanCode);
    for (int n = 1; n <= 9; ++n)
        QCOMPARE(f.mainform().sushi(n)->y(), restLine(n) - (n == lane ? 0 : 8));
    QCOMPARE(int(f.state().getcount), lane ? 1 : 0);
    QCOMPARE(f.sound.played, lane ? Cues{Cue::Get} : Cues{});
    QCOMPARE(f.mainform().schip(1)->picture().isNull(), lane == 0);
}

void TestMainForm::heldKeyCatchesOnce()
{
    GameFixture f;
    f.showMain();
    f.startGame();
    raiseAllOfOneKind(f);
    MainForm& w = f.mainform();
    pressKey(&w, Qt::Key_Q, {}, 24); // no button has the focus: the window takes it
    QCOMPARE(int(f.state().getcount), 1);
    raiseAllOfOneKind(f); // top left up again
    pressKey(&w, Qt::Key_Q, {}, 24, true);
    QCOMPARE(int(f.state().getcount), 1);
    QCOMPARE(w.sushi(9)->y(), 32 - 8);
    // A piece at rest is behind its cover, for a key as for a click.
    pressKey(&w, Qt::Key_Z, {}, 52);
    pressKey(&w, Qt::Key_Z, {}, 52);
    QCOMPARE(int(f.state().getcount), 2);
    pressKey(&w, Qt::Key_Q, {}, 24);
    QCOMPARE(int(f.state().getcount), 3);
}

void TestMainForm::namesInJapanese()
{
    // Under a Japanese locale what a screen reader reads is Japanese, the seed's
    // captions and buttons as they stand; under an English one it is English.
    loadTranslation(QLocale(QLocale::Japanese, QLocale::Japan));
    PlateRow plates;
    for (int c = 1; c <= 12; ++c)
        plates.update(c, netaPic(3));
    const QStringList japanese = {pieceName(9, true, netaPic(3)),
                                  pieceName(2, false, netaPic(7)),
                                  pieceName(5, false, Pic::Empty),
                                  targetName(netaPic(1)),
                                  targetName(Pic::Empty),
                                  timeName(QStringLiteral("54")),
                                  timeName(QString()),
                                  plateRowName(plates.pictures()),
                                  timeNotice(10),
                                  resultNotice(12)};
    QStringList tree;
    {
        GameFixture f;
        f.showMain();
        tree = accessibleTree(&f.mainform());
    }
    loadTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(japanese, (QStringList{"左上、まぐろ、出ている", "真ん中、しんこ巻き、引っ込んでいる",
                                    "右下、空", "ねらい：いか", "ねらい：なし", "時間 54",
                                    "時間 なし", "皿：3個、1箱", "残り10秒", "時間切れ：12個"}));
    QVERIFY(tree.contains(QStringLiteral("  StaticText TARGET")));
    QVERIFY(tree.contains(QStringLiteral("  Button HIGH SCORE")));
    QVERIFY(tree.contains(QStringLiteral("    Graphic 左上、空")));
    QVERIFY(tree.contains(QStringLiteral("  Client 皿：0個、0箱")));
    QCOMPARE(pieceName(9, true, netaPic(3)), QStringLiteral("top left, tuna, raised"));
}

void TestMainForm::plateRowSaysWhatItHolds_data()
{
    QTest::addColumn<int>("catches");
    QTest::addColumn<QString>("name");
    QTest::newRow("none") << 0 << "plates: 0 pieces, 0 boxes";
    QTest::newRow("one") << 1 << "plates: 1 piece, 0 boxes";
    QTest::newRow("nine") << 9 << "plates: 9 pieces, 0 boxes";
    // A full ten: the box and the tenth piece beside it.
    QTest::newRow("ten") << 10 << "plates: 1 piece, 1 box";
    // From ten on, the piece that filled the last box is still shown beside it, so the pieces are
    // the catches minus ten per box, plus one: 19 - 10 + 1 = 10. At twenty the second box leaves
    // 1.
    QTest::newRow("nineteen") << 19 << "plates: 10 pieces, 1 box";
    QTest::newRow("twenty") << 20 << "plates: 1 piece, 2 boxes";
    QTest::newRow("a hundred") << 100 << "plates: 1 piece, 10 boxes";
    QTest::newRow("past a hundred the row stays") << 107 << "plates: 1 piece, 10 boxes";
}

void TestMainForm::plateRowSaysWhatItHolds()
{
    QFETCH(int, catches);
    QFETCH(QString, name);
    GameFixture f;
    PlateRow plates;
    // Catches are fed in one by one because each update builds on the row left by the one before.
    // The kind 1 + c % 9 stays within 1 to 9: catch 8 gives 9 and catch 9 gives 1.
    for (int c = 1; c <= catches; ++c)
        plates.update(c, netaPic(1 + c % 9));
    f.mainform().showPlates(plates.pictures());
    QCOMPARE(f.mainform().findChild<QWidget*>(QStringLiteral("Picture4"))->accessibleName(), name);
}
