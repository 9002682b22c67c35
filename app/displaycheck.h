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
    bool waylandDisplay{}; // WAYLAND_DISPLAY is set, even to nothing
    QString display;       // DISPLAY
};

// The platforms Qt tries, in turn ("wayland;xcb" is Wayland, then X).
QString platformsTried(const std::optional<QString>& platformOption, const PlatformChoice& choice);

// Whether the screen number of an X display name (the 1 of "host:0.1") is one
// that Qt can take; a name that holds none does.
bool screenNumberFits(const QString& display);

// How the window system failed to start.
enum class StartFault {
    Refused,         // every platform tried gave up
    NoAnswer,        // the server said nothing for startSeconds
    NoScreen,        // it started with no screen at all
    NoWaylandPlugin, // a Wayland compositor answers, but Qt has no plugin for it
};

// How long the window system may stay silent while it starts.
inline constexpr int startSeconds = 5;

// The one line the game prints for a window system that cannot serve it;
// reason is what the platform itself wrote on standard error, if anything
// (for NoWaylandPlugin, the compositor's name).
QString startProblem(StartFault fault, const CommandLine& line, const PlatformChoice& choice,
                     const QString& reason = {});

// Watch the start of the window system (QApplication's construction), from
// just before it begins until it is up: an X screen number that Qt cannot
// take, a server that stops answering, or a platform that Qt gives up on gets
// the one line on standard error and ends the process with status 1.
// Meanwhile what Qt and the libraries below it say is held back, and passed
// on once the window system is up; one that came up with no screen gets the
// line too.
void watchWindowSystem(const CommandLine& line);
void windowSystemStarted();

} // namespace zunpo
