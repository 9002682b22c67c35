#include "scores/storefile.h"

// Qt
#include <QRandomGenerator>

// system
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace zunpo::storefile {

namespace {

// Nothing read: Missing or Refused, or Read for a file yet to be made.
Contents nothing(Outcome outcome)
{
    Contents contents;
    contents.outcome = outcome;
    return contents;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Reads to the end, however large the file claims to be (files under /proc
// claim 0); false beyond MaxSize or on a read error.
bool readAll(int fd, qsizetype sizeHint, QByteArray& out)
{
    qsizetype capacity = qBound<qsizetype>(4096, sizeHint + 1, MaxSize + 1);
    out = QByteArray(capacity, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == capacity) {
            if (capacity > MaxSize)
                return false;
            capacity = qMin<qsizetype>(capacity * 2, MaxSize + 1);
            out.resize(capacity);
        }
        const ssize_t n = ::read(fd, out.data() + size, static_cast<size_t>(capacity - size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        size += n;
    }
    if (size > MaxSize)
        return false;
    out.truncate(size);
    return true;
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(qMin<qsizetype>(size, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // a full disk, a file-size limit (the game ignores SIGXFSZ)
        data += n;
        size -= n;
    }
    return true;
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// A big file mapped, anything else copied to the end.
bool readInto(int fd, const struct stat& opened, Way way, Contents& out)
{
    if (way == Way::Quickest && opened.st_size > CopiedUpTo) {
        out.mapping = storemap::Mapping::of(fd, opened);
        if (out.mapping)
            return true;
        // Not mappable, or its size moved meanwhile: copied as it is now.
    }
    return readAll(fd, opened.st_size, out.copy);
}

// What an opened file holds, when it is (still) a regular file of sane size and,
// where one is given, the very file expected; the descriptor is closed.
Contents readOpened(int fd, Way way, const struct stat* expected)
{
    Contents contents;
    struct stat opened {};
    // Checked on what was opened: the path may have changed since it was looked at.
    const bool ok = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                    (!expected || sameFile(opened, *expected)) && opened.st_size <= MaxSize &&
                    readInto(fd, opened, way, contents);
    ::close(fd);
    if (!ok)
        return nothing(Outcome::Refused);
    contents.outcome = Outcome::Read;
    return contents;
}

void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

Contents read(const QByteArray& path, Way way)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return nothing(errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? Outcome::Missing
                                                                             : Outcome::Refused);
    if (!S_ISREG(info.st_mode) || info.st_size > MaxSize)
        return nothing(Outcome::Refused);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nothing(errno == ENOENT ? Outcome::Missing : Outcome::Refused);
    return readOpened(fd, way, nullptr);
}

std::optional<Target> target(const QByteArray& path)
{
    Target t{path, false, {}};
    struct stat here {};
    if (::lstat(path.constData(), &here) != 0)
        return errno == ENOENT ? std::optional(t) : std::nullopt;
    if (S_ISREG(here.st_mode)) {
        t.exists = true;
        t.info = here;
        return t;
    }
    if (!S_ISLNK(here.st_mode))
        return std::nullopt;
    struct stat there {};
    if (::stat(path.constData(), &there) != 0)
        return errno == ENOENT || errno == ELOOP ? std::optional(t) : std::nullopt;
    // Run as root, following a player's link to a file of someone else's would
    // let the player rewrite any file on the system.
    if (!S_ISREG(there.st_mode) || there.st_uid != here.st_uid)
        return std::nullopt;
    char resolved[PATH_MAX];
    if (!::realpath(path.constData(), resolved))
        return std::nullopt;
    t.path = resolved;
    t.exists = true;
    t.info = there;
    return t;
}

Contents readForSave(const Target& target)
{
    if (!target.exists)
        return nothing(Outcome::Read);
    const int fd =
        ::open(target.path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nothing(Outcome::Refused);
    return readOpened(fd, Way::Quickest, &target.info);
}

bool replace(const Target& target, const Contents& contents,
             const std::vector<inifile::Edit>& edits)
{
    const QByteArrayView original = contents.bytes();
    const QByteArray folder = folderOf(target.path);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary =
            target.path + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // A new file gets what the umask allows; a replacement is closed until
        // it has the old file's owner and mode.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    target.exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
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
    qsizetype at = 0;
    for (const inifile::Edit& edit : edits) {
        ok = ok && writeAll(fd, original.data() + at, edit.from - at) &&
             writeAll(fd, edit.text.constData(), edit.text.size());
        at = edit.to;
    }
    ok = ok && writeAll(fd, original.data() + at, original.size() - at);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // What was written from a mapping is the file as it was only if nothing
    // cut or rewrote it meanwhile.
    ok = ok && !contents.changedMeanwhile();
    ok = ok && ::rename(temporary.constData(), target.path.constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace zunpo::storefile
