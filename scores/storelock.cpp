// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "scores/storelock.h"

// Qt
#include <QByteArrayList>
#include <QSysInfo>

// system
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <sys/file.h>
#include <thread>

namespace zunpo {

namespace {
using namespace std::chrono;
using namespace std::chrono_literals;

// How long a save waits for another copy of the game to finish its own.
constexpr auto Patience = 1500ms;
// A lock that names no process yet is being written this very moment; one
// that still names none a second on was left by a copy killed as it made it.
constexpr auto UnnamedAge = 1s;
// A save takes well under a second, so a lock this old that nobody holds is
// left over, whatever it names: a number that another program has since, a
// copy on another machine that died.
constexpr auto StaleAge = 30s;

// The name of the program a process runs, as the lock's second line has it.
QByteArray programOf(pid_t pid)
{
    char path[PATH_MAX];
    const ssize_t n =
        ::readlink(("/proc/" + QByteArray::number(pid) + "/exe").constData(), path, sizeof path);
    const QByteArray program(path, n > 0 ? n : 0);
    return program.mid(program.lastIndexOf('/') + 1);
}

milliseconds ageOf(const struct stat& info)
{
    const auto made = system_clock::time_point(duration_cast<system_clock::duration>(
        seconds(info.st_mtim.tv_sec) + nanoseconds(info.st_mtim.tv_nsec)));
    return abs(duration_cast<milliseconds>(system_clock::now() - made));
}

// Whether a lock that nobody holds, with this content and age, was left over.
// Only a process of this machine can be looked for.
bool leftOver(const QByteArray& content, milliseconds age)
{
    if (age > StaleAge)
        return true;
    const QByteArrayList lines = content.split('\n');
    bool number = false;
    const int pid = lines.first().toInt(&number);
    if (!number || pid <= 0)
        return age > UnnamedAge;
    if (const QByteArray machine = lines.value(2);
        !machine.isEmpty() && machine != QSysInfo::machineHostName().toUtf8())
        return false;
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    // Its number may have gone to another program since.
    const QByteArray named = lines.value(1).mid(lines.value(1).lastIndexOf('/') + 1);
    const QByteArray running = programOf(pid);
    return !named.isEmpty() && !running.isEmpty() && named != running;
}
} // namespace

StoreLock::StoreLock(int folder, const QByteArray& name) : m_folder(folder), m_name(name)
{
    const auto giveUp = steady_clock::now() + Patience;
    while (!take() && m_why.isEmpty()) {
        const bool removed = removeIfLeftOver();
        if (steady_clock::now() >= giveUp && m_why.isEmpty())
            m_why = "another copy of the game held its lock for " +
                    QByteArray::number(double(Patience.count()) / 1000) + " s";
        else if (!removed)
            std::this_thread::sleep_for(20ms);
    }
}

StoreLock::~StoreLock()
{
    struct stat held {};
    if (m_fd.isOpen() && ::fstat(m_fd.get(), &held) == 0)
        removeIfStill(held);
}

bool StoreLock::take()
{
    storefile::Fd fd(::openat(m_folder, m_name.constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.isOpen() && errno != EEXIST)
        m_why = "its lock cannot be made: " + QByteArray(std::strerror(errno));
    if (!fd.isOpen())
        return false;
    ::flock(fd.get(), LOCK_EX | LOCK_NB);
    const pid_t pid = ::getpid();
    const QByteArray content = QByteArray::number(pid) + '\n' + programOf(pid) + '\n' +
                               QSysInfo::machineHostName().toUtf8() + '\n' +
                               QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    if (!storefile::writeAll(fd.get(), content)) {
        m_why = "its lock cannot be written: " + QByteArray(std::strerror(errno));
        ::unlinkat(m_folder, m_name.constData(), 0);
        return false;
    }
    m_fd = std::move(fd);
    return true;
}

bool StoreLock::removeIfStill(const struct stat& seen)
{
    struct stat now {};
    return ::fstatat(m_folder, m_name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           storefile::sameFile(now, seen) && ::unlinkat(m_folder, m_name.constData(), 0) == 0;
}

bool StoreLock::removeIfLeftOver()
{
    struct stat there {};
    if (::fstatat(m_folder, m_name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT; // gone meanwhile: take it at once
    if (!S_ISREG(there.st_mode)) {
        m_why = "its lock is not a regular file";
        return false;
    }
    const storefile::Fd fd(::openat(m_folder, m_name.constData(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!fd.isOpen()) {
        // Another user's (a run as root's) that the player cannot read: in
        // the player's own folder an old one is still the player's to remove.
        return errno == EACCES && ::fstat(m_folder, &opened) == 0 && opened.st_uid == ::geteuid() &&
               ageOf(there) > StaleAge && removeIfStill(there);
    }
    if (::fstat(fd.get(), &opened) != 0 || !storefile::sameFile(opened, there) ||
        ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    char content[512];
    const ssize_t n = ::read(fd.get(), content, sizeof content);
    return leftOver(QByteArray(content, n > 0 ? n : 0), ageOf(opened)) && removeIfStill(opened);
}

} // namespace zunpo
