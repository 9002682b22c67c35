// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "scores/storefile.h"

// Qt
#include <QByteArrayList>

// system
#include <cerrno>
#include <climits>
#include <cstring>

namespace zunpo::storefile {

namespace {

// How many links a path may be followed through before they count as a loop.
constexpr int MostLinks = 40;

bool isGone(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

// Reads to the end, however large the file claims to be (files under /proc
// claim 0, and a file may grow meanwhile); false beyond MaxSize or on an error.
bool readAll(int fd, qsizetype sizeHint, QByteArray& out)
{
    out.resize(qBound<qsizetype>(4096, sizeHint + 1, MaxSize + 1));
    qsizetype size = 0;
    for (ssize_t n = 1; n != 0; size += qMax<ssize_t>(n, 0)) {
        if (size == out.size() && size > MaxSize)
            return false;
        if (size == out.size())
            out.resize(qMin<qsizetype>(size * 2, MaxSize + 1));
        n = ::read(fd, out.data() + size, static_cast<size_t>(out.size() - size));
        if (n < 0 && errno != EINTR)
            return false;
    }
    out.truncate(size);
    return true;
}

} // namespace

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype size = bytes.size();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return false; // a full disk, a file-size limit (the game ignores SIGXFSZ)
        data += n;
        size -= n;
    }
    return true;
}

Folder openFolder(const QByteArray& path, bool make, int from)
{
    const bool asRoot = ::geteuid() == 0;
    Folder at{Fd(::openat(from, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), {}, 0};
    QByteArrayList names; // still to go, the next one last
    const auto follow = [&](const QByteArray& way) {
        if (way.startsWith('/'))
            at.fd = Fd(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const QByteArrayList parts = way.split('/');
        for (auto part = parts.crbegin(); part != parts.crend(); ++part)
            if (!part->isEmpty() && *part != ".")
                names << *part;
    };
    const auto failed = [&](const QByteArray& what) {
        const int error = errno;
        return Folder{Fd(), at.why.isEmpty() ? what + std::strerror(error) : at.why, error};
    };
    follow(path);
    for (int links = 0;;) {
        struct stat info {};
        if (!at.fd.isOpen() || ::fstat(at.fd.get(), &info) != 0)
            return failed("cannot be opened: ");
        if (asRoot && at.why.isEmpty() && (info.st_uid != 0 || (info.st_mode & 022) != 0))
            at.why = "is in a folder that another user can change, and the game runs as root";
        if (names.isEmpty())
            return at;
        const QByteArray name = names.takeLast();
        if (::fstatat(at.fd.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !make || !at.why.isEmpty())
                return failed("cannot be opened: ");
            // What root makes only root may change, whatever the umask.
            if (::mkdirat(at.fd.get(), name.constData(), asRoot ? 0755 : 0777) != 0 &&
                errno != EEXIST)
                return failed("cannot be made: ");
        } else if (S_ISLNK(info.st_mode)) {
            if (asRoot && at.why.isEmpty() && info.st_uid != 0)
                at.why = "is reached through another user's link, and the game runs as root";
            char buffer[PATH_MAX];
            const ssize_t n = ::readlinkat(at.fd.get(), name.constData(), buffer, sizeof buffer);
            errno = ELOOP;
            if (++links > MostLinks || n <= 0 || n == sizeof buffer)
                return failed("cannot be opened: ");
            follow(QByteArray(buffer, n));
            continue;
        }
        at.fd = Fd(::openat(at.fd.get(), name.constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
}

std::optional<Target> target(int folder, const QByteArray& name, QByteArray& why)
{
    Target t{Fd(), folder, name, false, {}, {}};
    const auto fresh = [&] {
        return std::optional(Target{Fd(), folder, name, false, {}, t.rootMayNot});
    };
    const auto refuse = [&](const char* what) {
        why = what;
        return std::nullopt;
    };
    uid_t linkOwner = 0;
    for (int links = 0;; ++links) {
        struct stat here {};
        if (::fstatat(t.folder, t.name.constData(), &here, AT_SYMLINK_NOFOLLOW) != 0)
            return isGone(errno) ? fresh() : refuse("cannot be looked at");
        // Run as root, following a player's link to a file of someone else's
        // would let the player rewrite any file on the system.
        if (links > 0 && here.st_uid != linkOwner)
            return refuse("is a link to someone else's file");
        if (S_ISREG(here.st_mode)) {
            t.exists = true;
            t.info = here;
            return t;
        }
        if (!S_ISLNK(here.st_mode))
            return refuse(links > 0 ? "is a link to something that is not a regular file"
                                    : "is not a regular file");
        if (links == MostLinks)
            return fresh();
        linkOwner = here.st_uid;
        if (::geteuid() == 0 && linkOwner != 0 && t.rootMayNot.isEmpty())
            t.rootMayNot = "is another user's link, and the game runs as root";
        char buffer[PATH_MAX];
        const ssize_t n = ::readlinkat(t.folder, t.name.constData(), buffer, sizeof buffer);
        if (n <= 0 || n == sizeof buffer)
            return refuse("is a link that cannot be read");
        const QByteArray link(buffer, n);
        const qsizetype slash = link.lastIndexOf('/');
        const QByteArray next = link.mid(slash + 1);
        if (next.isEmpty() || next == "." || next == "..")
            return refuse("is a link to a folder");
        // Without a slash the link leads within its own folder.
        Folder linked = openFolder(slash == 0 ? "/" : link.left(slash), false, t.folder);
        if (!linked.fd.isOpen())
            return isGone(linked.error) ? fresh()
                                        : refuse("is a link into a folder that cannot be opened");
        if (t.rootMayNot.isEmpty())
            t.rootMayNot = linked.why;
        t.ownFolder = std::move(linked.fd);
        t.folder = t.ownFolder.get();
        t.name = next;
    }
}

std::optional<QByteArray> read(const Target& target, bool forSave, QByteArray& why)
{
    if (!target.exists)
        return QByteArray();
    const Fd fd(
        ::openat(target.folder, target.name.constData(),
                 (forSave ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    // Checked on what was opened: the folder may have changed since it was looked at.
    if (!fd.isOpen() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        !sameFile(opened, target.info)) {
        why = forSave ? "cannot be opened for writing" : "cannot be opened";
        return std::nullopt;
    }
    QByteArray bytes;
    if (!readAll(fd.get(), opened.st_size, bytes)) {
        why = bytes.size() > MaxSize ? "is larger than 1 MiB" : "cannot be read";
        return std::nullopt;
    }
    return bytes;
}

bool replace(const Target& target, const QByteArray& bytes, QByteArray& why)
{
    // One name of the game's own, taken under the lock: whatever a killed save
    // left there is the next save's to remove.
    const QByteArray temporary = target.name + ".new";
    const char* const temp = temporary.constData();
    const auto failed = [&](bool made) {
        why = "cannot be written: " + QByteArray(std::strerror(errno));
        if (made)
            ::unlinkat(target.folder, temp, 0);
        return false;
    };
    if (::unlinkat(target.folder, temp, 0) != 0 && errno != ENOENT)
        return failed(false);
    // A new file gets what the umask allows; a replacement is closed until it
    // has the old file's owner and mode.
    const int fd =
        ::openat(target.folder, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 target.exists ? 0600 : 0666);
    if (fd < 0)
        return failed(false);
    bool ok = true;
    if (target.exists) {
        struct stat made {};
        ok = ::fstat(fd, &made) == 0;
        // Run as root on a player's file, the file stays the player's; a file
        // that cannot be given back to its owner is not replaced.
        if (ok && (made.st_uid != target.info.st_uid || made.st_gid != target.info.st_gid))
            ok = ::fchown(fd, target.info.st_uid, target.info.st_gid) == 0;
        ok = ok && ::fchmod(fd, target.info.st_mode & 0777) == 0;
    }
    ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::renameat(target.folder, temp, target.folder, target.name.constData()) != 0)
        return failed(true);
    ::fsync(target.folder);
    return true;
}

} // namespace zunpo::storefile
