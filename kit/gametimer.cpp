// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "kit/gametimer.h"

// Qt
#include <QSocketNotifier>

// system
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace zunpo {

GameTimer::GameTimer(int intervalMs, QObject* parent) : QObject(parent), m_interval(intervalMs)
{
    m_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        m_notifier->setEnabled(false);
        connect(m_notifier, &QSocketNotifier::activated, this, &GameTimer::expired);
    } else {
        m_fallback.setTimerType(Qt::PreciseTimer);
        m_fallback.setInterval(intervalMs);
        connect(&m_fallback, &QTimer::timeout, this, &GameTimer::deliver);
    }
}

GameTimer::~GameTimer()
{
    // Deleted before the descriptor closes, so the notifier never watches a closed or reused
    // number.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void GameTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (m_fd < 0) {
        if (enabled)
            m_fallback.start();
        else
            m_fallback.stop();
        return;
    }
    // Setting the timer also forgets expiries not yet read.
    const timespec period{m_interval / 1000, (m_interval % 1000) * 1000000L};
    const itimerspec setting = enabled ? itimerspec{period, period} : itimerspec{};
    timerfd_settime(m_fd, 0, &setting, nullptr);
    // When a handler enables the timer during its own tick, the notifier stays off until expired()
    // restores it.
    m_notifier->setEnabled(enabled && !m_ticking);
}

void GameTimer::expired()
{
    std::uint64_t expiries = 0;
    if (::read(m_fd, &expiries, sizeof expiries) != sizeof expiries || !m_enabled)
        return;
    // Expiries missed while the game was busy make one tick, as with any timer.
    deliver();
}

void GameTimer::fire()
{
    if (!m_ticking)
        deliver();
}

void GameTimer::deliver()
{
    m_ticking = true;
    if (m_notifier)
        m_notifier->setEnabled(false);
    emit tick();
    m_ticking = false;
    if (m_notifier)
        m_notifier->setEnabled(m_enabled);
}

} // namespace zunpo
