/*
 * Keeps one ending flag for the whole process and raises it before hiding the windows, so handlers
 * run by the hiding already see it.
 */
#include "programend.h"

#include <QApplication>
#include <QWidget>

namespace zunpo {

namespace {
bool g_ending = false;
}

bool programEnding()
{
    return g_ending;
}
void setProgramEnding(bool ending)
{
    g_ending = ending;
}

void endProgram()
{
    g_ending = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    QCoreApplication::quit();
}

} // namespace zunpo
