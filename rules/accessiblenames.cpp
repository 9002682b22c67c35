// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "rules/accessiblenames.h"

// Zunpo
#include "rules/gamestate.h"
#include "rules/kind.h"

namespace zunpo {

namespace {

QString counted(int count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

QString kindName(int kind)
{
    // Read off the pictures: neta(1) is a plain white slice, neta(8) a white
    // slice under a red skin, neta(7) a thin roll round a yellow pickle.
    static const char* const Names[KindCount] = {
        "squid", "egg", "tuna", "inari", "roe", "natto", "pickle roll", "sea bream", "shrimp"};
    if (kind < 1 || kind > KindCount)
        return QString();
    return QLatin1String(Names[kind - 1]);
}

QString placeName(int lane)
{
    static const char* const Places[LaneCount] = {"middle left", "middle",       "middle right",
                                                  "bottom left", "bottom right", "bottom middle",
                                                  "top middle",  "top right",    "top left"};
    if (lane < 1 || lane > LaneCount)
        return QString();
    return QLatin1String(Places[lane - 1]);
}

bool pieceRaised(int lane, int top)
{
    return top < restLine(lane);
}

QString pieceName(int lane, bool raised, Pic picture)
{
    const QString prefix = placeName(lane) + QStringLiteral(", ");
    if (picture.isEmpty())
        return prefix + QStringLiteral("empty");
    return prefix + kindName(picture.kind()) +
           (raised ? QStringLiteral(", raised") : QStringLiteral(", down"));
}

QString targetName(Pic picture)
{
    const QString kind = kindName(picture.kind());
    return QStringLiteral("target: ") + (kind.isEmpty() ? QStringLiteral("none") : kind);
}

QString timeName(const QString& caption)
{
    return QStringLiteral("TIME ") + (caption.isEmpty() ? QStringLiteral("none") : caption);
}

QString plateRowName(const PlateRow::Pictures& plates)
{
    int pieces = 0;
    int boxes = 0;
    for (int i = 1; i <= PlateRow::Slots; ++i) {
        if (plates[i].isBox())
            ++boxes;
        else if (!plates[i].isEmpty())
            ++pieces;
    }
    return QStringLiteral("plates: ") + counted(pieces, "piece", "pieces") + QStringLiteral(", ") +
           counted(boxes, "box", "boxes");
}

QString timeNotice(int secondsLeft)
{
    if (secondsLeft != 30 && secondsLeft != 10 && secondsLeft != 5)
        return QString();
    return QStringLiteral("%1 seconds left").arg(secondsLeft);
}

QString resultNotice(int pieces)
{
    return QStringLiteral("time up: ") + counted(pieces, "piece", "pieces");
}

} // namespace zunpo
