#pragma once

// Qt
#include <QByteArray>

// system
#include <chrono>

namespace zunpo {

// The lock beside the score file, "FILE.lock", in the form Qt's QLockFile
// writes (process id, program, host, machine and boot ids, one a line), so
// that this game and copies that save through Qt's settings keep out of each
// other's way.
//
// It waits for a lock held by a running copy for at most the given time, and
// breaks one that nobody holds any more: a copy that died (its process is gone,
// or the machine restarted since), or a lock file left empty by a copy killed
// as it made it. It never opens a lock path that is not a regular file (a
// folder, a FIFO, a link): such a lock cannot be taken, and the save fails.
class StoreLock {
public:
    StoreLock(const QByteArray& lockPath, std::chrono::milliseconds patience);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool isLocked() const { return m_fd >= 0; }

private:
    enum class Attempt { Taken, Busy, Impossible };
    Attempt tryTake();
    bool breakIfStale();

    QByteArray m_path;
    int m_fd = -1;
};

} // namespace zunpo
