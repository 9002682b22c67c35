// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "scores/scorestore.h"

// Zunpo
#include "scores/inifile.h"
#include "scores/storelock.h"

// system
#include <csignal>
#include <cstdio>
#include <pwd.h>
#include <unistd.h>

namespace zunpo {

namespace {
using namespace std::chrono_literals;

// How long a save waits for another copy of the game to finish its own.
constexpr auto LockPatience = 1500ms;

std::function<void()>& beforeWrite()
{
    static std::function<void()> hook;
    return hook;
}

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

QByteArray homeFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        return user->pw_dir;
    return "/";
}
} // namespace

ScoreStore::ScoreStore(QByteArray filePath) : m_path(std::move(filePath))
{
    const qsizetype slash = m_path.lastIndexOf('/');
    m_folderPath = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : m_path.left(slash);
    m_name = m_path.mid(slash + 1);
    std::signal(SIGXFSZ, SIG_IGN);
}

QByteArray ScoreStore::userFilePath()
{
    // The XDG base directory rules: a relative path is invalid and ignored.
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (!config.startsWith('/')) {
        config = homeFolder();
        while (config.endsWith('/'))
            config.chop(1);
        config += "/.config";
    }
    while (config.size() > 1 && config.endsWith('/'))
        config.chop(1);
    return config + "/zunpo/zunpo.conf";
}

void ScoreStore::setBeforeWrite(std::function<void()> hook)
{
    beforeWrite() = std::move(hook);
}

void ScoreStore::say(const QByteArray& what) const
{
    if (m_said.contains(what))
        return;
    m_said.append(what);
    const QByteArray line = "zunpo: " + printable(m_path) + ' ' + what + '\n';
    std::fputs(line.constData(), stderr);
}

int ScoreStore::folder(bool make) const
{
    struct stat info {};
    // A folder removed while the game ran is set up again from its path.
    if (m_folder.isOpen() && ::fstat(m_folder.get(), &info) == 0 && info.st_nlink > 0)
        return m_folder.get();
    m_folder = storefile::openFolder(m_folderPath, make);
    return m_folder.get();
}

ScoreTable ScoreStore::read() const
{
    const int at = folder(false);
    if (at < 0 || m_name.isEmpty())
        return freshTable();
    QByteArray why;
    std::optional<QByteArray> bytes;
    if (auto target = storefile::target(at, m_name, why))
        bytes = storefile::read(*target, false, why);
    if (!bytes) {
        say("was passed over: it " + why);
        return freshTable();
    }
    const inifile::Reading reading = inifile::read(*bytes);
    for (const QByteArray& line : reading.passedOver())
        say(line);
    return tableIn(reading);
}

SaveResult ScoreStore::insert(const QString& name, qint16 count)
{
    if (std::optional<SaveResult> saved = saveLocked(name, count))
        return *saved;
    // Refused before the file was read: the table is read again once the
    // lock's descriptor is closed, so that it can be read at all.
    return {false, read()};
}

std::optional<SaveResult> ScoreStore::saveLocked(const QString& name, qint16 count)
{
    // A file where the folder should be stops the save here.
    const int at = folder(true);
    if (at < 0 || m_name.isEmpty())
        return std::nullopt;
    // Run as root, nothing of the player's is touched: a file root made there
    // would be taken from the player, and the player may move things meanwhile.
    const auto foreignToRoot = [this](int folder) {
        struct stat info {};
        if (::geteuid() != 0 || (::fstat(folder, &info) == 0 && info.st_uid == 0))
            return false;
        say("was not saved: its folder belongs to another user, and the game runs as root");
        return true;
    };
    if (foreignToRoot(at))
        return std::nullopt;
    const StoreLock lock(at, m_name + ".lock", LockPatience);
    if (!lock.isLocked())
        return std::nullopt;
    QByteArray why;
    std::optional<storefile::Target> target = storefile::target(at, m_name, why);
    std::optional<QByteArray> bytes;
    if (target && !foreignToRoot(target->folder))
        bytes = storefile::read(*target, true, why);
    if (!bytes) {
        if (!why.isEmpty())
            say("was not saved: it " + why);
        return std::nullopt;
    }
    const inifile::Reading reading = inifile::read(*bytes);
    const ScoreTable onDisk = tableIn(reading);
    // A value the store passed over could be one that Qt's settings read.
    if (!reading.readInFull()) {
        say("was not saved: " + reading.passedOver().constFirst());
        return SaveResult{false, onDisk};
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
    // A file the next start would not read, or would read otherwise, is not written.
    if (after.size() > storefile::MaxSize) {
        say("was not saved: it would grow beyond 1 MiB");
        return SaveResult{false, onDisk};
    }
    const inifile::Reading back = inifile::read(after);
    if (!back.readInFull() || tableIn(back) != table) {
        say("was not saved: Qt's settings would not read the new table back from it");
        return SaveResult{false, onDisk};
    }
    if (beforeWrite())
        beforeWrite()();
    if (!storefile::replace(*target, after))
        return SaveResult{false, onDisk};
    return SaveResult{true, table};
}

} // namespace zunpo
