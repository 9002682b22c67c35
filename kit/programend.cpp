// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "kit/programend.h"

// Qt
#include <QApplication>
#include <QWidget>

namespace zunpo {

void ProgramEnd::finish()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    QCoreApplication::quit();
}

} // namespace zunpo
