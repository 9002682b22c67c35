// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The end of a game through the real windows: the name entry, the high-score
// table it leads to, and the About window; how each is loaded, shown and unloaded.

// Zunpo
#include "kit/imagecontrol.h"
#include "support/accessibletree.h"
#include "support/gamefixture.h"

// Qt
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace zunpo;

namespace {
// The store file as it is on disk, not as any reader in this process remembers it.
QByteArray onDisk(const GameFixture& f)
{
    // Opened anew on each call, so it sees what has been written by now. A file that does not
    // exist reads as empty, which is how a test can tell that nothing was created.
    QFile file(f.scoreFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts a table on disk and then has the game read it. A failed QVERIFY here leaves only this
// helper, not the test that called it, though the test is still marked as failed.
void storeTable(GameFixture& f, const QByteArray& ini)
{
    QFile file(f.scoreFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    // Closing flushes the text to disk; intoform() must come after it, or the game could read an
    // unfinished file.
    file.close();
    f.game().highScores().intoform();
}

const QByteArray TenFiveThree =
    "[setting]\npname1=A\npscore1=10\npname2=B\npscore2=5\npname3=C\npscore3=3\n";

// Plays the last second of a game that caught so many pieces.
void endGameWith(GameFixture& f, int catches)
{
    f.startGame();
    // Count and time are set once the game has started, so that starting cannot overwrite them.
    // The game's end adds a bonus of one: 3 here is scored as 4.
    f.state().getcount = static_cast<qint16>(catches);
    f.state().timeleft = 1;
    // Drops the cues of starting the game, so that played afterwards lists only those from its end
    // onwards.
    f.sound.clear();
    // The whole ending runs inside this call, including the name entry and the table if the result
    // qualifies. Handlers for those windows must therefore be registered with onModal() before
    // endGameWith() is called.
    f.control().timetimer().fire();
}

// Reads the labels of the window, not the game's state, so it proves what the player sees. A line
// looks like "A 10"; ranks count from 1.
QStringList shownTable(HighForm& form)
{
    QStringList lines;
    for (int rank = 1; rank <= 3; ++rank)
        lines << form.pname(rank)->text() + QLatin1Char(' ') + form.pscore(rank)->text();
    return lines;
}

bool isCentred(const QWidget& window)
{
    // The frame is measured, title bar included. Half a pixel is allowed because an odd remainder
    // cannot be split evenly: a frame 183 wide on a screen 800 wide belongs at 308.5, so 308 and
    // 309 both pass.
    const QRect outer = window.frameGeometry();
    const QRect screen = window.screen()->geometry();
    return qAbs(outer.left() - (screen.width() - outer.width()) / 2.0) <= 0.5 &&
           qAbs(outer.top() - (screen.height() - outer.height()) / 2.0) <= 0.5;
}
} // namespace

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void startupReadsTableWithoutMakingItsWindow();
    void noWindowOpensOnceTheProgramEnds_data();
    void noWindowOpensOnceTheProgramEnds();
    void qualifyingGameAsksForNameAndShowsTable();
    void gameShortByOneAsksNothing();
    void freshStoreAsksEvenWithoutCatches();
    void closeBoxLosesTheResult();
    void blankNameIsStoredAsTyped();
    void gameEndingUnderOpenTableUpdatesIt();
    void gameEndingUnderAboutRunsOverIt();
    void highScoreButtonAndItsWindow();
    void timersTickUnderModalWindows();
    void aboutWindow();
    void captionsFitTheirLabels();
    void tabGoesInScreenOrder_data();
    void tabGoesInScreenOrder();
    void tabTabSpaceFromStartOpensAbout();
    void focusedButtonShowsItsFrame();
    void labelAlignment_data();
    void labelAlignment();
    void readsAsAWhole_data();
    void readsAsAWhole();
    void nameFieldIsLabelledByItsCaption();
    void highScoreRowCoversItsRow();
    void minimisedModalComesBack_data();
    void minimisedModalComesBack();
};

void TestWindows::startupReadsTableWithoutMakingItsWindow()
{
    // The table goes into the game's state at start-up; the HIGH SCORE window
    // is made only when it is first wanted.
    GameFixture f;
    HighScores& high = f.game().highScores();
    // The names and scores below are taken from the state and not from highform(), which hands out
    // the very window that must not exist yet.
    QVERIFY(!high.isLoaded());
    for (int rank = 1; rank <= 3; ++rank) {
        // A store with no file yields three placeholder rows with score 0.
        QCOMPARE(f.state().hname[rank], QStringLiteral("NOTHING"));
        QCOMPARE(f.state().hscore[rank], qint16(0));
    }
    QVERIFY(onDisk(f).isEmpty()); // reading creates nothing
}

void TestWindows::qualifyingGameAsksForNameAndShowsTable()
{
    GameFixture f;
    f.showMain();
    storeTable(f, TenFiveThree);
    bool asked = false, shown = false;
    // The lambda may capture locals by reference because it runs inside endGameWith(), while they
    // are still alive.
    f.onModal(QStringLiteral("nameinform"), [&](QWidget* window) {
        asked = true;
        auto& entry = static_cast<NameInForm&>(*window);
        QCOMPARE(entry.windowTitle(), QStringLiteral("CONGRATULATION"));
        QCOMPARE(entry.size(), QSize(183, 67));
        QVERIFY(isCentred(entry));
        // The applause has already been played when the name entry opens, and nothing else has.
        QCOMPARE(f.sound.played, Cues{Cue::Claps});
        QLineEdit* text = entry.text1();
        QVERIFY(text->hasFocus());
        QVERIFY(text->text().isEmpty());
        // OK follows the text: disabled while the box is empty, enabled from the first letter, and
        // disabled again once the four letters of Taro are deleted.
        QVERIFY(!entry.command1()->isEnabled());
        QTest::keyClicks(text, QStringLiteral("Taro"));
        QVERIFY(entry.command1()->isEnabled());
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(text, Qt::Key_Backspace);
        QVERIFY(!entry.command1()->isEnabled());
        QTest::keyClicks(text, QStringLiteral("Hanako"));
        // Neither Enter nor Escape does anything here.
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClick(text, Qt::Key_Enter);
        QTest::keyClick(text, Qt::Key_Escape);
        QVERIFY(entry.isVisible());
        // Typing alone stores nothing; the name reaches the disk only through OK.
        QVERIFY(!onDisk(f).contains("Hanako"));

        // Turns null if the name entry is destroyed, so the check below accepts a window that is
        // deleted as well as one that is merely hidden, without touching a dead object.
        QPointer<NameInForm> entryLeft(&entry);
        // Registered before OK is clicked, because the table opens inside that click.
        f.onModal(QStringLiteral("highform"), [&](QWidget* table) {
            shown = true;
            QVERIFY(!f.game().handOff().isLoaded()); // the name entry is gone
            QVERIFY(!entryLeft || !entryLeft->isVisible());
            QCOMPARE(f.sound.played, (Cues{Cue::Claps, Cue::Click}));
            // On disk before the table shows: killing the program now loses nothing.
            QVERIFY(onDisk(f).contains("pname3=Hanako"));
            QVERIFY(onDisk(f).contains("pscore3=4"));
            // Hanako's 4 beats C's 3, so C drops off the table and the two rows above stay put.
            QCOMPARE(shownTable(f.game().highScores().highform()),
                     (QStringList{"A 10", "B 5", "Hanako 4"}));
            QVERIFY(isCentred(*table));
            QTest::mouseClick(f.game().highScores().highform().Command1(), Qt::LeftButton);
        });
        QTest::mouseClick(entry.command1(), Qt::LeftButton);
    });
    endGameWith(f, 3); // 3 catches, 4 with the bonus: beats the third score of 3
    QVERIFY(asked);
    QVERIFY(shown);
    QCOMPARE(f.modalMisses, 0);
    // Applause for the result, a click for OK in the name entry and a click for OK in the table.
    QCOMPARE(f.sound.played, (Cues{Cue::Claps, Cue::Click, Cue::Click}));
    QVERIFY(f.game().highScores().isLoaded()); // OK hides it; it stays loaded
    QVERIFY(!f.game().highScores().highform().isVisible());
    QCOMPARE(f.state().hname[3], QStringLiteral("Hanako"));
}

void TestWindows::gameShortByOneAsksNothing()
{
    GameFixture f;
    f.showMain();
    storeTable(f, TenFiveThree);
    // Taken after the table is stored, so that the comparison at the end shows whether the game
    // wrote anything.
    const QByteArray before = onDisk(f);
    endGameWith(f, 2); // 2 + 1 equals the third score: not enough
    // The bonus is added even when the result does not qualify. A score must be higher than the
    // third, not equal to it.
    QCOMPARE(int(f.state().getcount), 3);
    QVERIFY(f.sound.played.isEmpty());
    QVERIFY(!f.game().handOff().isLoaded());
    QCOMPARE(onDisk(f), before);
}

void TestWindows::freshStoreAsksEvenWithoutCatches()
{
    GameFixture f;
    f.showMain();
    bool asked = false;
    f.onModal(QStringLiteral("nameinform"), [&](QWidget* window) {
        asked = true;
        auto& entry = static_cast<NameInForm&>(*window);
        QTest::keyClicks(entry.text1(), QStringLiteral("Jun"));
        f.onModal(QStringLiteral("highform"), [&](QWidget*) {
            // The bonus alone makes 1, which beats the placeholder's 0. The new row goes in at the
            // top and the placeholders move down.
            QCOMPARE(shownTable(f.game().highScores().highform()),
                     (QStringList{"Jun 1", "NOTHING 0", "NOTHING 0"}));
            f.game().highScores().highform().Command1()->click();
        });
        entry.command1()->click();
    });
    endGameWith(f, 0);
    QVERIFY(asked);
    QCOMPARE(f.modalMisses, 0);
    // Storing one result writes all three ranks, placeholders included, even though the file did
    // not exist before.
    const QByteArray disk = onDisk(f);
    for (const char* line :
         {"pname1=Jun", "pscore1=1", "pname2=NOTHING", "pscore2=0", "pname3=NOTHING", "pscore3=0"})
        QVERIFY2(disk.contains(line), line);
}

void TestWindows::closeBoxLosesTheResult()
{
    GameFixture f;
    f.showMain();
    storeTable(f, TenFiveThree);
    const QByteArray before = onDisk(f);
    f.onModal(QStringLiteral("nameinform"), [&](QWidget* window) {
        QTest::keyClicks(static_cast<NameInForm*>(window)->text1(), QStringLiteral("Gone"));
        // Closing the window takes the place of OK. The result of 20 + 1 would have led the table,
        // yet neither the file nor the window shows it afterwards.
        window->close();
    });
    endGameWith(f, 20);
    QCOMPARE(f.modalMisses, 0);
    QCOMPARE(onDisk(f), before);
    QVERIFY(!f.game().handOff().isLoaded());
    QVERIFY(!f.game().highScores().highform().isVisible());
    // The close box plays no click, unlike OK.
    QCOMPARE(f.sound.played, Cues{Cue::Claps});
    // START can be pressed again, so the game did finish although its result was dropped.
    QVERIFY(f.mainform().command(1)->isEnabled());

    // The next name entry is a fresh copy: empty text, OK disabled.
    f.onModal(QStringLiteral("nameinform"), [&](QWidget* window) {
        auto* entry = static_cast<NameInForm*>(window);
        QVERIFY(entry->text1()->text().isEmpty());
        QVERIFY(!entry->command1()->isEnabled());
        window->close();
    });
    // The table was left as it was, so the same score qualifies a second time and the name entry
    // opens again.
    endGameWith(f, 20);
    QCOMPARE(f.modalMisses, 0);
}

void TestWindows::blankNameIsStoredAsTyped()
{
    GameFixture f;
    f.showMain();
    f.onModal(QStringLiteral("nameinform"), [&](QWidget* window) {
        auto* entry = static_cast<NameInForm*>(window);
        // Spaces count as text: OK is enabled, and the name is stored and shown without trimming.
        QTest::keyClicks(entry->text1(), QStringLiteral("   "));
        QVERIFY(entry->command1()->isEnabled());
        f.onModal(QStringLiteral("highform"),
                  [&](QWidget*) { f.game().highScores().highform().Command1()->click(); });
        entry->command1()->click();
    });
    // 6 + 1 beats the 0 of an empty store, so the blank name lands at rank 1.
    endGameWith(f, 6);
    QCOMPARE(f.modalMisses, 0);
    QCOMPARE(f.state().hname[1], QStringLiteral("   "));
    QCOMPARE(f.game().highScores().highform().pname(1)->text(), QStringLiteral("   "));
}

void TestWindows::gameEndingUnderOpenTableUpdatesIt()
{
    // Showing the open table modally a second time is refused with a warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    GameFixture f;
    f.showMain();
    storeTable(f, TenFiveThree);
    // The ending is set up by hand instead of through endGameWith(), because the last tick has to
    // come while the table is open.
    f.startGame();
    f.state().getcount = 11;
    f.state().timeleft = 1;
    bool updated = false;
    f.onModal(QStringLiteral("highform"), [&](QWidget* table) {
        auto& high = static_cast<HighForm&>(*table);
        QCOMPARE(shownTable(high), (QStringList{"A 10", "B 5", "C 3"}));
        // The name entry opens above the table. No second handler is given for the table, since it
        // is already open and must not be shown modally again.
        f.onModal(QStringLiteral("nameinform"), [&](QWidget* window) {
            auto* entry = static_cast<NameInForm*>(window);
            QTest::keyClicks(entry->text1(), QStringLiteral("Over"));
            entry->command1()->click();
        });
        f.control().timetimer().fire(); // the game ends under the open table
        // The open table shows the new entry at once and stays open until its own OK.
        QVERIFY(high.isVisible());
        // 11 + 1 beats the top score of 10, so every row moves down and C falls off.
        QCOMPARE(shownTable(high), (QStringList{"Over 12", "A 10", "B 5"}));
        QVERIFY(isCentred(high));
        QVERIFY(onDisk(f).contains("pname1=Over"));
        updated = true;
        high.Command1()->click();
    });
    // Cleared after the start of the game, so the list checked below begins with the click of the
    // HIGH SCORE button.
    f.sound.clear();
    // Does not return until the table is closed, so the game's end and the name entry both happen
    // within this one click.
    f.mainform().command(2)->click();
    QVERIFY(updated);
    QCOMPARE(f.modalMisses, 0);
    // In order: the HIGH SCORE button, the applause, OK in the name entry, OK in the table.
    QCOMPARE(f.sound.played, (Cues{Cue::Click, Cue::Claps, Cue::Click, Cue::Click}));
    QVERIFY(!f.game().highScores().highform().isVisible());
}

void TestWindows::gameEndingUnderAboutRunsOverIt()
{
    GameFixture f;
    f.showMain();
    f.startGame();
    f.state().getcount = 2;
    f.state().timeleft = 1;
    bool tableShown = false;
    // Three windows are stacked here: About at the bottom, then the name entry, then the table.
    // They are closed from the top down, and About has to stay visible throughout.
    f.onModal(QStringLiteral("aboutform"), [&](QWidget* about) {
        f.onModal(QStringLiteral("nameinform"), [&](QWidget* window) {
            auto* entry = static_cast<NameInForm*>(window);
            QTest::keyClicks(entry->text1(), QStringLiteral("Mei"));
            f.onModal(QStringLiteral("highform"), [&](QWidget*) {
                tableShown = true;
                QVERIFY(about->isVisible());
                f.game().highScores().highform().Command1()->click();
            });
            entry->command1()->click();
        });
        // Returns only once the name entry and the table are both done with; About is still open
        // after it and needs its own OK.
        f.control().timetimer().fire();
        QVERIFY(about->isVisible());
        f.game().about().aboutform().Command1()->click();
    });
    f.mainform().command(4)->click();
    QVERIFY(tableShown);
    QCOMPARE(f.modalMisses, 0);
    // 2 + 1 beats the empty store's 0, so Mei takes the first rank.
    QCOMPARE(f.state().hname[1], QStringLiteral("Mei"));
}

void TestWindows::highScoreButtonAndItsWindow()
{
    GameFixture f;
    f.showMain();
    storeTable(f, TenFiveThree);
    HighScores& high = f.game().highScores();
    HighForm* first = &high.highform();
    // The mark tells this window from a later one. Comparing pointers would not do, as a new
    // window may be given the address of the deleted one.
    first->setProperty("marker", true);
    f.onModal(QStringLiteral("highform"), [&](QWidget* window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("HIGH SCORE"));
        QCOMPARE(window->size(), QSize(313, 129));
        QVERIFY(isCentred(*window));
        QCOMPARE(shownTable(high.highform()), (QStringList{"A 10", "B 5", "C 3"}));
        // A plain QDialog would close on Escape, and Return could press its default button; this
        // window ignores both.
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(window->isVisible());
        window->close(); // the close box unloads it
    });
    f.mainform().command(2)->click();
    QCOMPARE(f.modalMisses, 0);
    QCOMPARE(f.sound.played, Cues{Cue::Click});
    // The close box unloads the window, whereas OK only hides it.
    QVERIFY(!high.isLoaded());

    // The next use loads a fresh copy that reads the table again.
    storeTable(f, "[setting]\npname1=Z\npscore1=99\n");
    // storeTable() has the game read the table, and that alone loads the window again.
    QVERIFY(high.isLoaded());
    // Without the mark, this has to be a new object and not the old one shown again.
    QVERIFY(!high.highform().property("marker").isValid());
    QCOMPARE(high.highform().pname(1)->text(), QStringLiteral("Z"));
}

void TestWindows::timersTickUnderModalWindows()
{
    GameFixture f;
    f.showMain();
    f.startGame();
    // Read before the window opens; only ticks that arrive while it is open can lower it, since no
    // timer is fired by hand here.
    const int countdownBefore = f.state().timeleft;
    f.onModal(QStringLiteral("highform"), [&](QWidget*) {
        // Real time passes under the open window; the game goes on behind it.
        QTRY_VERIFY_WITH_TIMEOUT(f.state().timeleft < countdownBefore, 3000);
        // Either sign of movement will do: the piece has left its rest line upwards, or its lane
        // has changed state.
        QVERIFY(f.mainform().sushi(1)->y() < restLine(1) || f.state().lane[1].sstate != 0);
        f.game().highScores().highform().Command1()->click();
    });
    f.mainform().command(2)->click();
    QCOMPARE(f.modalMisses, 0);
    QVERIFY(f.state().timeleft < countdownBefore);
}

void TestWindows::aboutWindow()
{
    GameFixture f;
    f.showMain();
    About& about = f.game().about();
    QVERIFY(!about.isLoaded());
    f.onModal(QStringLiteral("aboutform"), [&](QWidget* window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("ABOUT"));
        QCOMPARE(window->size(), QSize(202, 145));
        QVERIFY(isCentred(*window));
        QVERIFY(window->windowIcon().availableSizes().contains(QSize(16, 16)));
        auto* title = window->findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(title->text(), QStringLiteral("Zunpo"));
        QCOMPARE(QFontInfo(title->font()).family(), QStringLiteral("MotoyaLMaru"));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("Label3"))->text(),
                 QStringLiteral("作った人：") + AboutForm::Author);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("Label4"))->text(),
                 QStringLiteral("作った日：2026/12/20"));
        for (const char* name : {"Image1(0)", "Image1(1)"})
            QCOMPARE(window->findChild<ImageControl*>(QLatin1String(name))->picture().toImage(),
                     f.mainform().neta(9)->picture().toImage());
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(window->isVisible());
        about.aboutform().Command1()->click();
    });
    f.mainform().command(4)->click();
    QCOMPARE(f.modalMisses, 0);
    QCOMPARE(f.sound.played, (Cues{Cue::Click, Cue::Click}));
    QVERIFY(about.isLoaded()); // hidden, not unloaded

    f.onModal(QStringLiteral("aboutform"), [&](QWidget* window) { window->close(); });
    f.mainform().command(4)->click();
    QVERIFY(!about.isLoaded());
}

void TestWindows::captionsFitTheirLabels()
{
    GameFixture f;
    // Asking for a form makes it without showing it, so the labels can be measured with no modal
    // handler in place.
    QList<QWidget*> windows = {&f.mainform(), &f.game().highScores().highform(),
                               &f.game().handOff().nameinform(), &f.game().about().aboutform()};
    for (QWidget* window : windows) {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || label->objectName().startsWith(QStringLiteral("pname")))
                continue; // player names are as long as the player makes them
            // Measured in the label's own font. One pixel over is let through: a label 60 wide may
            // hold text of 61 but not of 62.
            const int width = QFontMetrics(label->font()).horizontalAdvance(label->text());
            QVERIFY2(width <= label->width() + 1,
                     qPrintable(QStringLiteral("%1 of %2: \"%3\" needs %4 pixels, has %5")
                                    .arg(label->objectName(), window->objectName(), label->text())
                                    .arg(width)
                                    .arg(label->width())));
        }
    }
}

namespace {
// The control with the focus now, then after each of so many presses of Tab.
QStringList focusWalk(int tabs)
{
    // Gives one name more than the number of presses, the first being the control that had the
    // focus to begin with. If the focus gets lost, the walk ends early with "(none)", so a
    // comparison with the expected list fails instead of a key being sent to a null widget.
    QStringList seen;
    for (int i = 0;; ++i) {
        QWidget* focus = QApplication::focusWidget();
        seen << (focus ? focus->objectName() : QStringLiteral("(none)"));
        // Tested before the key is pressed, so the last control is listed but not left.
        if (i == tabs || !focus)
            return seen;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
}
} // namespace

void TestWindows::tabGoesInScreenOrder_data()
{
    // The walk column holds object names, not captions. It starts at the control focused first and
    // ends where the round closes, so four stops are written as five names.
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("inGame");
    QTest::addColumn<QString>("typed"); // into the name entry's text box first
    QTest::addColumn<QStringList>("walk");

    QTest::newRow("main window: START, HIGH SCORE, ABOUT, END and round")
        << "mainform" << false << ""
        << QStringList{"Command1", "Command2", "Command4", "Command3", "Command1"};
    // START is disabled during a game, so the focus begins at HIGH SCORE and passes from END
    // straight back to it.
    QTest::newRow("main window in a game: START is out of the round")
        << "mainform" << true << "" << QStringList{"Command2", "Command4", "Command3", "Command2"};
    QTest::newRow("high scores: OK alone")
        << "highform" << false << "" << QStringList{"Command1", "Command1"};
    QTest::newRow("name entry, empty: the text box alone (OK is disabled)")
        << "nameinform" << false << "" << QStringList{"Text1", "Text1"};
    QTest::newRow("name entry with a name: text box, then OK")
        << "nameinform" << false << "Kei" << QStringList{"Text1", "command1", "Text1"};
    QTest::newRow("about: OK alone")
        << "aboutform" << false << "" << QStringList{"Command1", "Command1"};
}

void TestWindows::tabGoesInScreenOrder()
{
    QFETCH(QString, window);
    QFETCH(bool, inGame);
    QFETCH(QString, typed);
    QFETCH(QStringList, walk);
    GameFixture f;
    f.showMain();
    f.mainform().activateWindow();
    // Until the window is active there may be no focus widget at all, and the walk would end at
    // once.
    QVERIFY(QTest::qWaitForWindowActive(&f.mainform()));
    if (inGame)
        f.startGame();
    // The list includes the starting control, so five names mean four presses.
    const int tabs = int(walk.size()) - 1;
    // The main window is already open and can be walked directly; the others are walked from
    // inside their modal handler.
    if (window == QLatin1String("mainform")) {
        QCOMPARE(focusWalk(tabs), walk);
        return;
    }
    QStringList seen;
    f.onModal(window, [&](QWidget* shown) {
        // The cast gives null for the other windows, so only the name entry is typed into. An
        // empty string sends no keys and leaves OK disabled.
        if (auto* entry = qobject_cast<NameInForm*>(shown))
            QTest::keyClicks(entry->text1(), typed);
        seen = focusWalk(tabs);
        shown->close();
    });
    // No button leads to the name entry, so a game has to end: 1 + 1 beats the empty store's 0.
    if (window == QLatin1String("nameinform"))
        endGameWith(f, 1);
    else
        f.mainform().command(window == QLatin1String("highform") ? 2 : 4)->click();
    QCOMPARE(f.modalMisses, 0);
    // Compared out here and not in the handler, so that a wrong walk cannot leave the window open.
    QCOMPARE(seen, walk);
}

void TestWindows::tabTabSpaceFromStartOpensAbout()
{
    // Once the keys that ended the program in the middle of a game.
    GameFixture f;
    f.showMain();
    f.mainform().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.mainform()));
    // The key presses below count from START: the first Tab goes to HIGH SCORE, the second to
    // ABOUT, and Space presses it.
    QCOMPARE(QApplication::focusWidget(), f.mainform().command(1));
    bool opened = false;
    f.onModal(QStringLiteral("aboutform"), [&](QWidget* about) {
        opened = true;
        about->close();
    });
    // The focus widget is asked for again before each key, because the previous key has moved it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(opened);
    // The fixture counts requests to end the program; none may have been made.
    QCOMPARE(f.end.count, 0);
}

void TestWindows::focusedButtonShowsItsFrame()
{
    GameFixture f;
    f.showMain();
    f.mainform().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.mainform()));
    QPushButton* high = f.mainform().command(2);
    // Taken while START has the focus, so this is the button without its frame, to be compared
    // with the later picture.
    const QImage before = high->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(high->hasFocus());
    const QImage focused = high->grab().toImage();
    // The dotted frame two pixels in from the edge: every other pixel of its top
    // row darker than the face it is drawn on, clear of the caption.
    auto dots = [](const QImage& shown, const QImage& plain) {
        // Looks along row 2 from x = 4 to 29, which is 26 pixels. With every other one dotted, 13
        // are darker than the plain face by more than 60 grey levels; a solid line would give 26.
        int dark = 0;
        for (int x = 4; x < 30; ++x)
            dark += qGray(shown.pixel(x, 2)) + 60 < qGray(plain.pixel(x, 2));
        return dark;
    };
    QCOMPARE(dots(focused, before), 13);
    // START, which lost the focus, shows none.
    QPushButton* start = f.mainform().command(1);
    QVERIFY(!start->hasFocus());
    // The unfocused picture of HIGH SCORE also serves as the plain face for START, since the strip
    // compared holds no part of either caption.
    QCOMPARE(dots(start->grab().toImage(), before), 0);
}

void TestWindows::labelAlignment_data()
{
    // Alignments travel as int so that the column needs no registered type and a failure prints
    // plain numbers.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("alignment");

    const int plain = int(QLabel().alignment()); // the toolkit's own: left, centred upright
    // Names and scores stand against the right edge, unlike the headings and ranks.
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    QTest::newRow("About title") << "aboutform"
                                 << "Label1" << plain;
    QTest::newRow("About author") << "aboutform"
                                  << "Label3" << plain;
    QTest::newRow("high scores: heading") << "highform"
                                          << "Label5" << plain;
    QTest::newRow("high scores: rank") << "highform"
                                       << "Label1" << plain;
    QTest::newRow("high scores: a name") << "highform"
                                         << "pname(1)" << right;
    QTest::newRow("high scores: a score") << "highform"
                                          << "pscore(3)" << right;
    QTest::newRow("name entry: prompt") << "nameinform"
                                        << "Label1" << plain;
    QTest::newRow("main window: TARGET") << "mainform"
                                         << "Label2" << plain;
    QTest::newRow("main window: time box") << "mainform"
                                           << "timebox" << int(Qt::AlignRight | Qt::AlignTop);
}

void TestWindows::labelAlignment()
{
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(int, alignment);
    GameFixture f;
    // The four forms are made but not shown; alignment can be read without a visible window.
    QWidget* windows[] = {&f.mainform(), &f.game().highScores().highform(),
                          &f.game().handOff().nameinform(), &f.game().about().aboutform()};
    QWidget* owner = nullptr;
    for (QWidget* w : windows)
        if (w->objectName() == window)
            owner = w;
    // A row with a misspelt window name stops here instead of going on with a null owner.
    QVERIFY(owner);
    // Searched for within its own window, because names such as Label1 occur in several of them.
    auto* found = owner->findChild<QLabel*>(label);
    QVERIFY2(found, qPrintable(label));
    QCOMPARE(int(found->alignment()), alignment);
}

void TestWindows::noWindowOpensOnceTheProgramEnds_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("HIGH SCORE") << QStringLiteral("highform");
    QTest::newRow("ABOUT") << QStringLiteral("aboutform");
    QTest::newRow("name entry") << QStringLiteral("nameinform");
}

void TestWindows::noWindowOpensOnceTheProgramEnds()
{
    // A handler still on the stack when END is pressed may go on to open a
    // window: none shows, since no event loop would be left to close it.
    QFETCH(QString, window);
    GameFixture f;
    f.showMain();
    f.mainform().command(3)->click();
    QCOMPARE(f.end.count, 1);
    QStringList shown;
    QTimer closer; // a window that does show is closed again, so that the test ends
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown << modal->objectName();
            modal->close();
        }
    });
    closer.start(0);
    if (window == QStringLiteral("highform")) {
        f.game().highScores().highScoreClicked();
    } else if (window == QStringLiteral("aboutform")) {
        f.game().about().aboutClicked();
    } else {
        f.state().getcount = 99;
        f.game().handOff().handOff();
    }
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char(' '))));
}

// Makes a full QApplication, which the widgets need. The tests defined below this line run too: Qt
// Test goes by the slots declared in the class, not by where their bodies stand.
QTEST_MAIN(TestWindows)
#include "tst_windows.moc"

void TestWindows::readsAsAWhole_data()
{
    // A line of the tree is a role and a name, with two spaces of indent for a child of the
    // window. The rows must match in order and number, so a label that is exposed by mistake fails
    // the test just as a missing one does.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("tree");
    // Each row of the table one line; the captions read as they stand.
    QTest::newRow("highform") << "highform"
                              << QStringList{"Dialog HIGH SCORE",
                                             "  StaticText 名前",
                                             "  StaticText 食った寿司の数",
                                             "  StaticText 1st A さん 10 個",
                                             "  StaticText 2nd B さん 5 個",
                                             "  StaticText 3rd C さん 3 個",
                                             "  Button OK"};
    // The text box carries the prompt as its name, so the same words appear twice: once as the
    // label and once as the field.
    QTest::newRow("nameinform") << "nameinform"
                                << QStringList{"Dialog CONGRATULATION",
                                               "  StaticText ハイスコアだ！ 名前入れてね",
                                               "  EditableText ハイスコアだ！ 名前入れてね",
                                               "  Button OK"};
    // The title and the credits; the shrimps beside the title say nothing.
    QTest::newRow("aboutform") << "aboutform"
                               << QStringList{"Dialog ABOUT", "  StaticText Zunpo",
                                              "  StaticText 作った人：" + AboutForm::Author,
                                              "  StaticText 作った日：" + AboutForm::MadeOn,
                                              "  Button OK"};
}

void TestWindows::readsAsAWhole()
{
    QFETCH(QString, window);
    QFETCH(QStringList, tree);
    GameFixture f;
    // Stored for all three windows, though only the table's rows depend on it.
    storeTable(f, TenFiveThree);
    // The casts give the branches one common type, which the conditional operator needs. Any name
    // other than the first two selects About.
    QWidget* form = window == "highform" ? static_cast<QWidget*>(&f.game().highScores().highform())
                    : window == "nameinform"
                        ? static_cast<QWidget*>(&f.game().handOff().nameinform())
                        : static_cast<QWidget*>(&f.game().about().aboutform());
    // Shown without being modal, so the call returns at once and no handler is needed.
    form->show();
    // The tree is read only once the window is really on screen, as controls that are not yet
    // visible may be reported differently.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(accessibleTree(form), tree);
    form->hide();
}

void TestWindows::nameFieldIsLabelledByItsCaption()
{
    GameFixture f;
    NameInForm& entry = f.game().handOff().nameinform();
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(entry.text1());
    // Asks for the objects that label this field; each entry pairs such an object with the kind of
    // relation. Exactly one is expected, and it has to be the prompt itself, not just a label with
    // the same text.
    const auto labels = field->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->object(), entry.findChild<QLabel*>(QStringLiteral("Label1")));
    // Typing changes the field's text, never its name.
    QTest::keyClicks(entry.text1(), QStringLiteral("Ada"));
    // The name still comes from the caption after typing, while the typed letters appear only as
    // the value.
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("ハイスコアだ！ 名前入れてね"));
    QCOMPARE(field->text(QAccessible::Value), QStringLiteral("Ada"));
}

void TestWindows::highScoreRowCoversItsRow()
{
    // A row reads as one line through its name's label, over the whole row:
    // from its place (x 8) to its 個 (x 305), not the name's column alone.
    GameFixture f;
    HighForm& table = f.game().highScores().highform();
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    for (int rank = 1; rank <= 3; ++rank) {
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(table.pname(rank));
        QCOMPARE(row->rect(), QRect(table.mapToGlobal(QPoint(8, 24 * rank)), QSize(297, 17)));
    }
    table.hide();
}

void TestWindows::minimisedModalComesBack_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("highform") << "highform";
    QTest::newRow("aboutform") << "aboutform";
    QTest::newRow("nameinform") << "nameinform";
}

void TestWindows::minimisedModalComesBack()
{
    QFETCH(QString, window);
    GameFixture f;
    f.showMain();
    bool back = false;
    f.onModal(window, [&](QWidget* modal) {
        // As a window manager minimises it: the window blocks the main window
        // and, minimised, could never be reached again.
        modal->setWindowState(Qt::WindowMinimized);
        // Keeps the event loop running for up to two seconds, so that the window can restore
        // itself; the test does nothing to bring it back.
        QTRY_VERIFY_WITH_TIMEOUT(!modal->isMinimized(), 2000);
        QVERIFY(modal->isVisible());
        // Coming back must not cost the window its modality: it still has to block the main
        // window.
        QCOMPARE(QApplication::activeModalWidget(), modal);
        back = true;
        // Ends the modal call, so that the click or the game's end that opened the window can
        // return.
        modal->close();
    });
    // Two of the windows open from a button. The name entry needs a finished game, and no catches
    // are enough, since the bonus of 1 beats an empty store.
    if (window == "highform")
        f.mainform().command(2)->click();
    else if (window == "aboutform")
        f.mainform().command(4)->click();
    else
        endGameWith(f, 0);
    QCOMPARE(f.modalMisses, 0);
    // A failed check inside the handler leaves only the handler, so this flag shows that it ran
    // through to its end.
    QVERIFY(back);
}
