#pragma once

// Zunpo
#include "rules/gamestate.h"
#include "scores/scorestore.h"

// Qt
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtTest/qtestcase.h>

// system
#include <csignal>
#include <sys/resource.h>

// The score table as the tests write and compare it, and the files behind it.
namespace scorefiles {

struct Entry {
    QString name;
    int score;
    bool operator==(const Entry&) const = default;
};
using Table = QList<Entry>;

inline char* toString(const Entry& entry)
{
    return qstrdup(qPrintable(QStringLiteral("%1 %2").arg(entry.name.left(40)).arg(entry.score)));
}

inline Table tableOf(const zunpo::GameState& state)
{
    return {{state.hname[1], state.hscore[1]},
            {state.hname[2], state.hscore[2]},
            {state.hname[3], state.hscore[3]}};
}

// The six writes that store a whole table.
inline zunpo::ScoreStore::Writes writesOf(const Table& table)
{
    zunpo::ScoreStore::Writes writes;
    for (int rank = 1; rank <= 3; ++rank) {
        writes.append({QStringLiteral("pname%1").arg(rank), table[rank - 1].name});
        writes.append(
            {QStringLiteral("pscore%1").arg(rank), QString::number(table[rank - 1].score)});
    }
    return writes;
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

// Files may grow to no more than this many bytes while it lives: writes past it
// fail as on a full disk, even for root.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace scorefiles

Q_DECLARE_METATYPE(scorefiles::Table)
