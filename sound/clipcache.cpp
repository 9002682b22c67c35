#include "sound/clipcache.h"

// Qt
#include <QFile>
#include <QFileInfo>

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // One byte past the limit tells a file that grew since it was looked at.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return nullptr;
    return decodeClip(bytes);
}

} // namespace zunpo
