// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QByteArray>

// system
#include <chrono>
#include <sys/stat.h>

namespace zunpo {

// The lock beside the score file, "FILE.lock" in the store's folder, in the
// form Qt's QLockFile writes (process id, program, host, machine and boot ids,
// one a line), so that this game and copies that save through Qt's settings
// keep out of each other's way. It is held for the length of one save.
//
// It waits for a lock held by a running copy for at most the given time, and
// breaks one that nobody holds any more: a copy that died (its process is gone,
// or the machine restarted since), a lock file left empty by a copy killed as
// it made it, or one older than 30 s that cannot even be opened, in a folder of
// the player's own. It never opens a lock that is not a regular file (a folder,
// a FIFO, a link): such a lock cannot be taken, and the save fails.
class StoreLock {
public:
    StoreLock(int folder, const QByteArray& name, std::chrono::milliseconds patience);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool isLocked() const { return m_fd >= 0; }

private:
    enum class Attempt { Taken, Busy, Impossible };
    Attempt tryTake();
    bool breakIfStale();
    bool removeIfStill(const struct stat& seen);

    int m_folder;
    QByteArray m_name;
    int m_fd = -1;
};

} // namespace zunpo
