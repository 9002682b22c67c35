// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QByteArray>

// system
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// The score file on disk, reached only through descriptors of folders opened
// once: read only when it is a regular file of sane size, and replaced in one
// step by a new file that keeps the old one's owner and mode.
namespace zunpo::storefile {

// A score file beyond this is neither read nor rewritten.
constexpr qsizetype MaxSize = 1024 * 1024;

bool sameFile(const struct stat& a, const struct stat& b);

// Writes all of bytes, whatever a single write() takes; false, with errno set,
// on a full disk or past a file-size limit (SIGXFSZ ignored).
bool writeAll(int fd, const QByteArray& bytes);

// A descriptor, closed with its owner.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(m_fd, other.m_fd); // the other closes what this held
        return *this;
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// A folder reached one name at a time on descriptors, from "from" or "/". why
// says what failed when fd is not open, or why a run as root must not write
// there: every folder on the way must be root's and writable by no one else (a
// shared sticky folder is another user's), every link on the way root's. A
// player's runs follow every link. make makes what is missing, each folder
// opened from the one above it; a run as root makes none where it may not write.
struct Folder {
    Fd fd;
    QByteArray why;
    int error = 0;
};
Folder openFolder(const QByteArray& path, bool make, int from = AT_FDCWD);

// Where the score file name in folder leads, by the link rule: the file itself
// when it is a regular file or nothing (a dangling link or a loop of links
// counts as nothing and is replaced); for a link to a regular file that
// belongs to the link's owner, the file it leads to, so the link stays.
// rootMayNot: why a run as root must not write it (a link that is not root's).
struct Target {
    Fd ownFolder;    // the link's folder, walked from the link itself
    int folder = -1; // ownFolder, or the store's folder
    QByteArray name;
    bool exists = false;
    struct stat info {};
    QByteArray rootMayNot;
};

// nullopt, with why set, for anything else: a FIFO, a device, a folder, a
// socket, someone else's file, or a link to one of them, is left as it is.
std::optional<Target> target(int folder, const QByteArray& name, QByteArray& why);

// The target's bytes (none when it does not exist yet), read up to MaxSize + 1
// bytes at most. forSave opens it for writing too, as a test that the file may
// be changed at all (a read-only file or mount refuses the save). nullopt, with
// why set: unreadable, replaced since target() looked, or beyond MaxSize.
std::optional<QByteArray> read(const Target& target, bool forSave, QByteArray& why);

// Writes bytes into NAME.new beside the target (removing what a killed save
// left there), gives it the old file's owner, group and mode (a new file: the
// umask's), puts it on disk and renames it over the target. False, with the
// target as it was and nothing left behind, with why set, when any step fails.
bool replace(const Target& target, const QByteArray& bytes, QByteArray& why);

} // namespace zunpo::storefile
