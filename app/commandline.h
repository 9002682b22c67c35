// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QString>
#include <QStringList>

// system
#include <optional>

namespace zunpo {

// What the command line asks for. It is read before any window system is
// touched, so --help and --version work without a display.
struct CommandLine {
    enum class Action {
        Play,        // start the game
        ShowHelp,    // print text on standard output, exit 0
        ShowVersion, // print text on standard output, exit 0
        Refuse,      // print text (one line) on standard error, exit 2
    };
    Action action = Action::Play;
    QString text;
    int exitStatus = 0;
    // Qt's own -platform and -display, when given; the last one counts, as in Qt.
    std::optional<QString> platform;
    std::optional<QString> display;
};

// Reads the arguments that follow the program's name. The game has --help and
// --version; Qt's own options (-platform NAME, -reverse, -style=NAME ...) are
// let through with their values for QApplication to take; anything else is refused.
CommandLine readCommandLine(const QStringList& arguments);

// The same for main()'s argc and argv.
CommandLine readCommandLine(int argc, const char* const* argv);

QString helpText();

} // namespace zunpo
