// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace zunpo {

// Moves a top-level window so that its outer rectangle, frame included, is
// centred on the screen; with no screen at all it stays where it is. Returns
// the frame margins it reckoned with.
QMargins centreOnScreen(QWidget& window);

// Where a window's client area goes so that its outer rectangle (client size
// plus frame) lies on the screen: at the wanted place where it fits there,
// else moved along each side just far enough; along a side longer than the
// screen, the frame starts at the screen's edge.
QPoint fitOnScreen(const QRect& screen, QSize clientSize, const QMargins& frame,
                   QPoint wantedClient);

// Places a top-level window's client area at a point, or as near it as keeps
// the whole window on its screen's available area (at the point itself while
// there is no screen at all).
void placeOnScreen(QWidget& window, QPoint wantedClient);

} // namespace zunpo
