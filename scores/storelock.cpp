// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "scores/storelock.h"

// Qt
#include <QByteArrayList>
#include <QSysInfo>

// system
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zunpo {

namespace {
using namespace std::chrono_literals;

// A lock file whose content has no owner yet is being written this very
// moment; one that stays so for a second was left by a copy killed meanwhile.
constexpr auto OwnerlessAge = 1s;
// Qt's settings break any lock this old, even one naming a running program; a
// save takes well under a second, so this one does too.
constexpr auto StaleAge = 30s;

QByteArray programName(pid_t pid)
{
    char target[4096];
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t n = ::readlink(link.constData(), target, sizeof target);
    if (n <= 0)
        return {};
    const QByteArray path(target, n);
    return path.mid(path.lastIndexOf('/') + 1);
}

std::chrono::milliseconds ageOf(const struct stat& info)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long ms = (now.tv_sec - info.st_mtim.tv_sec) * 1000LL +
                         (now.tv_nsec - info.st_mtim.tv_nsec) / 1000000;
    return std::chrono::milliseconds(ms < 0 ? -ms : ms);
}

// Whether a lock with this content and age belongs to nobody any more.
bool contentIsStale(const QByteArray& content, std::chrono::milliseconds age)
{
    const QByteArrayList lines = content.split('\n');
    bool ok = false;
    const long long pid = lines.value(0).toLongLong(&ok);
    if (!ok || pid <= 0)
        return age > OwnerlessAge;
    const QByteArray host = lines.value(2);
    const QByteArray hostId = lines.value(3);
    const QByteArray bootId = lines.value(4);
    bool sameHost = host.isEmpty() || host == QSysInfo::machineHostName().toUtf8();
    if (const QByteArray ours = QSysInfo::machineUniqueId(); !hostId.isEmpty() && !ours.isEmpty())
        sameHost = hostId == ours;
    if (sameHost) {
        if (!bootId.isEmpty() && bootId != QSysInfo::bootUniqueId())
            return true; // the machine started again since
        if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH)
            return true; // the process is gone
        const QByteArray running = programName(static_cast<pid_t>(pid));
        const QByteArray named = lines.value(1).mid(lines.value(1).lastIndexOf('/') + 1);
        if (!running.isEmpty() && !named.isEmpty() && running != named)
            return true; // its number went to another program
    }
    return age > StaleAge;
}
} // namespace

StoreLock::StoreLock(int folder, const QByteArray& name, std::chrono::milliseconds patience)
    : m_folder(folder), m_name(name)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (tryTake() != Attempt::Busy)
            return;
        const bool broken = breakIfStale();
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        if (!broken)
            std::this_thread::sleep_for(20ms);
    }
}

StoreLock::~StoreLock()
{
    if (m_fd < 0)
        return;
    struct stat held {};
    if (::fstat(m_fd, &held) == 0)
        removeIfStill(held);
    ::close(m_fd);
}

StoreLock::Attempt StoreLock::tryTake()
{
    const int fd = ::openat(m_folder, m_name.constData(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? Attempt::Busy : Attempt::Impossible;
    // As Qt's lock does: no other process breaks a lock while it is held.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const pid_t pid = ::getpid();
    const QByteArray content = QByteArray::number(pid) + '\n' + programName(pid) + '\n' +
                               QSysInfo::machineHostName().toUtf8() + '\n' +
                               QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    if (::write(fd, content.constData(), static_cast<size_t>(content.size())) != content.size()) {
        ::unlinkat(m_folder, m_name.constData(), 0); // a full disk
        ::close(fd);
        return Attempt::Impossible;
    }
    m_fd = fd;
    return Attempt::Taken;
}

bool StoreLock::removeIfStill(const struct stat& seen)
{
    struct stat still {};
    return ::fstatat(m_folder, m_name.constData(), &still, AT_SYMLINK_NOFOLLOW) == 0 &&
           still.st_dev == seen.st_dev && still.st_ino == seen.st_ino &&
           ::unlinkat(m_folder, m_name.constData(), 0) == 0;
}

bool StoreLock::breakIfStale()
{
    struct stat there {};
    if (::fstatat(m_folder, m_name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT; // gone meanwhile: try again at once
    if (!S_ISREG(there.st_mode))
        return false;
    const int fd = ::openat(m_folder, m_name.constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Left by a run as another user (root's, say): its content cannot be
        // read, but in the player's own folder an old one is the player's to remove.
        struct stat folder {};
        return errno == EACCES && ::fstat(m_folder, &folder) == 0 && folder.st_uid == ::geteuid() &&
               ageOf(there) > StaleAge && removeIfStill(there);
    }
    struct stat opened {};
    bool broken = false;
    if (::fstat(fd, &opened) == 0 && opened.st_dev == there.st_dev &&
        opened.st_ino == there.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (contentIsStale(QByteArray(buffer, n > 0 ? n : 0), ageOf(opened)))
            broken = removeIfStill(opened);
    }
    ::close(fd);
    return broken;
}

} // namespace zunpo
