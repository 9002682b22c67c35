// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "kit/pictures.h"

// Qt
#include <QImageReader>
#include <QString>

namespace zunpo::pictures {

QPixmap load(const QString& name)
{
    // Named as PNG and read by Qt's own reader: left to guess, Qt would first load
    // every image plugin to ask each whether it knows the file.
    QImageReader reader(QStringLiteral(":/pictures/") + name + QStringLiteral(".png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QPixmap neta(int kind)
{
    return load(QStringLiteral("neta%1").arg(kind));
}

QIcon windowIcon()
{
    QIcon icon;
    icon.addPixmap(neta(9));
    icon.addPixmap(load(QStringLiteral("icon16")));
    return icon;
}

QCursor pointerFrom(const QPixmap& picture, qreal scale)
{
    // X shows a pointer's picture and places its hot spot in the screen's own
    // pixels and scales neither, whatever the picture's device pixel ratio says:
    // on a dense screen the chopsticks are scaled here, by whole pixels like every
    // other picture of the game, and the tips' pixel goes with them.
    const QSize size = (QSizeF(picture.size()) * scale).toSize();
    return QCursor(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                   qRound(3 * scale), qRound(30 * scale));
}

} // namespace zunpo::pictures
