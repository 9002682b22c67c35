// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace zunpo {

// A timer with an interval and an enabled flag. Enabling starts the interval
// from that moment; the game's rhythm rests on it, so it is always precise:
// its ticks come from a kernel timer (timerfd) on a fixed grid, where Qt's own
// timers round every wait up to a whole millisecond. A tick whose handler is still running (in a
// modal window, say) does not come again until the handler returns.
class GameTimer : public QObject {
    Q_OBJECT
public:
    explicit GameTimer(int intervalMs, QObject* parent = nullptr);
    ~GameTimer() override;

    int interval() const { return m_interval; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // One tick now, enabled or not, and as the timer delivers its own: never
    // while a tick of this timer is still being handled.
    void fire();

signals:
    void tick();

private:
    void expired();
    void deliver();

    int m_interval;
    bool m_enabled = false;
    bool m_ticking = false;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_fallback; // should no kernel timer be had
};

} // namespace zunpo
