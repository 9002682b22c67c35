// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "kit/captions.h"

namespace zunpo {

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry,
                  const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Under QLabel's default format, text such as "<b>" could be taken for markup instead of shown
    // as typed.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(geometry);
    label->setFont(font);
    return label;
}

void setColour(QWidget* control, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(role, colour);
    control->setPalette(palette);
    // Without this a child widget leaves its Window colour unpainted.
    if (role == QPalette::Window)
        control->setAutoFillBackground(true);
}

} // namespace zunpo
