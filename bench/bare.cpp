// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// A bare window of the main window's size and place, reporting its first paint
// the way the game does: the yardstick for the game's start-up and memory.

// Zunpo
#include "kit/firstpaint.h"

// Qt
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setGeometry(152, 201, 344, 176);
    zunpo::reportFirstPaint(window);
    window.show();
    return app.exec();
}
