#pragma once

#include "app/gamestate.h"
#include "scores/scorestore.h"
#include "scores/scoretable.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtTest/qtestcase.h>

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

} // namespace scorefiles

Q_DECLARE_METATYPE(scorefiles::Table)
