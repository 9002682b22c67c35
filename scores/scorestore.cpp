// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "scores/scorestore.h"

// Zunpo
#include "scores/inifile.h"
#include "scores/storelock.h"

// system
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace zunpo {

namespace {

// Where rank's name and score are among the file's keys.
size_t nameKey(int rank)
{
    return size_t(rank - 1);
}
size_t scoreKey(int rank)
{
    return size_t(rank + 2);
}

ScoreTable tableIn(const inifile::Reading& reading)
{
    ScoreTable table = freshTable();
    for (int rank = 1; rank <= 3; ++rank) {
        if (const auto& name = reading.keys[nameKey(rank)].value)
            table[rank - 1].name = *name;
        if (const auto& score = reading.keys[scoreKey(rank)].value)
            table[rank - 1].score = parseScore(*score);
    }
    return table;
}

} // namespace

ScoreStore::ScoreStore(QByteArray filePath) : m_path(std::move(filePath))
{
    // Relative to the folder the game starts in, which a run as root checks too.
    if (char* here = m_path.startsWith('/') ? nullptr : ::getcwd(nullptr, 0)) {
        m_path.prepend(QByteArray(here) + '/');
        std::free(here);
    }
    const qsizetype slash = m_path.lastIndexOf('/');
    m_folderPath = m_path.left(qMax<qsizetype>(slash, 1));
    m_name = m_path.mid(slash + 1);
    std::signal(SIGXFSZ, SIG_IGN);
}

void ScoreStore::say(const QByteArray& what, bool once) const
{
    if (once && m_said.contains(what))
        return;
    if (once)
        m_said.append(what);
    const QByteArray line = "zunpo: " + inifile::shown(m_path) + ' ' + what + '\n';
    std::fputs(line.constData(), stderr);
}

const storefile::Folder& ScoreStore::folder(bool make) const
{
    struct stat info {};
    // A folder removed while the game ran is set up again from its path.
    if (!m_folder.fd.isOpen() || ::fstat(m_folder.fd.get(), &info) != 0 || info.st_nlink == 0)
        m_folder = storefile::openFolder(m_folderPath, make);
    return m_folder;
}

ScoreTable ScoreStore::read() const
{
    return withRefused(readFile(true));
}

ScoreTable ScoreStore::withRefused(ScoreTable table) const
{
    for (const ScoreEntry& refused : m_refused)
        table = placeResult(table, refused.name, refused.score).table;
    return table;
}

ScoreTable ScoreStore::readFile(bool speak) const
{
    const int at = folder(false).fd.get();
    if (at < 0 || m_name.isEmpty())
        return freshTable();
    QByteArray why;
    std::optional<QByteArray> bytes;
    if (auto target = storefile::target(at, m_name, why))
        bytes = storefile::read(*target, false, why);
    if (!bytes) {
        if (speak)
            say("was passed over: it " + why, true);
        return freshTable();
    }
    const inifile::Reading reading = inifile::read(*bytes);
    if (speak)
        for (const QByteArray& line : reading.passedOver())
            say(line, true);
    return tableIn(reading);
}

SaveResult ScoreStore::insert(const QString& name, qint16 count)
{
    QByteArray why;
    std::optional<SaveResult> saved = saveLocked(name, count, why);
    if (!saved) {
        // Said every time, and said alone: the table that follows is read in silence.
        say("was not saved: " + why, false);
        m_refused.push_back({name, count});
        saved = SaveResult{false, readFile(false)};
    }
    return {saved->written, withRefused(saved->table)};
}

std::optional<SaveResult> ScoreStore::saveLocked(const QString& name, qint16 count, QByteArray& why)
{
    // A file where the folder should be stops the save here.
    const storefile::Folder& store = folder(true);
    why = m_name.isEmpty() ? "its name is a folder's" : "its folder " + store.why;
    if (!store.fd.isOpen() || !store.why.isEmpty() || m_name.isEmpty())
        return std::nullopt;
    const StoreLock lock(store.fd.get(), m_name + ".lock");
    why = lock.why();
    if (!lock.isLocked())
        return std::nullopt;
    std::optional<storefile::Target> target = storefile::target(store.fd.get(), m_name, why);
    std::optional<QByteArray> bytes;
    if (target && !target->rootMayNot.isEmpty())
        why = target->rootMayNot;
    else if (target)
        bytes = storefile::read(*target, true, why);
    if (!bytes) {
        why.prepend("it ");
        return std::nullopt;
    }
    const inifile::Reading reading = inifile::read(*bytes);
    const ScoreTable onDisk = tableIn(reading);
    // A value the store passed over could be one that Qt's settings read.
    if (!reading.passedOver().isEmpty()) {
        why = reading.passedOver().constFirst();
        return std::nullopt;
    }

    // The ranks from the new entry down are written, as they always were.
    const Placement placement = placeResult(onDisk, name, count);
    if (placement.rank == 0)
        return SaveResult{false, onDisk};
    const ScoreTable& table = placement.table;
    std::array<std::optional<QString>, inifile::KeyCount> values;
    for (int rank = placement.rank; rank <= 3; ++rank) {
        values[nameKey(rank)] = table[rank - 1].name;
        values[scoreKey(rank)] = QString::number(table[rank - 1].score);
    }
    const QByteArray after = inifile::edited(*bytes, reading, values);
    const inifile::Reading back = inifile::read(after);
    // A file the next start would not read, or would read otherwise, is not written.
    if (after.size() > storefile::MaxSize)
        why = "would grow beyond 1 MiB";
    else if (!back.passedOver().isEmpty() || tableIn(back) != table)
        why = "would not read back in Qt's settings as the new table";
    else if (beforeWrite)
        beforeWrite();
    if (why.isEmpty() && storefile::replace(*target, after, why))
        return SaveResult{true, table};
    why.prepend("it ");
    return std::nullopt;
}

} // namespace zunpo
