// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "sound/clipcache.h"

// Qt
#include <QFile>

// system
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zunpo {

ClipPtr ClipCache::load(const QString& path)
{
    // Only plain files are opened at all: opening a device named like a sound
    // could do anything, and reading a pipe would wait, or never end.
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    struct stat opened {};
    if (::stat(name.constData(), &opened) == 0 && S_ISREG(opened.st_mode))
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Judged as opened: a pipe, or a larger file, put in its place since the
    // look above is seen for what it is.
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        m_entries.remove(path);
        return nullptr;
    }

    const auto found = m_entries.constFind(path);
    if (found != m_entries.constEnd() && found->size == opened.st_size &&
        found->modified.tv_sec == opened.st_mtim.tv_sec &&
        found->modified.tv_nsec == opened.st_mtim.tv_nsec) {
        ::close(fd);
        return found->clip;
    }

    // The size and time as opened, before reading: if the file changes while
    // it is read, the next load sees a different time and reads it again.
    // Plain calls, no QFile: this runs on the sound's own thread.
    ClipPtr clip;
    if (opened.st_size > kMaxFileBytes) {
        tellTooLarge(path);
    } else {
        // One byte past the limit tells a file that grew since it was opened.
        QByteArray bytes(kMaxFileBytes + 1, Qt::Uninitialized);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
        if (bytes.size() > kMaxFileBytes)
            tellTooLarge(path);
        else
            clip = decodeClip(bytes);
    }
    ::close(fd);
    m_entries.insert(path, Entry{opened.st_size, opened.st_mtim, clip});
    return clip;
}

void ClipCache::tellTooLarge(const QString& path)
{
    if (m_toldTooLarge.contains(path))
        return;
    m_toldTooLarge.insert(path);
    std::fprintf(stderr,
                 "zunpo: the sound file '%s' is larger than 4 MiB; the desktop's alert plays "
                 "in its place\n",
                 QFile::encodeName(path).constData());
}

} // namespace zunpo
