// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "rules/gamestate.h"
#include "rules/scoretable.h"
#include "scores/inifile.h"
#include "scores/initext.h"
#include "scores/scorestore.h"

// Qt
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest/qtestcase.h>

// system
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The score table as the tests write and compare it, and the files behind it.
namespace scorefiles {

struct Entry {
    QString name;
    int score;
    bool operator==(const Entry&) const = default;
};
using Table = QList<Entry>;

// A result good for first place whatever is stored: the most a tally holds.
constexpr qint16 FirstPlace = 32767;

// A stored table whose names hold what an INI file must escape.
const Table Old = {{QStringLiteral("Aiko = ; [x] \"q\" 寿司🍣"), 30},
                   {QStringLiteral("Ben\\n, two"), 12},
                   {QStringLiteral("  Chie  "), 4}};

inline QString describe(const Entry& entry)
{
    return QStringLiteral("%1 %2").arg(entry.name.left(40)).arg(entry.score);
}

// For QCOMPARE, which frees what it is given.
inline char* toString(const Entry& entry)
{
    return qstrdup(qPrintable(describe(entry)));
}

inline Table tableOf(const zunpo::GameState& state)
{
    return {{state.hname[1], state.hscore[1]},
            {state.hname[2], state.hscore[2]},
            {state.hname[3], state.hscore[3]}};
}

// The table as the store takes it.
inline zunpo::ScoreTable storeTable(const Table& table)
{
    zunpo::ScoreTable stored;
    for (int rank = 1; rank <= 3; ++rank)
        stored[rank - 1] = {table[rank - 1].name, static_cast<qint16>(table[rank - 1].score)};
    return stored;
}

inline Table tableOf(const zunpo::ScoreTable& stored)
{
    Table table;
    for (const zunpo::ScoreEntry& entry : stored)
        table.append({entry.name, entry.score});
    return table;
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Puts the table in the file as the game and Qt's settings write it.
inline bool putTable(const QString& path, const Table& table)
{
    QByteArray file = "[setting]\n";
    for (const char* key : zunpo::inifile::KeyNames) {
        const Entry& entry = table[QByteArray(key).right(1).toInt() - 1];
        const bool name = QByteArray(key).startsWith("pname");
        file += zunpo::initext::line(key, name ? entry.name : QString::number(entry.score)) + '\n';
    }
    return writeBytes(path, file);
}

// Saves the table's entries third first, each as the result of a game: the
// store's own save, for a table of scores above 0 and falling.
inline bool insertAll(zunpo::ScoreStore& store, const Table& table)
{
    for (int rank = 3; rank >= 1; --rank)
        if (!store.insert(table[rank - 1].name, static_cast<qint16>(table[rank - 1].score)).written)
            return false;
    return true;
}

// A folder of the test's own, and a score file name in it never used before:
// Qt's settings keep what this process read of a path, so every case needs its own.
struct StoreFolder {
    QTemporaryDir dir;
    int used = 0;
    QString next(const QString& stem = QStringLiteral("zunpo"))
    {
        return dir.filePath(QStringLiteral("%1%2.conf").arg(stem).arg(++used));
    }
    QByteArray nextPath() { return QFile::encodeName(next()); }
};

// A copy of the file at a name never used before, for reading it as another
// process would; removed with the copy.
struct FreshCopy {
    explicit FreshCopy(const QByteArray& bytes)
    {
        static int n = 0;
        path = QDir::temp().filePath(QStringLiteral("zunpo-fresh-%1-%2.conf")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(++n));
        writeBytes(path, bytes);
    }
    ~FreshCopy() { QFile::remove(path); }
    FreshCopy(const FreshCopy&) = delete;
    FreshCopy& operator=(const FreshCopy&) = delete;
    QString path;
};

// The table in the file as the store reads it in a process that never saw it.
inline Table readFresh(const QString& path)
{
    const FreshCopy copy(readBytes(path));
    return tableOf(zunpo::ScoreStore(QFile::encodeName(copy.path)).read());
}

// What Qt's settings make of the six keys, asked for in the order the game
// asked them once: nullopt for a key Qt does not see, "@typed" for a value Qt
// decodes into something that is not text, a list's items joined by ", ".
inline QList<std::optional<QString>> qtReading(const QByteArray& bytes)
{
    const FreshCopy copy(bytes);
    QSettings settings(copy.path, QSettings::IniFormat);
    QList<std::optional<QString>> values;
    for (const char* key : {"pname1", "pscore1", "pname2", "pscore2", "pname3", "pscore3"}) {
        const QVariant value = settings.value(QStringLiteral("setting/") + QLatin1String(key));
        if (!value.isValid())
            values.append(std::nullopt);
        else if (value.typeId() == QMetaType::QStringList)
            values.append(value.toStringList().join(QStringLiteral(", ")));
        else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
            values.append(value.toString());
        else
            values.append(QStringLiteral("@typed"));
    }
    return values;
}

// What the store says on standard error while body runs.
inline QByteArray stderrOf(const std::function<void()>& body)
{
    std::fflush(stderr);
    const QString capture = QDir::temp().filePath(
        QStringLiteral("zunpo-stderr-%1").arg(QCoreApplication::applicationPid()));
    const int saved = ::dup(2);
    const int fd = ::open(QFile::encodeName(capture).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
    body();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    const QByteArray said = readBytes(capture);
    QFile::remove(capture);
    return said;
}

// Every key and value in the file, as Qt's settings read them all.
inline QMap<QString, QVariant> everything(const QString& path)
{
    const FreshCopy copy(readBytes(path));
    QMap<QString, QVariant> all;
    QSettings settings(copy.path, QSettings::IniFormat);
    for (const QString& key : settings.allKeys())
        all.insert(key, settings.value(key));
    return all;
}

// Files may grow to no more than this many bytes while it lives: writes past it
// fail as on a full disk, even for root. (The store itself ignores SIGXFSZ; a
// program that did not would be killed by it.)
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    rlimit m_saved{};
};

// How a piece of the store's code ended in a child process of its own: a hang
// or a crash there is a failure here, not the end of the test program.
struct ChildEnd {
    bool finished = false; // false: still running after the time allowed, then killed
    int code = -1;         // the exit status, when it exited
    int signal = 0;        // the signal that ended it, when one did
    bool ok() const { return finished && signal == 0 && code == 0; }
};

// How it ended, for a failure's message; QVERIFY2 frees nothing, so no new[] here.
inline QByteArray describe(const ChildEnd& end)
{
    if (!end.finished)
        return "hung, killed";
    if (end.signal)
        return "killed by signal " + QByteArray::number(end.signal);
    return "exit " + QByteArray::number(end.code);
}

// The user "nobody", for a child that runs as someone else; nullptr where the
// test cannot switch users.
inline const passwd* nobody()
{
    if (geteuid() != 0)
        return nullptr;
    return getpwnam("nobody");
}

// Runs body in a forked child, as nobody when asked, and waits at most seconds
// for it. body returns 0 for "as expected" and a small number for which check failed.
inline ChildEnd inChild(const std::function<int()>& body, int seconds = 30, bool asNobody = false)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const passwd* user = asNobody ? nobody() : nullptr;
    const uid_t uid = user ? user->pw_uid : 0;
    const gid_t gid = user ? user->pw_gid : 0;
    const pid_t pid = fork();
    if (pid == 0) {
        if (asNobody &&
            (!user || setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
            _exit(99);
        const int code = body();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code);
    }
    ChildEnd end;
    if (pid < 0)
        return end;
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (clock.elapsed() > seconds * 1000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return end;
        }
        usleep(2000);
    }
    end.finished = true;
    if (WIFEXITED(status))
        end.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        end.signal = WTERMSIG(status);
    return end;
}

// Names that test the file's escaping: markup, INI syntax, lists, blanks, new
// lines, non-Latin text and length.
inline QList<std::pair<QByteArray, QString>> awkwardNames()
{
    return {{"markup", QStringLiteral("<b>bold</b> <img src=x>")},
            {"rich text link", QStringLiteral("<a href='http://x'>click</a>")},
            {"ini syntax", QStringLiteral("a=b; [setting] #c \\ \"q\"")},
            {"comma list", QStringLiteral("a, b, c")},
            {"new line", QStringLiteral("two\nlines")},
            {"blanks only", QStringLiteral("   ")},
            {"blanks around", QStringLiteral("  x  ")},
            {"empty", QString()},
            {"japanese and emoji", QStringLiteral("すし太郎🍣")},
            {"very long", QString(20000, QLatin1Char('w'))},
            {"looks like a number", QStringLiteral("0042")}};
}

} // namespace scorefiles

Q_DECLARE_METATYPE(scorefiles::Table)
