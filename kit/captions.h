// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QColor>
#include <QFont>
#include <QLabel>

namespace zunpo {

// Gives a control one colour of its palette; a background colour is also
// painted (the control fills its own background).
void setColour(QWidget* control, QPalette::ColorRole role, const QColor& colour);

// A caption that shows its text exactly as given, never as markup.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry,
                  const QFont& font);

} // namespace zunpo
