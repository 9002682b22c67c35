// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "kit/setpos.h"

// Qt
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

// system
#include <algorithm>
#include <cmath>

namespace zunpo {

namespace {
QMargins marginsOfShown(const QWidget& window)
{
    if (!window.isVisible() || !window.windowHandle())
        return {};
    return window.windowHandle()->frameMargins();
}

// The frame a window manager puts around a window: the window's own once it
// is shown, else that of any window already on the screen.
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

// Always by the client area's place. move() would place the frame, but Qt
// keeps that reading only until the window manager reports a move of its
// own (a drag, say): the next move() then hands the frame's corner over as
// the client's, and the window shows a title bar's height too high.
void putClientAt(QWidget& window, QPoint client)
{
    window.setGeometry(QRect(client, window.size()));
}

// One side: the frame's start, kept where it lies on the screen, else pulled in.
int fitSide(int start, int length, int screenStart, int screenLength)
{
    if (length >= screenLength)
        return screenStart;
    return std::clamp(start, screenStart, screenStart + screenLength - length);
}
} // namespace

QMargins centreOnScreen(QWidget& window)
{
    const QMargins margins = frameMarginsOf(window);
    // Every screen gone (the window system lost its last one): left where it is.
    if (!window.screen())
        return margins;
    const QRect area = window.screen()->geometry();
    const QSize room = area.size() - window.size().grownBy(margins);
    const QPoint outer(area.left() + static_cast<int>(std::lround(room.width() / 2.0)),
                       area.top() + static_cast<int>(std::lround(room.height() / 2.0)));
    putClientAt(window, outer + QPoint(margins.left(), margins.top()));
    return margins;
}

QPoint fitOnScreen(const QRect& screen, QSize clientSize, const QMargins& frame,
                   QPoint wantedClient)
{
    const QSize outer = clientSize.grownBy(frame);
    const int left =
        fitSide(wantedClient.x() - frame.left(), outer.width(), screen.left(), screen.width());
    const int top =
        fitSide(wantedClient.y() - frame.top(), outer.height(), screen.top(), screen.height());
    return {left + frame.left(), top + frame.top()};
}

void placeOnScreen(QWidget& window, QPoint wantedClient)
{
    if (const QScreen* screen = window.screen())
        putClientAt(window, fitOnScreen(screen->availableGeometry(), window.size(),
                                        frameMarginsOf(window), wantedClient));
    else
        putClientAt(window, wantedClient);
}

} // namespace zunpo
