/*
 * Passes a precise QTimer's timeouts on as ticks.
 */
#include "gametimer.h"

namespace zunpo {

GameTimer::GameTimer(int intervalMs, QObject* parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &GameTimer::tick);
}

void GameTimer::setEnabled(bool enabled)
{
    // Starting a running QTimer restarts its interval, so a repeated enable must return early.
    if (enabled == m_timer.isActive())
        return;
    if (enabled)
        m_timer.start();
    else
        m_timer.stop();
}

} // namespace zunpo
