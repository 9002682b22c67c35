// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "app/commandline.h"

// Qt
#include <QString>

namespace zunpo {

// What decides the window system Qt picks when no -platform is given.
struct PlatformChoice {
    QString qpaPlatform;   // QT_QPA_PLATFORM
    QString sessionType;   // XDG_SESSION_TYPE
    bool waylandDisplay{}; // WAYLAND_DISPLAY is set
    QString display;       // DISPLAY

    static PlatformChoice fromEnvironment();
};

// The platforms Qt tries, in turn, as Qt picks them: -platform, else
// QT_QPA_PLATFORM, else X, after Wayland in a Wayland session ("wayland;xcb").
QString platformsTried(const std::optional<QString>& platformOption, const PlatformChoice& choice);

// How the window system failed to start.
enum class StartFault {
    Refused,  // every platform tried gave up
    NoAnswer, // it was still starting when the wait ran out
};

// How long the window system may take to start.
inline constexpr int startSeconds = 5;

// The one line the game prints for a window system that cannot serve it;
// reason is what the platform itself wrote on standard error, if anything.
QString startProblem(StartFault fault, const CommandLine& line, const PlatformChoice& choice,
                     const QString& reason = {});

// Watch the start of the window system (QApplication's construction), from
// just before it begins until it is up: a display that never answers, or a
// platform that Qt gives up on, gets the one line on standard error and ends
// the process with status 1. Meanwhile what Qt and the libraries below it say
// is held back, and passed on once the window system is up.
void watchWindowSystem(const CommandLine& line);
void windowSystemStarted();

} // namespace zunpo
