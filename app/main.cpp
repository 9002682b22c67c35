#include "app/commandline.h"
#include "app/displaycheck.h"
#include "app/pictures.h"
#include "app/sound/desktopsound.h"
#include "app/zunpo.h"

#include <QApplication>

#include <cstdio>
#include <ctime>

namespace {
// The benchmark's stopwatch: with ZUNPO_REPORT_FIRST_PAINT set, the main window
// prints the monotonic clock once, when it is first painted. Unset, it is never made.
class FirstPaintReport : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-paint %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            watched->removeEventFilter(this);
        }
        return false;
    }
};
} // namespace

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
    if (const QString problem = zunpo::displayProblem(line); !problem.isEmpty()) {
        std::fputs(problem.toLocal8Bit().constData(), stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zunpo"));
    QApplication::setOrganizationName(QStringLiteral("zunpo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.zunpo.Zunpo"));
    QApplication::setWindowIcon(zunpo::pictures::windowIcon());

    const auto sound = zunpo::makeDesktopSound();
    zunpo::Zunpo game(*sound, QCoreApplication::applicationDirPath(),
                      zunpo::ScoreStore::userFilePath());
    if (qEnvironmentVariableIsSet("ZUNPO_REPORT_FIRST_PAINT"))
        game.mainform().installEventFilter(new FirstPaintReport(&game.mainform()));
    game.mainform().show();
    return app.exec();
}
