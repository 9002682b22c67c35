// Zunpo
#include "app/zunpo.h"
#include "kit/firstpaint.h"
#include "kit/pictures.h"
#include "kit/programend.h"
#include "scores/scorestore.h"
#include "sound/desktopsound.h"

// Qt
#include <QApplication>

int main(int argc, char* argv[])
{
    // The game places its windows itself, which Wayland does not allow: where
    // XWayland is there and the player chose no platform, run on it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zunpo"));
    QApplication::setOrganizationName(QStringLiteral("zunpo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.zunpo.Zunpo"));
    QApplication::setWindowIcon(zunpo::pictures::windowIcon());

    const auto sounds = zunpo::makeDesktopSound();
    zunpo::ProgramEnd end;
    zunpo::Zunpo game(*sounds, end, zunpo::ScoreStore::userFilePath());
    zunpo::reportFirstPaint(game.mainform());
    game.mainform().show();
    return app.exec();
}
