#include "scores/scorestore.h"

// Zunpo
#include "rules/gamestate.h"

// Qt
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStringList>
#include <QVariant>

// system
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace zunpo {

namespace {
const QString Section = QStringLiteral("setting");

// A hand-edited value with bare commas comes back as a list; it was one string.
QString asText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// Qt's settings take "FILE.lock" around every save. A program killed between
// making that file and writing its owner into it leaves it empty, and Qt then
// waits 30 seconds before it takes such a lock for abandoned: the game would
// hang at the end of its next game. No save holds the lock for a second, so an
// owner-less lock older than that is cleared here first.
void clearAbandonedLock(const QString& filePath)
{
    const QString lockPath = filePath + QStringLiteral(".lock");
    if (!QFileInfo::exists(lockPath))
        return;
    QLockFile lock(lockPath);
    lock.setStaleLockTime(1000);
    if (lock.tryLock(1500))
        lock.unlock();
}

std::optional<ino_t> inodeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_ino;
}
} // namespace

ScoreStore::ScoreStore(QString filePath) : m_filePath(std::move(filePath)) {}

QString ScoreStore::userFilePath()
{
    return QSettings(QStringLiteral("zunpo"), QStringLiteral("zunpo")).fileName();
}

QString ScoreStore::read(const QString& key, const QString& fallback) const
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(Section);
    if (!settings.contains(key))
        return fallback;
    return asText(settings.value(key));
}

bool ScoreStore::write(const Writes& writes)
{
    clearAbandonedLock(m_filePath);
    QSettings settings(m_filePath, QSettings::IniFormat);
    // A file with lines Qt cannot read (a stray byte, an editor's byte-order mark)
    // makes sync() report FormatError, and no later error replaces it; Qt still
    // writes the file anew, with everything it could read. Whether that write
    // went through shows in the file itself: each save puts a new file in place.
    const std::optional<ino_t> fileBefore = inodeOf(m_filePath);
    settings.beginGroup(Section);
    std::vector<std::optional<QVariant>> before;
    before.reserve(static_cast<size_t>(writes.size()));
    for (const auto& [key, value] : writes) {
        before.push_back(settings.contains(key) ? std::optional(settings.value(key))
                                                : std::nullopt);
        settings.setValue(key, value);
    }
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    if (settings.status() == QSettings::FormatError) {
        const std::optional<ino_t> fileAfter = inodeOf(m_filePath);
        if (fileAfter && fileAfter != fileBefore)
            return true;
    }
    // Qt keeps values it could not save in a cache that every later reader in this
    // process sees; put the old ones back so nobody is shown an entry that is not on disk.
    for (qsizetype i = writes.size() - 1; i >= 0; --i) {
        const auto& old = before[static_cast<size_t>(i)];
        if (old)
            settings.setValue(writes[i].first, *old);
        else
            settings.remove(writes[i].first);
    }
    return false;
}

void readScoreTable(const ScoreStore& store, GameState& state)
{
    for (int rank = 1; rank <= 3; ++rank)
        state.hname[rank] = store.read(nameKey(rank), QStringLiteral("NOTHING"));
    for (int rank = 1; rank <= 3; ++rank)
        state.hscore[rank] = parseScore(store.read(scoreKey(rank), QStringLiteral("0")));
}

} // namespace zunpo
