// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QByteArray>

// system
#include <chrono>
#include <sys/stat.h>

namespace zunpo {

// The lock beside the score file, "FILE.lock" in the store's folder, held for
// the length of one save. Its content is the form Qt's QLockFile writes
// (process id, program, host, machine and boot ids, one a line), and the copy
// that holds it keeps a flock on it as Qt's lock does, so that this game and
// copies that save through Qt's settings keep out of each other's way.
//
// It waits at most the given time for a lock that another copy holds. A lock
// whose flock is held is never broken, however old: its copy still runs, if
// perhaps stopped (SIGSTOP), and goes on with its save when it is let go on.
// One that nobody holds is left over, and removed, when the process it names
// on this machine is gone (or its number now runs another program), when it
// names none and is a second old (its copy
// was killed as it made it), or when it is older than 30 s; so is one of
// another user's that cannot even be opened, once 30 s old, in a folder of the
// player's own. A lock that is not a regular file (a folder, a FIFO, a link)
// is never opened: it cannot be taken, and the save fails.
class StoreLock {
public:
    StoreLock(int folder, const QByteArray& name, std::chrono::milliseconds patience);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool isLocked() const { return m_fd >= 0; }
    // Why the lock was not taken.
    const QByteArray& why() const { return m_why; }

private:
    bool take();
    bool removeIfLeftOver();
    bool removeIfStill(const struct stat& seen);

    int m_folder;
    QByteArray m_name;
    int m_fd = -1;
    QByteArray m_why;
};

} // namespace zunpo
