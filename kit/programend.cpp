/*
 * Hides the top-level windows, which also ends modal dialogs' loops, then asks Qt to quit.
 */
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
