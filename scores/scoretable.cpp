/*
 * Parses stored scores, ranks a new result and copies a table into the game's state. placeResult
 * works on a copy and leaves the table it is given unchanged. readScoreTable fetches the table
 * from the store and hands it to intoState.
 */
#include "scoretable.h"

#include "app/gamestate.h"
#include "scores/scorestore.h"

#include <limits>

namespace zunpo {

namespace {
bool isWholeNumber(const QString& text)
{
    int i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    // An empty text or a lone sign is no number.
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

ScoreTable freshTable()
{
    const ScoreEntry nothing{QStringLiteral("NOTHING"), 0};
    return {nothing, nothing, nothing};
}

qint16 parseScore(const QString& text)
{
    const QString trimmed = text.trimmed();
    // With the form checked first, toLongLong can fail only through overflow.
    if (!isWholeNumber(trimmed))
        return 0;
    constexpr qlonglong Low = std::numeric_limits<qint16>::min();
    constexpr qlonglong High = std::numeric_limits<qint16>::max();
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok) // more digits than a 64-bit number holds: far out of range one way or the other
        return trimmed.startsWith(QLatin1Char('-')) ? Low : High;
    // 40000 becomes 32767; a bare cast would wrap it to -25536.
    return static_cast<qint16>(qBound(Low, value, High));
}

Placement placeResult(const ScoreTable& table, const QString& name, qint16 count)
{
    // Tested from the third place up; each admits a score equal to the one it takes.
    int rank = 0;
    // With 50, 30 and 10 stored, a count of 30 fails here and takes rank 2: the old 30 moves to
    // third and the 10 drops out.
    if (table[2].score <= count && count < table[1].score)
        rank = 3;
    else if (table[1].score <= count && count < table[0].score)
        rank = 2;
    else if (count >= table[0].score)
        rank = 1;
    Placement placement{rank, table};
    if (rank == 0)
        return placement;
    for (int r = 3; r > rank; --r)
        placement.table[r - 1] = table[r - 2];
    placement.table[rank - 1] = {name, count};
    return placement;
}

void intoState(const ScoreTable& table, GameState& state)
{
    // The state's arrays are indexed by rank from 1, the table from 0.
    for (int rank = 1; rank <= 3; ++rank) {
        state.hname[rank] = table[rank - 1].name;
        state.hscore[rank] = table[rank - 1].score;
    }
}

void readScoreTable(const ScoreStore& store, GameState& state)
{
    intoState(store.read(), state);
}

} // namespace zunpo
