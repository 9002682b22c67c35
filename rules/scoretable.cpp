#include "rules/scoretable.h"

// Zunpo
#include "rules/gamestate.h"

// system
#include <limits>

namespace zunpo {

QString nameKey(int rank)
{
    return QStringLiteral("pname%1").arg(rank);
}

QString scoreKey(int rank)
{
    return QStringLiteral("pscore%1").arg(rank);
}

namespace {
bool isWholeNumber(const QString& text)
{
    int i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

qint16 parseScore(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!isWholeNumber(trimmed))
        return 0;
    constexpr qlonglong Low = std::numeric_limits<qint16>::min();
    constexpr qlonglong High = std::numeric_limits<qint16>::max();
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok) // more digits than a 64-bit number holds: far out of range one way or the other
        return trimmed.startsWith(QLatin1Char('-')) ? Low : High;
    return static_cast<qint16>(qBound(Low, value, High));
}

bool entersTable(int score, const std::array<qint16, 4>& hscore)
{
    return score > hscore[3];
}

ScoreWrites placeResult(const GameState& state)
{
    const int c = state.getcount;
    const auto& hs = state.hscore;
    const auto& hn = state.hname;
    if (!entersTable(c, hs))
        return {};
    const QString score = QString::number(c);
    if (c < hs[2])
        return {{nameKey(3), state.newname}, {scoreKey(3), score}};
    if (c < hs[1])
        return {{nameKey(3), hn[2]},
                {scoreKey(3), QString::number(hs[2])},
                {nameKey(2), state.newname},
                {scoreKey(2), score}};
    return {{nameKey(3), hn[2]},         {scoreKey(3), QString::number(hs[2])},
            {nameKey(2), hn[1]},         {scoreKey(2), QString::number(hs[1])},
            {nameKey(1), state.newname}, {scoreKey(1), score}};
}

} // namespace zunpo
