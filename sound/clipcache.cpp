// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "sound/clipcache.h"

// Qt
#include <QFile>
#include <QFileInfo>

// system
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zunpo {

ClipPtr ClipCache::load(const QString& path)
{
    // Only plain files are opened at all: opening a device named like a sound
    // could do anything, and reading a pipe would wait, or never end.
    int fd = -1;
    struct stat opened {};
    if (QFileInfo(path).isFile())
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
    ClipPtr clip;
    QFile file;
    if (opened.st_size > kMaxFileBytes) {
        tellTooLarge(path);
    } else if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        // One byte past the limit tells a file that grew since it was opened.
        const QByteArray bytes = file.read(kMaxFileBytes + 1);
        if (bytes.size() > kMaxFileBytes)
            tellTooLarge(path);
        else
            clip = decodeClip(bytes);
    }
    file.close();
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
