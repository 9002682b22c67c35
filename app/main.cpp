// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// Zunpo
#include "app/commandline.h"
#include "app/displaycheck.h"
#include "app/xdgpaths.h"
#include "app/zunpo.h"
#include "kit/fonts.h"
#include "kit/identity.h"
#include "kit/programend.h"
#include "rules/translation.h"
#include "sound/desktopsound.h"

// Qt
#include <QApplication>

// system
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Prints the help, the version or a refusal; a text that cannot be written
// (a full disk, a closed pipe) is no success.
int answer(const zunpo::CommandLine& line)
{
    const bool refused = line.action == zunpo::CommandLine::Action::Refuse;
    FILE* out = refused ? stderr : stdout;
    if (std::fputs(line.text.toLocal8Bit().constData(), out) >= 0 && std::fflush(out) == 0)
        return line.exitStatus;
    const int error = errno;
    if (!refused)
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", zunpo::identity::program,
                     std::strerror(error));
    return refused ? line.exitStatus : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // A closed standard error (a launcher's log reader that ended) drops the
    // lines written there instead of ending the game.
    std::signal(SIGPIPE, SIG_IGN);
    // Before any library takes a relative folder as one under the current one.
    zunpo::dropRelativeXdgPaths();

    // The player's language first: --help and the refusals are printed before
    // QApplication exists, from the game's own translator.
    zunpo::loadTranslation();
    // Read before QApplication, so that --help and --version need no display.
    const zunpo::CommandLine line = zunpo::readCommandLine(argc, argv);
    if (line.action != zunpo::CommandLine::Action::Play)
        return answer(line);

    // The game places its windows itself, which Wayland does not allow: where
    // XWayland is there and the player chose no platform, run on it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    std::jthread fontSetUp = zunpo::fonts::readSetUpAside();
    zunpo::watchWindowSystem(line);
    QApplication app(argc, argv);
    fontSetUp.join();
    zunpo::windowSystemStarted();
    const std::jthread fontList = zunpo::fonts::listFamiliesAside();
    QApplication::setApplicationName(QLatin1String(zunpo::identity::program));
    QApplication::setOrganizationName(QLatin1String(zunpo::identity::program));
    QGuiApplication::setDesktopFileName(QLatin1String(zunpo::identity::appId));

    const auto sounds = zunpo::makeDesktopSound(QCoreApplication::applicationDirPath());
    zunpo::ProgramEnd end;
    zunpo::Zunpo game(*sounds, end, zunpo::scoreFilePath());
    game.mainform().show();
    return app.exec();
}
