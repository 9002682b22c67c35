#pragma once

#include <QObject>
#include <QTimer>

namespace zunpo {

// A timer with an interval and an enabled flag. Enabling starts the interval
// from that moment; the game's rhythm rests on it, so it is always precise.
class GameTimer : public QObject {
    Q_OBJECT
public:
    explicit GameTimer(int intervalMs, QObject* parent = nullptr);

    int interval() const { return m_timer.interval(); }
    bool isEnabled() const { return m_timer.isActive(); }
    void setEnabled(bool enabled);

    // One tick now, exactly as the timer would deliver it.
    void fire() { emit tick(); }

signals:
    void tick();

private:
    QTimer m_timer;
};

} // namespace zunpo
