// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "kit/firstpaint.h"

// Qt
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zunpo {

namespace {
// Watches the window for its first paint, queues the work then, and goes.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& window, std::function<void()> then)
        : QObject(&window), m_window(window), m_then(std::move(then))
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window is painted before its children, and the whole frame in one
        // pass: queued, the work runs once that pass is over.
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, &m_window, std::move(m_then));
            deleteLater();
        }
        return false;
    }

private:
    QWidget& m_window;
    std::function<void()> m_then;
};
} // namespace

void afterFirstFrame(QWidget& window, std::function<void()> then)
{
    new AfterFirstPaint(window, std::move(then));
}

} // namespace zunpo
