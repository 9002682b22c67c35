// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// A seeded storm of everything a restless player can do at once: clicks anywhere
// on every window that is up, ticks of every running timer at random moments,
// the high-score, name-entry and About windows opened and closed at random, keys
// typed into the name entry, and all of it during START's pause too. After every
// single event the game must still hold together.
//
// The seed is printed; ZUNPO_STORM_SEED=N replays one storm.

// Zunpo
#include "kit/imagecontrol.h"
#include "kit/programend.h"
#include "support/gamefixture.h"

// Qt
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

// system
#include <array>
#include <random>

using namespace zunpo;

namespace {

QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void recordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        g_warnings << message;
    g_previousHandler(type, context, message);
}

const char* const FormNames[] = {"highform", "nameinform", "aboutform"};

// The plate row that the catches of a game give, by the rule players see: up to
// nine plates in the order caught; from ten on, a box for each full ten, then the
// tenth piece of the last full ten, then the pieces caught after it; past a
// hundred the row stays as it was at a hundred.
std::array<Pic, PlateRow::Plates + 1> platesFor(const QList<Pic>& caught)
{
    std::array<Pic, PlateRow::Plates + 1> row{};
    const int c = static_cast<int>(std::min<qsizetype>(caught.size(), 100));
    if (c <= 9) {
        for (int i = 1; i <= c; ++i)
            row[i] = caught[i - 1];
        return row;
    }
    const int tens = c / 10;
    for (int i = 1; i <= tens; ++i)
        row[i] = Pic::Box;
    row[tens + 1] = caught[10 * tens - 1];
    for (int j = 1; j <= c % 10; ++j)
        row[tens + 1 + j] = caught[10 * tens + j - 1];
    return row;
}

// How far above its rest line a piece stands in each lane state, negative up.
constexpr int Offsets[] = {0, 0, -8, -16, -24, -32, -24, -16, -8};

QString describe(Pic pic)
{
    return pic.isBox()     ? QStringLiteral("the box")
           : pic.isEmpty() ? QStringLiteral("nothing")
                           : QStringLiteral("kind %1").arg(pic.kind());
}

class Storm {
public:
    Storm(GameFixture& f, quint64 seed, int events) : m_f(f), m_random(seed), m_events(events)
    {
        m_timers.push_back(&f.control().ttimer());
        m_timers.push_back(&f.control().timetimer());
        for (int lane = 1; lane <= LaneCount; ++lane)
            m_timers.push_back(&f.control().stimer(lane));
        QObject::connect(&f.control(), &GameControl::phaseChanged, &m_context,
                         [this](GameControl::Phase phase) {
                             if (phase == GameControl::Phase::Idle) {
                                 ++m_tally; // the end of a game adds one before it is compared
                                 m_gameOver = true;
                             } else if (phase == GameControl::Phase::Pausing) {
                                 m_tally = 0;
                                 m_caught.clear();
                                 m_gameOver = false;
                                 ++m_games;
                             }
                         });
        // Events during START's pause: now and then a pass of the pump is a storm step.
        f.duringPump = [this] {
            if (!m_finishing && m_done < m_events && m_failure.isEmpty() && chance(1, 1500)) {
                ++m_done;
                act();
                check();
            }
        };
    }

    // Runs the storm to its end; returns the first broken rule, or nothing.
    QString run()
    {
        QEventLoop loop;
        m_loop = &loop;
        next();
        loop.exec();
        return m_failure;
    }

    int games() const { return m_games; }
    int catches() const { return m_catchCount; }
    int modalsShown() const { return m_modalsShown; }
    int deepestGame() const { return m_deepest; }

private:
    bool chance(int in, int of)
    {
        return std::uniform_int_distribution<int>(1, of)(m_random) <= in;
    }
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }

    // The next step is queued before this one acts: an action that opens a modal
    // window blocks here, and the storm goes on inside that window's own loop.
    void next()
    {
        QMetaObject::invokeMethod(
            &m_context, [this] { step(); }, Qt::QueuedConnection);
    }

    void step()
    {
        if (m_finishing) {
            windDown();
            return;
        }
        if (m_done >= m_events || !m_failure.isEmpty()) {
            m_finishing = true;
            next();
            return;
        }
        ++m_done;
        next();
        act();
        check();
    }

    QList<QWidget*> shownForms() const
    {
        QList<QWidget*> forms;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &m_f.mainform())
                forms << w;
        return forms;
    }

    void act()
    {
        const int what = pick(1, 100);
        if (what <= 45)
            clickSomewhere();
        else if (what <= 85)
            tickATimer();
        else if (what <= 92)
            openAWindow();
        else if (what <= 96)
            closeAWindow();
        else
            typeAKey();
    }

    void clickSomewhere()
    {
        QList<QWidget*> windows = shownForms();
        windows << &m_f.mainform();
        QWidget* window = windows[pick(0, static_cast<int>(windows.size()) - 1)];
        QPoint at(pick(0, window->width() - 1), pick(0, window->height() - 1));
        if (window == &m_f.mainform()) {
            if (chance(1, 3)) { // a third of the main window's clicks go at the field,
                at = QPoint(pick(0, 152), pick(0, 152));
            } else if (chance(1, 2)) { // and as many at a piece, where it stands
                const ImageControl* piece = m_f.mainform().sushi(pick(1, LaneCount));
                at = piece->mapTo(&m_f.mainform(), QPoint(pick(0, 31), pick(0, 31)));
            } else if (const int lane = raisedTarget(); lane != 0) {
                // and the rest where a keen player clicks: the top of a piece to take
                const ImageControl* piece = m_f.mainform().sushi(lane);
                at = piece->mapTo(&m_f.mainform(), QPoint(pick(0, 31), pick(0, 7)));
            }
            // END would end the storm; it comes once, at the end.
            if (m_f.mainform().command(3)->geometry().contains(at))
                return;
        }
        clickAt(window, at);
    }

    void clickAt(QWidget* window, QPoint at)
    {
        // What the rules say this click takes: a piece of the target's kind, when
        // no modal window keeps the click from the main window.
        bool catches = false;
        Pic picture = Pic::Empty;
        if (window == &m_f.mainform() && !QApplication::activeModalWidget()) {
            for (int lane = 1; lane <= LaneCount; ++lane) {
                if (m_f.mainform().childAt(at) != m_f.mainform().sushi(lane))
                    continue;
                const Lane& piece = m_f.state().lane[lane];
                catches = piece.kind != 0 && piece.kind == m_f.state().target;
                picture = piece.picture;
            }
        }
        if (catches) {
            ++m_tally;
            ++m_catchCount;
            if (m_gameOver)
                m_caughtAfterGame = true;
            else
                m_caught << picture;
            m_deepest = std::max(m_deepest, static_cast<int>(m_caught.size()));
        }
        QWidget* target = window->childAt(at);
        log(QStringLiteral("click %1 at %2,%3 (%4)")
                .arg(window->objectName())
                .arg(at.x())
                .arg(at.y())
                .arg(target ? target->objectName() : QStringLiteral("-")));
        press(window->windowHandle(), at);
    }

    // A press and release delivered as the window system delivers them. Not
    // QTest::mouseClick, which then runs the event loop once more inside the
    // click: no real click does, and a window closed by the click would still
    // be inside its own loop while the next event arrived.
    void press(QWindow* window, QPoint at)
    {
        m_stamp += 1000; // far apart: never a double click
        const QPointF global = window->mapToGlobal(QPointF(at));
        qt_handleMouseEvent(window, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, {}, m_stamp);
        qt_handleMouseEvent(window, QPointF(at), global, Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, {}, m_stamp + 50);
    }

    // A lane whose piece stands up and is of the target's kind, or 0.
    int raisedTarget()
    {
        for (int lane = 1; lane <= LaneCount; ++lane) {
            const int s = m_f.state().lane[lane].sstate;
            if (s >= 2 && m_f.state().lane[lane].kind == m_f.state().target)
                return lane;
        }
        return 0;
    }

    void tickATimer()
    {
        // A stopped timer never ticks; a running one may tick at any moment.
        GameTimer* timer =
            m_timers[static_cast<std::size_t>(pick(0, static_cast<int>(m_timers.size()) - 1))];
        if (timer->isEnabled()) {
            if (timer == &m_f.control().timetimer() || timer == &m_f.control().ttimer())
                log(timer == &m_f.control().ttimer()
                        ? QStringLiteral("target tick")
                        : QStringLiteral("countdown tick %1").arg(m_f.state().timeleft));
            timer->fire();
        }
    }

    void openAWindow()
    {
        MainForm& main = m_f.mainform();
        const int button = chance(1, 2) ? 2 : 4; // HIGH SCORE or ABOUT
        if (chance(1, 40)) {
            // START, or the countdown's last second, which ends the game.
            const GameControl::Phase phase = m_f.control().phase();
            if (phase == GameControl::Phase::Idle) {
                clickAt(&main, main.command(1)->geometry().center());
            } else if (phase == GameControl::Phase::Playing) {
                m_f.state().timeleft = 1;
                log(QStringLiteral("last second"));
                m_f.control().timetimer().fire();
            }
            return;
        }
        clickAt(&main, main.command(button)->geometry().center());
    }

    void closeAWindow()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (chance(1, 2)) {
            log(QStringLiteral("close box of ") + modal->objectName());
            modal->close(); // the close box
            return;
        }
        if (auto* ok = modal->findChild<QPushButton*>(); ok && ok->isEnabled())
            clickAt(modal, ok->geometry().center());
    }

    void typeAKey()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("nameinform"))
            return;
        auto* text = modal->findChild<QLineEdit*>();
        if (chance(1, 5))
            QTest::keyClick(text, Qt::Key_Backspace);
        else
            QTest::keyClick(text, static_cast<char>('a' + pick(0, 25)));
    }

    // Every modal window is closed, innermost first; then the outermost loop ends.
    void windDown()
    {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->hide();
            next();
            return;
        }
        m_loop->quit();
    }

    // The last events, for the report of a broken rule.
    void log(const QString& event)
    {
        QStringList modals;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &m_f.mainform())
                modals << w->objectName();
        m_recent << QStringLiteral("%1 [%2 up; phase %3]")
                        .arg(event, modals.join(QLatin1Char(',')))
                        .arg(int(m_f.control().phase()));
        if (m_recent.size() > 12)
            m_recent.removeFirst();
    }

    void fail(const QString& what)
    {
        if (m_failure.isEmpty())
            m_failure = QStringLiteral("after event %1: %2; the last events: %3")
                            .arg(m_done)
                            .arg(what, m_recent.join(QStringLiteral("; ")));
    }

    void check()
    {
        const GameState& state = m_f.state();
        for (int lane = 1; lane <= LaneCount; ++lane) {
            const int s = state.lane[lane].sstate;
            if (s < 0 || s > 8)
                return fail(QStringLiteral("lane %1 in state %2").arg(lane).arg(s));
            const int top = restLine(lane) + Offsets[s];
            if (state.lane[lane].y != top || m_f.mainform().sushi(lane)->y() != top)
                return fail(
                    QStringLiteral("lane %1 in state %2 has its piece at %3 (shown at %4), not %5")
                        .arg(lane)
                        .arg(s)
                        .arg(state.lane[lane].y)
                        .arg(m_f.mainform().sushi(lane)->y())
                        .arg(top));
        }
        const bool idle = m_f.control().phase() == GameControl::Phase::Idle;
        if (m_f.mainform().command(1)->isEnabled() != idle)
            return fail(QStringLiteral("START is %1 in phase %2")
                            .arg(idle ? "disabled" : "enabled")
                            .arg(int(m_f.control().phase())));
        if (state.getcount != m_tally)
            return fail(QStringLiteral("tally %1 where the catches make %2")
                            .arg(state.getcount)
                            .arg(m_tally));
        if (!m_caughtAfterGame || !m_gameOver) {
            const auto expected = platesFor(m_caught);
            for (int i = 1; i <= PlateRow::Plates; ++i) {
                const Pic pic = expected[static_cast<std::size_t>(i)];
                const QPixmap& shown = m_f.mainform().schip(i)->picture();
                const QPixmap source = pic.isBox()     ? m_f.mainform().ori()->picture()
                                       : pic.isEmpty() ? QPixmap()
                                                       : m_f.mainform().neta(pic.kind())->picture();
                if (shown.cacheKey() != source.cacheKey() && !(shown.isNull() && source.isNull()))
                    return fail(QStringLiteral("plate %1 after %2 catches shows another picture "
                                               "than %3")
                                    .arg(i)
                                    .arg(m_caught.size())
                                    .arg(describe(pic)));
            }
        }
        // Each window is up at most once, and then it is the one its button would use.
        for (const char* name : FormNames) {
            int shown = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == QLatin1String(name))
                    ++shown;
            if (shown > 1)
                return fail(
                    QStringLiteral("%1 is shown %2 times").arg(QLatin1String(name)).arg(shown));
        }
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal != m_lastModal) {
            m_lastModal = modal;
            if (modal)
                ++m_modalsShown;
        }
        if (!g_warnings.isEmpty())
            return fail(QStringLiteral("Qt warned: ") + g_warnings.join(QStringLiteral(" | ")));
    }

    GameFixture& m_f;
    std::mt19937_64 m_random;
    int m_events;
    int m_done = 0;
    std::vector<GameTimer*> m_timers;
    QObject m_context;
    QEventLoop* m_loop = nullptr;
    bool m_finishing = false;
    QString m_failure;
    QStringList m_recent;
    int m_stamp = 0;

    // What the rules make of the events so far.
    int m_tally = 0;
    QList<Pic> m_caught; // this game's catches, in order
    bool m_gameOver = true;
    bool m_caughtAfterGame = false; // a piece left raised, taken after its game
    int m_games = 0, m_catchCount = 0, m_modalsShown = 0, m_deepest = 0;
    const QWidget* m_lastModal = nullptr;
};

quint64 baseSeed()
{
    bool ok = false;
    const quint64 fromEnvironment = qEnvironmentVariable("ZUNPO_STORM_SEED").toULongLong(&ok);
    return ok ? fromEnvironment : 20261220;
}

} // namespace

class TestStorm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { g_previousHandler = qInstallMessageHandler(recordWarnings); }
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }
    void init() { g_warnings.clear(); }
    void storm_data();
    void storm();
};

void TestStorm::storm_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<QByteArray>("stored"); // the score file the game starts with
    const quint64 base = baseSeed();
    const QByteArray table =
        "[setting]\npname1=A\npscore1=30\npname2=B\npscore2=12\npname3=C\npscore3=4\n";
    QTest::newRow("fresh store") << base << QByteArray();
    QTest::newRow("stored table") << base + 1 << table;
    QTest::newRow("fresh store, another seed") << base + 2 << QByteArray();
    QTest::newRow("stored table, another seed") << base + 3 << table;
}

void TestStorm::storm()
{
    QFETCH(quint64, seed);
    QFETCH(QByteArray, stored);
    qInfo("storm seed %llu", static_cast<unsigned long long>(seed));
    GameFixture f;
    if (!stored.isEmpty()) {
        QFile file(f.scoreFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stored);
        file.close();
        f.game().highScores().intoform();
    }
    f.showMain();
    Storm storm(f, seed, 15000);
    const QString failure = storm.run();
    QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("seed %1, %2").arg(seed).arg(failure)));
    qInfo("%d games, %d catches (at most %d in one game), %d modal windows", storm.games(),
          storm.catches(), storm.deepestGame(), storm.modalsShown());
    // The storm reached what it is meant to shake: several games, a boxed ten.
    QVERIFY(storm.games() > 1);
    QVERIFY(storm.deepestGame() >= 10);
    QVERIFY(storm.modalsShown() > 10);

    // END once the windows are closed: everything stops, and nothing shows again.
    QTest::mouseClick(f.mainform().windowHandle(), Qt::LeftButton, {},
                      f.mainform().command(3)->geometry().center());
    QCOMPARE(f.end.count, 1);
    QVERIFY(!f.control().ttimer().isEnabled());
    QVERIFY(!f.control().timetimer().isEnabled());
    for (int lane = 1; lane <= LaneCount; ++lane)
        QVERIFY(!f.control().stimer(lane).isEnabled());
    f.game().highScores().highScoreClicked();
    f.game().about().aboutClicked();
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(g_warnings.isEmpty());
}

QTEST_MAIN(TestStorm)
#include "tst_storm.moc"
