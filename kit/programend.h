// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

namespace zunpo {

// The end of the program, handed to every window. Once it is ending no window
// is shown again, however the handlers still on the stack unwind.
class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;

    bool ending() const { return m_ending; }

    // Ends the whole program at once: every window closes and Qt's event loop is
    // left. The game's timers are its owner's to stop (game control stops them).
    void end()
    {
        if (m_ending)
            return;
        m_ending = true;
        finish();
    }

protected:
    // Hides every window and leaves Qt's event loop (tests only count it).
    virtual void finish();

private:
    bool m_ending = false;
};

} // namespace zunpo
