// Zunpo
#include "app/commandline.h"
#include "app/displaycheck.h"
#include "app/identity.h"
#include "app/zunpo.h"
#include "kit/firstpaint.h"
#include "kit/pictures.h"
#include "kit/programend.h"
#include "scores/scorestore.h"
#include "sound/desktopsound.h"

// Qt
#include <QApplication>

// system
#include <cstdio>

int main(int argc, char* argv[])
{
    // Read before QApplication, which needs a display and aborts without one.
    const zunpo::CommandLine line = zunpo::readCommandLine(argc, argv);
    if (line.action != zunpo::CommandLine::Action::Play) {
        std::fputs(line.text.toLocal8Bit().constData(),
                   line.action == zunpo::CommandLine::Action::Refuse ? stderr : stdout);
        return line.exitStatus;
    }

    // The game places its windows itself, which Wayland does not allow: where
    // XWayland is there and the player chose no platform, run on it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    zunpo::HeldDisplay checked;
    if (const QString problem = zunpo::displayProblem(line, checked); !problem.isEmpty()) {
        std::fputs(problem.toLocal8Bit().constData(), stderr);
        return 1;
    }

    QApplication app(argc, argv);
    checked.release(); // Qt has its own connection now
    QApplication::setApplicationName(QLatin1String(zunpo::identity::program));
    QApplication::setOrganizationName(QLatin1String(zunpo::identity::program));
    QGuiApplication::setDesktopFileName(QLatin1String(zunpo::identity::appId));
    QApplication::setWindowIcon(zunpo::pictures::windowIcon());

    const auto sounds = zunpo::makeDesktopSound();
    zunpo::ProgramEnd end;
    zunpo::Zunpo game(*sounds, end, zunpo::ScoreStore::userFilePath());
    zunpo::reportFirstPaint(game.mainform());
    game.mainform().show();
    return app.exec();
}
