// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "rules/accessiblenames.h"

// Zunpo
#include "rules/gamestate.h"
#include "rules/kind.h"
#include "rules/translation.h"

namespace zunpo {

namespace {

QString counted(int count, const char* one, const char* many)
{
    return translated(count == 1 ? one : many).arg(count);
}

QString pieces(int count)
{
    return counted(count, QT_TRANSLATE_NOOP("zunpo", "%1 piece"),
                   QT_TRANSLATE_NOOP("zunpo", "%1 pieces"));
}

} // namespace

QString kindName(int kind)
{
    // Read off the pictures: neta(1) is a plain white slice, neta(8) a white
    // slice under a red skin, neta(7) a thin roll round a yellow pickle.
    static const char* const Names[KindCount] = {
        QT_TRANSLATE_NOOP("zunpo", "squid"),       QT_TRANSLATE_NOOP("zunpo", "egg"),
        QT_TRANSLATE_NOOP("zunpo", "tuna"),        QT_TRANSLATE_NOOP("zunpo", "inari"),
        QT_TRANSLATE_NOOP("zunpo", "roe"),         QT_TRANSLATE_NOOP("zunpo", "natto"),
        QT_TRANSLATE_NOOP("zunpo", "pickle roll"), QT_TRANSLATE_NOOP("zunpo", "sea bream"),
        QT_TRANSLATE_NOOP("zunpo", "shrimp")};
    if (kind < 1 || kind > KindCount)
        return QString();
    return translated(Names[kind - 1]);
}

QString placeName(int lane)
{
    static const char* const Places[LaneCount] = {
        QT_TRANSLATE_NOOP("zunpo", "middle left"),  QT_TRANSLATE_NOOP("zunpo", "middle"),
        QT_TRANSLATE_NOOP("zunpo", "middle right"), QT_TRANSLATE_NOOP("zunpo", "bottom left"),
        QT_TRANSLATE_NOOP("zunpo", "bottom right"), QT_TRANSLATE_NOOP("zunpo", "bottom middle"),
        QT_TRANSLATE_NOOP("zunpo", "top middle"),   QT_TRANSLATE_NOOP("zunpo", "top right"),
        QT_TRANSLATE_NOOP("zunpo", "top left")};
    if (lane < 1 || lane > LaneCount)
        return QString();
    return translated(Places[lane - 1]);
}

bool pieceRaised(int lane, int top)
{
    return top < restLine(lane);
}

QString pieceName(int lane, bool raised, Pic picture)
{
    if (picture.isEmpty())
        return translated(QT_TRANSLATE_NOOP("zunpo", "%1, empty")).arg(placeName(lane));
    return translated(raised ? QT_TRANSLATE_NOOP("zunpo", "%1, %2, raised")
                             : QT_TRANSLATE_NOOP("zunpo", "%1, %2, down"))
        .arg(placeName(lane), kindName(picture.kind()));
}

QString targetName(Pic picture)
{
    const QString kind = kindName(picture.kind());
    return translated(QT_TRANSLATE_NOOP("zunpo", "target: %1"))
        .arg(kind.isEmpty() ? translated(QT_TRANSLATE_NOOP("zunpo", "none")) : kind);
}

QString timeName(const QString& caption)
{
    return translated(QT_TRANSLATE_NOOP("zunpo", "TIME %1"))
        .arg(caption.isEmpty() ? translated(QT_TRANSLATE_NOOP("zunpo", "none")) : caption);
}

QString plateRowName(const PlateRow::Pictures& plates)
{
    int taken = 0;
    int boxes = 0;
    for (int i = 1; i <= PlateRow::Plates; ++i) {
        if (plates[i].isBox())
            ++boxes;
        else if (!plates[i].isEmpty())
            ++taken;
    }
    return translated(QT_TRANSLATE_NOOP("zunpo", "plates: %1, %2"))
        .arg(pieces(taken), counted(boxes, QT_TRANSLATE_NOOP("zunpo", "%1 box"),
                                    QT_TRANSLATE_NOOP("zunpo", "%1 boxes")));
}

QString timeNotice(int secondsLeft)
{
    if (secondsLeft != 30 && secondsLeft != 10 && secondsLeft != 5)
        return QString();
    return translated(QT_TRANSLATE_NOOP("zunpo", "%1 seconds left")).arg(secondsLeft);
}

QString resultNotice(int taken)
{
    return translated(QT_TRANSLATE_NOOP("zunpo", "time up: %1")).arg(pieces(taken));
}

} // namespace zunpo
