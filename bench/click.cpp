// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// From a real click on a matching piece to the repaint of that piece and of the
// plate it lands on, on a real X display: the click goes in through XTest on a
// connection of its own, as a pointer's would.
// Usage: zunpo_bench_click SOUND_DIR [CATCHES]

// Zunpo
#include "app/zunpo.h"
#include "bench/benchclock.h"
#include "kit/imagecontrol.h"
#include "kit/programend.h"
#include "sound/desktopsound.h"

// Qt
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

// system
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <vector>

using namespace zunpo;

namespace {
// Stamps the first paint of each watched control after a click was sent.
class PaintWatch : public QObject {
public:
    std::int64_t clickAt = 0;
    QObject* piece = nullptr;
    QObject* plate = nullptr;
    std::int64_t piecePainted = 0, platePainted = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && clickAt != 0) {
            if (watched == piece && piecePainted == 0)
                piecePainted = bench::nowNs();
            if (watched == plate && platePainted == 0)
                platePainted = bench::nowNs();
        }
        return false;
    }
};
// A plate that catch number c surely changes: its own, or at a full ten the new
// box (the piece's own plate may already show the same kind).
int slotOf(int c)
{
    if (c <= 9)
        return c;
    return c % 10 == 0 ? c / 10 : c - 9 * (c / 10) + 1;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString soundDir =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath();
    const int wanted = argc > 2 ? std::atoi(argv[2]) : 40;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("error no X display\n");
        return 1;
    }
    QTemporaryDir dir;
    const auto sound = makeDesktopSound(soundDir);
    ProgramEnd end;
    Zunpo game(*sound, end, QFile::encodeName(dir.filePath(QStringLiteral("zunpo.conf"))));
    GameControl& control = game.control();
    control.setHandOff([] {});
    MainForm& window = game.mainform();

    PaintWatch watch;
    for (int lane = 1; lane <= LaneCount; ++lane)
        window.sushi(lane)->installEventFilter(&watch);
    for (int slot = 1; slot <= PlateRow::Plates; ++slot)
        window.schip(slot)->installEventFilter(&watch);

    std::vector<double> pieceMs, plateMs, bothMs;
    int caughtBefore = 0;
    // Looks for a piece to take after every lane tick, and once the last click's
    // repaints are in (or it missed), clicks the next one.
    auto tryClick = [&] {
        if (watch.clickAt != 0) {
            const bool caught = game.state().getcount > caughtBefore;
            if (caught && (watch.piecePainted == 0 || watch.platePainted == 0))
                return; // still waiting for the repaints
            if (caught) {
                pieceMs.push_back(static_cast<double>(watch.piecePainted - watch.clickAt) / 1e6);
                plateMs.push_back(static_cast<double>(watch.platePainted - watch.clickAt) / 1e6);
                bothMs.push_back(
                    static_cast<double>(std::max(watch.piecePainted, watch.platePainted) -
                                        watch.clickAt) /
                    1e6);
            } else if (bench::nowNs() - watch.clickAt < 200000000) {
                return; // the click may still be on its way
            }
            watch.clickAt = 0;
        }
        if (static_cast<int>(bothMs.size()) >= wanted) {
            QCoreApplication::quit();
            return;
        }
        for (int lane = 1; lane <= LaneCount; ++lane) {
            const int s = game.state().lane[lane].sstate;
            const Lane& piece = game.state().lane[lane];
            if (s < 3 || s > 6 || piece.kind != game.state().target)
                continue;
            // The piece's top rows, which stand above its cover for a tick or more.
            const QPoint at = window.sushi(lane)->mapToGlobal(QPoint(16, 4));
            caughtBefore = game.state().getcount;
            watch.piece = window.sushi(lane);
            watch.plate = window.schip(slotOf(game.state().getcount + 1));
            watch.piecePainted = watch.platePainted = 0;
            watch.clickAt = bench::nowNs();
            XTestFakeMotionEvent(display, -1, at.x(), at.y(), 0);
            XTestFakeButtonEvent(display, 1, True, 0);
            XTestFakeButtonEvent(display, 1, False, 0);
            XFlush(display);
            return;
        }
    };
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, tryClick);

    window.show();
    QTimer::singleShot(1000, [&] {
        window.command(1)->click();
        poll.start();
    });
    // A game whose plates fill up before enough catches starts again.
    QObject::connect(&control, &GameControl::phaseChanged, [&](GameControl::Phase phase) {
        const bool enabled = phase == GameControl::Phase::Idle;
        if (enabled)
            QTimer::singleShot(100, [&] { window.command(1)->click(); });
    });
    QTimer::singleShot(180000, &app, &QCoreApplication::quit);
    app.exec();
    XCloseDisplay(display);
    bench::printSpread("click_to_piece_repaint_ms", pieceMs);
    bench::printSpread("click_to_plate_repaint_ms", plateMs);
    bench::printSpread("click_to_both_repainted_ms", bothMs);
    return 0;
}
