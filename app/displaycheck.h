#pragma once

// Zunpo
#include "app/commandline.h"

// Qt
#include <QString>

namespace zunpo {

// What decides the window system Qt picks when no -platform is given.
struct PlatformChoice {
    QString qpaPlatform; // QT_QPA_PLATFORM
    QString sessionType; // XDG_SESSION_TYPE

    static PlatformChoice fromEnvironment();
};

// Whether Qt will run the game on X and on nothing else: -platform or
// QT_QPA_PLATFORM name xcb alone, or neither names a platform and the session
// is no Wayland one (Qt then tries Wayland first and X after it).
bool runsOnXAlone(const std::optional<QString>& platformOption, const PlatformChoice& choice);

// The X connection the check opened, held until Qt has opened its own: an X
// server with no other client resets itself when its last client leaves, and
// Qt's connection would then wait for the reset (some 50 ms on Xvfb).
class HeldDisplay {
public:
    HeldDisplay() = default;
    ~HeldDisplay() { release(); }
    HeldDisplay(const HeldDisplay&) = delete;
    HeldDisplay& operator=(const HeldDisplay&) = delete;

    void hold(void* connection);
    void release();

private:
    void* m_connection = nullptr;
};

// Opens the X display the game would use (-display, else DISPLAY) when the game
// runs on X alone, and leaves it open in held. Returns the one line to print
// when it does not open; an empty string when it opens or another platform was
// chosen, which then reports its own faults.
QString displayProblem(const CommandLine& line, HeldDisplay& held);

} // namespace zunpo
