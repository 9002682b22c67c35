// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "scores/storefile.h"

namespace zunpo {

// The lock beside the score file, "FILE.lock" in the store's folder, held for
// one save: in the form Qt's QLockFile writes (process id, program, host,
// machine and boot ids, one a line) and under a flock as Qt's lock is, so that
// copies that save through Qt's settings keep out of the game's way.
//
// It waits at most 1.5 s for another copy's lock. One whose flock is
// held is never broken, however old: its copy still runs, if perhaps stopped
// (SIGSTOP), and finishes its save when it goes on. One that nobody holds is
// removed when the process it names on this machine is gone or runs another
// program, when it names none a second on, or when it is older than 30 s; so
// is another user's that cannot be opened, once 30 s old, in the player's own
// folder. A lock that is not a regular file (a folder, a FIFO, a link) is
// never opened, and the save fails at once.
class StoreLock {
public:
    StoreLock(int folder, const QByteArray& name);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool isLocked() const { return m_fd.isOpen(); }
    // Why the lock was not taken.
    const QByteArray& why() const { return m_why; }

private:
    bool take();
    bool removeIfLeftOver();
    bool removeIfStill(const struct stat& seen);

    int m_folder;
    QByteArray m_name;
    storefile::Fd m_fd;
    QByteArray m_why;
};

} // namespace zunpo
