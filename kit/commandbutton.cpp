// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "kit/commandbutton.h"

// Qt
#include <QPainter>

namespace zunpo {

CommandButton::CommandButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void CommandButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::ButtonText), 0);
    pen.setDashPattern({1.0, 1.0}); // every other pixel
    painter.setPen(pen);
    // Two pixels in from the edge, clear of the bevel and of a 17-pixel button's caption.
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
}

} // namespace zunpo
