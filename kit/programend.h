// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

namespace zunpo {

// The end of the program. Once it is ending no window is shown again, however
// the handlers still on the stack unwind. There is one a program (a test makes
// one a game): the windows ask it through programEnding(), so it is handed only
// to game control, which ends it.
class ProgramEnd {
public:
    ProgramEnd() { s_current = this; }
    virtual ~ProgramEnd()
    {
        if (s_current == this)
            s_current = nullptr;
    }
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;

    bool ending() const { return m_ending; }
    static bool programEnding() { return s_current && s_current->m_ending; }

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
    static inline ProgramEnd* s_current = nullptr;
    bool m_ending = false;
};

} // namespace zunpo
