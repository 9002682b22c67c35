// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "rules/scoretable.h"

// Zunpo
#include "rules/gamestate.h"

// Qt
#include <QRegularExpression>

// system
#include <limits>

namespace zunpo {

ScoreTable freshTable()
{
    const ScoreEntry nothing{QStringLiteral("NOTHING"), 0};
    return {nothing, nothing, nothing};
}

qint16 parseScore(const QString& text)
{
    static const QRegularExpression WholeNumber(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    const QString trimmed = text.trimmed();
    if (!WholeNumber.match(trimmed).hasMatch())
        return 0;
    constexpr qlonglong Low = std::numeric_limits<qint16>::min();
    constexpr qlonglong High = std::numeric_limits<qint16>::max();
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok) // more digits than a 64-bit number holds: far out of range one way or the other
        return trimmed.startsWith(QLatin1Char('-')) ? Low : High;
    return static_cast<qint16>(qBound(Low, value, High));
}

bool entersTable(int score, qint16 thirdScore)
{
    return score > thirdScore;
}

Placement placeResult(const ScoreTable& table, const QString& name, qint16 count)
{
    Placement placement{0, table};
    if (!entersTable(count, table[2].score))
        return placement;
    // Each place admits a score equal to the one it takes.
    placement.rank = count < table[1].score ? 3 : count < table[0].score ? 2 : 1;
    // Runs from the bottom up so that each entry is copied before it is overwritten: with 30, 20,
    // 10 and a new 20, the rank is 2, the old 20 moves to third and 10 drops out.
    for (int r = 3; r > placement.rank; --r)
        placement.table[r - 1] = table[r - 2];
    placement.table[placement.rank - 1] = {name, count};
    return placement;
}

void intoState(const ScoreTable& table, GameState& state)
{
    for (int rank = 1; rank <= 3; ++rank) {
        state.hname[rank] = table[rank - 1].name;
        state.hscore[rank] = table[rank - 1].score;
    }
}

} // namespace zunpo
