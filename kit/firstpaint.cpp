#include "kit/firstpaint.h"

// Qt
#include <QEvent>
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
} // namespace

void reportFirstPaint(QWidget& window)
{
    if (qEnvironmentVariableIsSet("ZUNPO_REPORT_FIRST_PAINT"))
        window.installEventFilter(new FirstPaintReport(&window));
}

} // namespace zunpo
