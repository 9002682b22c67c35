// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// Instructions spent on one lane tick, one catch and one plate-row update,
// counted by callgrind: run as
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no zunpo_bench_cost
// Each figure is dumped under its own name, over Repeats operations; only the
// operation itself is collected, not what sets it up.

// Zunpo
#include "app/zunpo.h"
#include "kit/imagecontrol.h"
#include "kit/programend.h"
#include "sound/desktopsound.h"

// Qt
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

// system
#include <cstdio>
#include <valgrind/callgrind.h>

using namespace zunpo;

namespace {
constexpr int Repeats = 200;

// The sound's part that runs in the game's thread: the file lookup in the clip
// cache. What the sink does runs on its own thread and is left out.
class QuietSink : public PcmSink {
public:
    void play(ClipPtr) override {}
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Ticks lane 1 until its piece is up and can be taken.
int raiseAPiece(Zunpo& game)
{
    GameControl& control = game.control();
    const int lane = 1;
    while (game.state().lane[lane].sstate < 2 || game.state().lane[lane].sstate > 6)
        control.stimer(lane).fire();
    game.state().target = static_cast<qint16>(game.state().lane[lane].kind);
    return lane;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString soundDir =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath();
    QTemporaryDir dir;
    DesktopSound sound(soundDir, std::make_unique<QuietSink>(), nullptr);
    ProgramEnd end;
    Zunpo game(sound, end, QFile::encodeName(dir.filePath(QStringLiteral("zunpo.conf"))));
    GameControl& control = game.control();
    MainForm& window = game.mainform();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    for (int i = 0; i < 100; ++i) { // every path once before counting
        control.stimer(1 + i % LaneCount).fire();
        settle();
    }

    CALLGRIND_START_INSTRUMENTATION;

    for (int i = 0; i < Repeats; ++i) {
        CALLGRIND_TOGGLE_COLLECT;
        control.stimer(1 + i % LaneCount).fire();
        CALLGRIND_TOGGLE_COLLECT;
        settle();
    }
    CALLGRIND_DUMP_STATS_AT("lane-tick");

    for (int i = 0; i < Repeats; ++i) {
        CALLGRIND_TOGGLE_COLLECT;
        control.stimer(1 + i % LaneCount).fire();
        settle(); // the repaint of the moved piece
        CALLGRIND_TOGGLE_COLLECT;
    }
    CALLGRIND_DUMP_STATS_AT("lane-tick-with-repaint");

    for (int i = 0; i < Repeats; ++i) {
        game.state().getcount = static_cast<qint16>(i % 99);
        const int lane = raiseAPiece(game);
        settle();
        CALLGRIND_TOGGLE_COLLECT;
        game.game().pieceClicked(lane);
        CALLGRIND_TOGGLE_COLLECT;
        settle();
    }
    CALLGRIND_DUMP_STATS_AT("catch");

    for (int i = 0; i < Repeats; ++i) {
        game.state().getcount = static_cast<qint16>(i % 99);
        const int lane = raiseAPiece(game);
        settle();
        // Its top rows, which stand above its cover.
        const QPoint centre = window.mapFromGlobal(window.sushi(lane)->mapToGlobal(QPoint(16, 3)));
        CALLGRIND_TOGGLE_COLLECT;
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, centre);
        settle(); // the repaint of the piece and the plates
        CALLGRIND_TOGGLE_COLLECT;
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, centre);
        settle();
    }
    CALLGRIND_DUMP_STATS_AT("catch-by-click-with-repaint");

    PlateRow plates;
    for (int i = 0; i < Repeats; ++i) {
        const int c = 1 + i % 100;
        if (c == 1)
            plates.clear();
        CALLGRIND_TOGGLE_COLLECT;
        plates.update(c, netaPic(1 + i % 9));
        CALLGRIND_TOGGLE_COLLECT;
    }
    CALLGRIND_DUMP_STATS_AT("plate-row-update");

    PlateRow::Pictures full;
    full.fill(netaPic(4));
    for (int i = 0; i < Repeats; ++i) {
        full[1] = i % 2 ? Pic::Box : netaPic(4);
        CALLGRIND_TOGGLE_COLLECT;
        window.showPlates(full); // the window shows all 20 plates again
        CALLGRIND_TOGGLE_COLLECT;
        settle();
    }
    CALLGRIND_DUMP_STATS_AT("plate-row-shown");

    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("repeats %d\n", Repeats);
    return 0;
}
