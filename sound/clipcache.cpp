// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "sound/clipcache.h"

// Qt
#include <QFile>
#include <QFileInfo>

// system
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zunpo {

ClipPtr ClipCache::load(const QString& path)
{
    const QFileInfo info(path);
    // Only plain files: reading a pipe or a device named like a sound would
    // wait, or never end.
    if (!info.isFile()) {
        m_entries.remove(path);
        return nullptr;
    }
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();

    const auto found = m_entries.constFind(path);
    if (found != m_entries.constEnd() && found->size == size && found->modified == modified)
        return found->clip;

    // The size and time seen before reading: if the file changes while it
    // is read, the next load sees a different time and reads it again.
    ClipPtr clip = size <= kMaxFileBytes ? readAndDecode(path) : nullptr;
    m_entries.insert(path, Entry{size, modified, clip});
    return clip;
}

ClipPtr ClipCache::readAndDecode(const QString& path)
{
    // Opened without waiting and looked at again as opened: a pipe put in the
    // file's place since the look above would wait for a writer for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat opened {};
    QFile file;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    // One byte past the limit tells a file that grew since it was looked at.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return nullptr;
    return decodeClip(bytes);
}

} // namespace zunpo
