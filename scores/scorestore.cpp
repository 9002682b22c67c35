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
using namespace std::chrono_literals;

// How long a save waits for another copy of the game to finish its own.
constexpr auto LockPatience = 1500ms;

const QString Section = QStringLiteral("setting");
// In the order Qt's settings were asked for them, which decides what Qt sees.
const QStringList Keys = {QStringLiteral("pname1"), QStringLiteral("pscore1"),
                          QStringLiteral("pname2"), QStringLiteral("pscore2"),
                          QStringLiteral("pname3"), QStringLiteral("pscore3")};

std::function<void()>& beforeWrite()
{
    static std::function<void()> hook;
    return hook;
}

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

// A path as one line of plain text: every byte that is not printable ASCII as \xNN.
QByteArray printable(const QByteArray& path)
{
    QByteArray out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f || c == '\\')
            out += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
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

void ScoreStore::setBeforeWrite(std::function<void()> hook)
{
    beforeWrite() = std::move(hook);
}

void ScoreStore::say(const QByteArray& what, bool once) const
{
    if (once && m_said.contains(what))
        return;
    if (once)
        m_said.append(what);
    const QByteArray line = "zunpo: " + printable(m_path) + ' ' + what + '\n';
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
    if (!bytes && speak)
        say("was passed over: it " + why, true);
    return bytes ? tableIn(*bytes, inifile::scan(*bytes, Section, Keys)) : freshTable();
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
    QByteArray why;
    std::optional<SaveResult> saved = saveLocked(name, count, whole, why);
    if (!saved) {
        // Said every time, and said alone: the table that follows is read in silence.
        say("was not saved: " + why, false);
        if (!whole)
            m_refused.push_back({name, count});
        saved = SaveResult{false, readFile(false)};
    }
    return {saved->written, withRefused(saved->table)};
}

std::optional<SaveResult> ScoreStore::saveLocked(const QString& name, qint16 count,
                                                 const ScoreTable* whole, QByteArray& why)
{
    // A file where the folder should be stops the save here.
    const storefile::Folder& store = folder(true);
    why = m_name.isEmpty() ? "its name is a folder's" : "its folder " + store.why;
    if (!store.fd.isOpen() || !store.why.isEmpty() || m_name.isEmpty())
        return std::nullopt;
    const StoreLock lock(store.fd.get(), m_name + ".lock", LockPatience);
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
    const inifile::Scan scan = inifile::scan(*bytes, Section, Keys);
    const ScoreTable onDisk = tableIn(*bytes, scan);

    // The ranks from the new entry down are written, as they always were.
    ScoreTable table;
    int firstRank = 1;
    if (whole) {
        table = *whole;
    } else {
        const Placement placement = placeResult(onDisk, name, count);
        if (placement.rank == 0)
            return SaveResult{false, onDisk};
        table = placement.table;
        firstRank = placement.rank;
    }
    std::vector<std::optional<QString>> values(static_cast<size_t>(Keys.size()));
    for (int rank = firstRank; rank <= 3; ++rank) {
        values[static_cast<size_t>(nameKey(rank))] = table[rank - 1].name;
        values[static_cast<size_t>(scoreKey(rank))] = QString::number(table[rank - 1].score);
    }
    const QByteArray after = inifile::edited(*bytes, scan, Section, Keys, values);
    // A file the next start would not read, or would read otherwise, is not written.
    if (after.size() > storefile::MaxSize)
        why = "would grow beyond 1 MiB";
    else if (tableIn(after, inifile::scan(after, Section, Keys)) != table)
        why = "would not read back in Qt's settings as the new table";
    else if (beforeWrite())
        beforeWrite()();
    if (why.isEmpty() && storefile::replace(*target, after, why))
        return SaveResult{true, table};
    why.prepend("it ");
    return std::nullopt;
}

} // namespace zunpo
