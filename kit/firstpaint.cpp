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
class FirstPaintReport : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-paint %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            watched->removeEventFilter(this);
        }
        return false;
    }
};

class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWidget& window, std::function<void()> then)
        : QObject(&window), m_then(std::move(then))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The window is painted before its children, and the whole frame in
            // one pass: queued, then runs once that pass is over.
            QTimer::singleShot(0, this, [this] {
                m_then();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_then;
};
} // namespace

void reportFirstPaint(QWidget& window)
{
    if (qEnvironmentVariableIsSet("ZUNPO_REPORT_FIRST_PAINT"))
        window.installEventFilter(new FirstPaintReport(&window));
}

void afterFirstFrame(QWidget& window, std::function<void()> then)
{
    window.installEventFilter(new AfterFirstFrame(window, std::move(then)));
}

} // namespace zunpo
