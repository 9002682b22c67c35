// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "kit/firstpaint.h"

// Qt
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

// system
#include <cstdio>
#include <ctime>

namespace zunpo {

namespace {
// Runs its action once, as the window's first paint begins, and goes.
class OnFirstPaint : public QObject {
public:
    OnFirstPaint(QWidget& window, std::function<void()> action)
        : QObject(&window), m_action(std::move(action))
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            m_action();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_action;
};
} // namespace

void reportFirstPaint(QWidget& window)
{
    if (!qEnvironmentVariableIsSet("ZUNPO_REPORT_FIRST_PAINT"))
        return;
    new OnFirstPaint(window, [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-paint %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
    });
}

void afterFirstFrame(QWidget& window, std::function<void()> then)
{
    // The window is painted before its children, and the whole frame in one
    // pass: queued, then runs once that pass is over.
    new OnFirstPaint(window,
                     [&window, then = std::move(then)] { QTimer::singleShot(0, &window, then); });
}

} // namespace zunpo
