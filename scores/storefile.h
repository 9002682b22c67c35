// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QByteArray>

// system
#include <optional>
#include <sys/stat.h>
#include <utility>

// The score file on disk, reached only through descriptors of folders opened
// once: read only when it is a regular file of sane size, and replaced in one
// step by a new file that keeps the old one's owner and mode.
namespace zunpo::storefile {

// A score file beyond this is neither read nor rewritten.
constexpr qsizetype MaxSize = 1024 * 1024;

// A descriptor, closed with its owner.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept;
    ~Fd();
    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The folder at path, made (with any folder above it that is missing) when
// make is set; each folder made is opened from the one above it, never looked
// up by name again. Run as root, no folder is made in another user's folder.
Fd openFolder(const QByteArray& path, bool make);

// Where the score file name in folder leads, by the link rule: the file itself
// when it is a regular file or nothing (a dangling link or a loop of links
// counts as nothing and is replaced); for a link to a regular file that
// belongs to the link's owner, the file it leads to, so the link stays.
struct Target {
    Fd ownFolder;    // the link's folder, opened from the link itself
    int folder = -1; // ownFolder, or the store's folder
    QByteArray name;
    bool exists = false;
    struct stat info {};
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
// target as it was and nothing left behind, when any step fails.
bool replace(const Target& target, const QByteArray& bytes);

} // namespace zunpo::storefile
