// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "kit/fonts.h"

// Qt
#include <QFontDatabase>
#include <QStringList>

// system
#include <cmath>
#include <fontconfig/fontconfig.h>

namespace zunpo::fonts {

namespace {
QFont make(const QStringList& families, double points, bool bold)
{
    QFont font;
    font.setFamilies(families);
    // Sizes are points on a 96 dpi screen; pixels keep every caption the same size
    // whatever the display reports.
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}
} // namespace

QFont gothic(double points, bool bold)
{
    return make({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                 QStringLiteral("IPAPGothic")},
                points, bold);
}

QFont rounded(double points)
{
    return make({QStringLiteral("ＤＦＰまるもじ体W7"), QStringLiteral("MotoyaLMaru")}, points,
                true);
}

std::jthread readSetUpAside()
{
    // Plain fontconfig: no Qt object may be made before QApplication.
    return std::jthread([] { FcInit(); });
}

std::jthread listFamiliesAside()
{
    // Qt's font database may be asked from any thread; the window's first
    // question then waits for this answer instead of asking again.
    return std::jthread([] { QFontDatabase::families(); });
}

} // namespace zunpo::fonts
