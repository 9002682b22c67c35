#include "scores/scorestore.h"

// Zunpo
#include "rules/gamestate.h"
#include "scores/inifile.h"
#include "scores/storefile.h"
#include "scores/storelock.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>

// system
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace zunpo {

namespace {
using namespace std::chrono_literals;

// How long a save waits for another copy of the game to finish its own.
constexpr auto LockPatience = 1500ms;

const QString Section = QStringLiteral("setting");
const QStringList Keys = {QStringLiteral("pname1"), QStringLiteral("pscore1"),
                          QStringLiteral("pname2"), QStringLiteral("pscore2"),
                          QStringLiteral("pname3"), QStringLiteral("pscore3")};

qsizetype nameKey(int rank)
{
    return 2 * (rank - 1);
}
qsizetype scoreKey(int rank)
{
    return 2 * (rank - 1) + 1;
}

ScoreTable tableIn(QByteArrayView file, const inifile::Scan& scan)
{
    ScoreTable table = freshTable();
    for (int rank = 1; rank <= 3; ++rank) {
        if (auto name = inifile::value(file, scan, nameKey(rank)))
            table[rank - 1].name = *name;
        if (auto score = inifile::value(file, scan, scoreKey(rank)))
            table[rank - 1].score = parseScore(*score);
    }
    return table;
}

ScoreTable tableOf(const storefile::Contents& contents)
{
    if (contents.outcome != storefile::Outcome::Read)
        return freshTable();
    return tableIn(contents.bytes(), inifile::scan(contents.bytes(), Section, Keys));
}

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        return QFile::decodeName(user->pw_dir);
    return QDir::rootPath();
}
} // namespace

ScoreStore::ScoreStore(QString filePath) : m_filePath(std::move(filePath))
{
    std::signal(SIGXFSZ, SIG_IGN);
}

QString ScoreStore::userFilePath()
{
    // The XDG base directory rules: a relative path is invalid and ignored.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config))
        config = homeFolder() + QStringLiteral("/.config");
    return QDir::cleanPath(config + QStringLiteral("/zunpo/zunpo.conf"));
}

ScoreTable ScoreStore::read() const
{
    const QByteArray path = QFile::encodeName(m_filePath);
    {
        const storefile::Contents contents = storefile::read(path);
        ScoreTable table = tableOf(contents);
        if (!contents.changedMeanwhile())
            return table;
    }
    // Cut or rewritten in place while it was read: read once more as a copy,
    // which shows whatever the other program has left there by now.
    return tableOf(storefile::read(path, storefile::Way::Copy));
}

SaveResult ScoreStore::insert(const QString& name, qint16 count)
{
    return save(name, count, nullptr);
}

bool ScoreStore::write(const ScoreTable& table)
{
    return save({}, 0, &table).written;
}

SaveResult ScoreStore::save(const QString& name, qint16 count, const ScoreTable* whole)
{
    const QByteArray path = QFile::encodeName(m_filePath);
    const auto refused = [&] { return SaveResult{false, read()}; };

    // Qt's settings made the folder too; a file where it should be stops the save here.
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return refused();
    const StoreLock lock(path + ".lock", LockPatience);
    if (!lock.isLocked())
        return refused();
    const std::optional<storefile::Target> target = storefile::target(path);
    if (!target)
        return refused();
    const storefile::Contents contents = storefile::readForSave(*target);
    if (contents.outcome != storefile::Outcome::Read)
        return refused();
    const QByteArrayView bytes = contents.bytes();
    const inifile::Scan scan = inifile::scan(bytes, Section, Keys);
    const ScoreTable onDisk = tableIn(bytes, scan);
    // A file that another program is rewriting in place is left to it.
    if (contents.changedMeanwhile())
        return refused();

    // The ranks from the new entry down are written, as they always were.
    ScoreTable table;
    int firstRank = 1;
    if (whole) {
        table = *whole;
    } else {
        const Placement placement = placeResult(onDisk, name, count);
        if (placement.rank == 0)
            return {false, onDisk};
        table = placement.table;
        firstRank = placement.rank;
    }
    std::vector<std::optional<QString>> values(static_cast<size_t>(Keys.size()));
    for (int rank = firstRank; rank <= 3; ++rank) {
        values[static_cast<size_t>(nameKey(rank))] = table[rank - 1].name;
        values[static_cast<size_t>(scoreKey(rank))] = QString::number(table[rank - 1].score);
    }
    const auto edits = inifile::edits(scan, bytes.size(), Section, Keys, values);
    // A file the next start would not read is not written.
    qsizetype newSize = bytes.size();
    for (const inifile::Edit& edit : edits)
        newSize += edit.text.size() - (edit.to - edit.from);
    if (newSize > storefile::MaxSize || !storefile::replace(*target, contents, edits))
        return {false, onDisk};
    return {true, table};
}

void readScoreTable(const ScoreStore& store, GameState& state)
{
    intoState(store.read(), state);
}

} // namespace zunpo
