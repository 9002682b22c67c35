// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// A whole 60-second game as the player starts it: every timer tick stamped
// against its ideal grid, the game's end against 60.000 s after START's pause,
// the CPU the process spends meanwhile, and how long the pause itself takes;
// beside them the same timers' ticks on a thread that does nothing else.
// Usage: zunpo_bench_rhythm SOUND_DIR

// Zunpo
#include "app/zunpo.h"
#include "bench/benchclock.h"
#include "kit/gametimer.h"
#include "kit/programend.h"
#include "sound/desktopsound.h"

// Qt
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

// system
#include <array>
#include <cmath>
#include <vector>

using namespace zunpo;

namespace {
// One reference timer and the instants of its ticks, stamped on its own thread.
struct Reference {
    explicit Reference(int intervalMs) : timer(intervalMs)
    {
        QObject::connect(
            &timer, &GameTimer::tick, &timer, [this] { ticks.push_back(bench::nowNs()); },
            Qt::DirectConnection);
    }
    GameTimer timer;
    std::vector<std::int64_t> ticks;
};

// Stamps each tick of one of the game's timers as its kernel timer is delivered
// to the game's thread, before any handler of the tick runs: what the game then
// does with the tick (a lane's move, the time box's caption) is work done on
// time, not lateness, while anything that holds the delivery up (another
// timer's handlers, a repaint) is counted.
class DeliveryStamps : public QObject {
public:
    DeliveryStamps(GameTimer& timer, std::vector<std::int64_t>& ticks)
        : QObject(&timer), m_ticks(ticks)
    {
        if (auto* notifier = timer.findChild<QSocketNotifier*>())
            notifier->installEventFilter(this);
        else // no kernel timer: Qt's precise timer, stamped at its tick
            QObject::connect(&timer, &GameTimer::tick, this,
                             [this] { m_ticks.push_back(bench::nowNs()); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::SockAct)
            m_ticks.push_back(bench::nowNs());
        return false;
    }

private:
    std::vector<std::int64_t>& m_ticks;
};

// How far each tick came from its place on the grid that starts at start, in ms.
std::vector<double> deviationsOf(const std::vector<std::int64_t>& ticks, std::int64_t start,
                                 int intervalMs)
{
    std::vector<double> deviation;
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        const double ideal = static_cast<double>(start) +
                             static_cast<double>(intervalMs) * 1e6 * static_cast<double>(k + 1);
        deviation.push_back(std::abs(static_cast<double>(ticks[k]) - ideal) / 1e6);
    }
    return deviation;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString soundDir =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath();
    QTemporaryDir dir;
    const auto sound = makeDesktopSound(soundDir);
    ProgramEnd end;
    Zunpo game(*sound, end, QFile::encodeName(dir.filePath(QStringLiteral("zunpo.conf"))));
    GameControl& control = game.control();
    control.setHandOff([] {}); // no name entry at the end: nobody is there to type

    std::array<std::vector<std::int64_t>, 10> laneTicks;
    std::vector<std::int64_t> countdownTicks, targetTicks;
    for (int lane = 1; lane <= LaneCount; ++lane)
        new DeliveryStamps(control.stimer(lane), laneTicks[lane]);
    new DeliveryStamps(control.timetimer(), countdownTicks);
    new DeliveryStamps(control.ttimer(), targetTicks);

    // The pause ends where the lanes start and the time box first shows 60.
    std::int64_t pressed = 0, pauseEnd = 0, gameEnd = 0, cpuAtPauseEnd = 0, cpuAtEnd = 0;
    QObject::connect(&control, &GameControl::timeboxChanged, [&](const QString& caption) {
        if (pauseEnd == 0 && caption == QLatin1String("60")) {
            pauseEnd = bench::nowNs();
            cpuAtPauseEnd = bench::cpuNs();
        }
    });
    QObject::connect(&control, &GameControl::phaseChanged, [&](GameControl::Phase phase) {
        const bool enabled = phase == GameControl::Phase::Idle;
        if (enabled && pauseEnd != 0 && gameEnd == 0) {
            gameEnd = bench::nowNs();
            cpuAtEnd = bench::cpuNs();
            QTimer::singleShot(200, &app, &QCoreApplication::quit);
        }
    });

    // The references, on a thread of their own with nothing else to do: how late
    // the machine delivers a tick when the game is not in the way. The game's own
    // timer at the lanes' 300 ms and the countdown's 1000 ms, started at the
    // pause's end as the game's are, so each grid's ticks fall on the same
    // instants as the game's. Beside them, on a third thread, Qt's precise QTimer
    // at 300 ms, which shows the millisecond Qt rounds every wait up to.
    QThread referenceThread, qtThread;
    Reference lanesRef(300), countdownRef(1000);
    lanesRef.timer.moveToThread(&referenceThread);
    countdownRef.timer.moveToThread(&referenceThread);
    std::vector<std::int64_t> qtTicks;
    QTimer qtTimer;
    qtTimer.setTimerType(Qt::PreciseTimer);
    qtTimer.setInterval(300);
    qtTimer.moveToThread(&qtThread);
    QObject::connect(
        &qtTimer, &QTimer::timeout, &qtTimer, [&] { qtTicks.push_back(bench::nowNs()); },
        Qt::DirectConnection);
    referenceThread.start();
    qtThread.start();
    std::int64_t referenceStart = 0, qtStart = 0;
    QObject::connect(
        &control, &GameControl::timeboxChanged, &lanesRef.timer,
        [&](const QString& caption) {
            if (referenceStart == 0 && caption == QLatin1String("60")) {
                referenceStart = bench::nowNs();
                lanesRef.timer.setEnabled(true);
                countdownRef.timer.setEnabled(true);
            }
        },
        Qt::QueuedConnection);
    QObject::connect(
        &control, &GameControl::timeboxChanged, &qtTimer,
        [&](const QString& caption) {
            if (qtStart == 0 && caption == QLatin1String("60")) {
                qtStart = bench::nowNs();
                qtTimer.start();
            }
        },
        Qt::QueuedConnection);

    game.mainform().show();
    std::vector<double> pumpOnly;
    QTimer::singleShot(1000, [&] {
        // The pause's passes alone, on this platform with the window up and idle.
        for (int run = 0; run < 5; ++run) {
            const std::int64_t t = bench::nowNs();
            for (int pass = 0; pass < GameControl::PausePasses; ++pass)
                QCoreApplication::processEvents();
            pumpOnly.push_back(static_cast<double>(bench::nowNs() - t) / 1e6);
        }
        pressed = bench::nowNs();
        game.mainform().command(1)->click(); // START: returns when the pause is over
    });
    app.exec();
    // Socket notifiers are switched off only on their own thread.
    QMetaObject::invokeMethod(
        &lanesRef.timer,
        [&] {
            lanesRef.timer.setEnabled(false);
            countdownRef.timer.setEnabled(false);
        },
        Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(&qtTimer, &QTimer::stop, Qt::BlockingQueuedConnection);
    for (QThread* thread : {&referenceThread, &qtThread}) {
        thread->quit();
        thread->wait();
    }
    if (gameEnd == 0) {
        std::printf("error the game did not end\n");
        return 1;
    }

    std::vector<double> laneDeviation;
    for (int lane = 1; lane <= LaneCount; ++lane) {
        const auto deviation = deviationsOf(laneTicks[lane], pauseEnd, 300);
        laneDeviation.insert(laneDeviation.end(), deviation.begin(), deviation.end());
    }
    bench::printSpread("lane_tick_deviation_ms", laneDeviation);
    bench::printSpread("countdown_tick_deviation_ms", deviationsOf(countdownTicks, pauseEnd, 1000));
    bench::printSpread("reference_lane_tick_deviation_ms",
                       deviationsOf(lanesRef.ticks, referenceStart, 300));
    bench::printSpread("reference_countdown_tick_deviation_ms",
                       deviationsOf(countdownRef.ticks, referenceStart, 1000));
    bench::printSpread("reference_qtimer_tick_deviation_ms", deviationsOf(qtTicks, qtStart, 300));
    bench::printValue("lane_ticks", static_cast<double>(laneDeviation.size()));
    bench::printValue("countdown_ticks", static_cast<double>(countdownTicks.size()));
    bench::printValue("game_end_drift_ms", static_cast<double>(gameEnd - pauseEnd) / 1e6 - 60000.0);
    bench::printValue("cpu_fraction_of_core", static_cast<double>(cpuAtEnd - cpuAtPauseEnd) /
                                                  static_cast<double>(gameEnd - pauseEnd));
    bench::printValue("start_pause_ms", static_cast<double>(pauseEnd - pressed) / 1e6);
    bench::printSpread("pause_passes_alone_ms", pumpOnly);
    return 0;
}
