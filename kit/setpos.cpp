#include "kit/setpos.h"

// Qt
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

// system
#include <cmath>

namespace zunpo {

namespace {
QMargins marginsOfShown(const QWidget& window)
{
    if (!window.isVisible() || !window.windowHandle())
        return {};
    return window.windowHandle()->frameMargins();
}
} // namespace

QMargins frameMarginsOf(const QWidget& window)
{
    if (window.isVisible())
        return marginsOfShown(window);
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        const QMargins margins = marginsOfShown(*other);
        if (!margins.isNull())
            return margins;
    }
    return {};
}

QMargins centreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    const QMargins margins = frameMarginsOf(window);
    const double outerWidth = window.width() + margins.left() + margins.right();
    const double outerHeight = window.height() + margins.top() + margins.bottom();
    const double left = area.width() / 2.0 - outerWidth / 2.0;
    const double top = area.height() / 2.0 - outerHeight / 2.0;
    // move() places the outer frame of a top-level window.
    window.move(area.left() + static_cast<int>(std::lround(left)),
                area.top() + static_cast<int>(std::lround(top)));
    return margins;
}

} // namespace zunpo
