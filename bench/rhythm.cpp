// A whole 60-second game as the player starts it: every timer tick stamped
// against its ideal grid, the game's end against 60.000 s after START's pause,
// the CPU the process spends meanwhile, and how long the pause itself takes.
// Usage: zunpo_bench_rhythm SOUND_DIR

// Zunpo
#include "app/zunpo.h"
#include "bench/benchclock.h"
#include "kit/programend.h"
#include "sound/desktopsound.h"

// Qt
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

// system
#include <array>
#include <cmath>
#include <vector>

using namespace zunpo;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString soundDir =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath();
    QTemporaryDir dir;
    const auto sound = makeDesktopSound(soundDir);
    ProgramEnd end;
    Zunpo game(*sound, end, dir.filePath(QStringLiteral("zunpo.conf")));
    GameControl& control = game.control();
    control.setHandOff([] {}); // no name entry at the end: nobody is there to type

    std::array<std::vector<std::int64_t>, 10> laneTicks;
    std::vector<std::int64_t> countdownTicks, targetTicks;
    for (int lane = 1; lane <= LaneCount; ++lane)
        QObject::connect(&control.stimer(lane), &GameTimer::tick,
                         [&laneTicks, lane] { laneTicks[lane].push_back(bench::nowNs()); });
    QObject::connect(&control.timetimer(), &GameTimer::tick,
                     [&] { countdownTicks.push_back(bench::nowNs()); });
    QObject::connect(&control.ttimer(), &GameTimer::tick,
                     [&] { targetTicks.push_back(bench::nowNs()); });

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

    // The reference: a precise 300 ms timer on a thread of its own, with nothing
    // else to do: how late the machine and Qt deliver a tick when the game is not
    // in the way. It runs beside the game from the pause's end.
    QThread referenceThread;
    std::vector<std::int64_t> referenceTicks;
    std::int64_t referenceStart = 0;
    QTimer referenceTimer;
    referenceTimer.setTimerType(Qt::PreciseTimer);
    referenceTimer.setInterval(300);
    referenceTimer.moveToThread(&referenceThread);
    QObject::connect(
        &referenceTimer, &QTimer::timeout, &referenceTimer,
        [&] { referenceTicks.push_back(bench::nowNs()); }, Qt::DirectConnection);
    referenceThread.start();
    QObject::connect(
        &control, &GameControl::timeboxChanged, &referenceTimer,
        [&](const QString& caption) {
            if (referenceStart == 0 && caption == QLatin1String("60")) {
                referenceStart = bench::nowNs();
                referenceTimer.start();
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
    QMetaObject::invokeMethod(&referenceTimer, &QTimer::stop, Qt::BlockingQueuedConnection);
    referenceThread.quit();
    referenceThread.wait();
    if (gameEnd == 0) {
        std::printf("error the game did not end\n");
        return 1;
    }

    std::vector<double> laneDeviation, countdownDeviation;
    for (int lane = 1; lane <= LaneCount; ++lane) {
        const auto& ticks = laneTicks[lane];
        for (std::size_t k = 0; k < ticks.size(); ++k) {
            const double ideal = static_cast<double>(pauseEnd) + 300e6 * static_cast<double>(k + 1);
            laneDeviation.push_back(std::abs(static_cast<double>(ticks[k]) - ideal) / 1e6);
        }
    }
    for (std::size_t k = 0; k < countdownTicks.size(); ++k) {
        const double ideal = static_cast<double>(pauseEnd) + 1000e6 * static_cast<double>(k + 1);
        countdownDeviation.push_back(std::abs(static_cast<double>(countdownTicks[k]) - ideal) /
                                     1e6);
    }
    std::vector<double> referenceDeviation;
    for (std::size_t k = 0; k < referenceTicks.size(); ++k) {
        const double ideal =
            static_cast<double>(referenceStart) + 300e6 * static_cast<double>(k + 1);
        referenceDeviation.push_back(std::abs(static_cast<double>(referenceTicks[k]) - ideal) /
                                     1e6);
    }
    bench::printSpread("lane_tick_deviation_ms", laneDeviation);
    bench::printSpread("reference_tick_deviation_ms", referenceDeviation);
    bench::printSpread("countdown_tick_deviation_ms", countdownDeviation);
    bench::printValue("lane_ticks", static_cast<double>(laneDeviation.size()));
    bench::printValue("countdown_ticks", static_cast<double>(countdownTicks.size()));
    bench::printValue("game_end_drift_ms", static_cast<double>(gameEnd - pauseEnd) / 1e6 - 60000.0);
    bench::printValue("cpu_fraction_of_core", static_cast<double>(cpuAtEnd - cpuAtPauseEnd) /
                                                  static_cast<double>(gameEnd - pauseEnd));
    bench::printValue("start_pause_ms", static_cast<double>(pauseEnd - pressed) / 1e6);
    bench::printSpread("pause_passes_alone_ms", pumpOnly);
    return 0;
}
