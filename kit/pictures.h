// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace zunpo {

// The game's pictures, built into the program; each call reads its picture
// afresh, so a picture that is used often is read once and kept by its user.
namespace pictures {
// The picture of that name: "ori", "cover", "hole", "hashi", "logo" or "icon16".
QPixmap load(const QString& name);
QPixmap neta(int kind); // 1..9
QIcon windowIcon();     // the shrimp, 32 x 32 and 16 x 16

// The chopsticks pointer made from a picture: its tips are the hot spot. On a
// screen of more than one physical pixel per pixel (scale), it is that much bigger.
QCursor pointerFrom(const QPixmap& picture, qreal scale);
} // namespace pictures

} // namespace zunpo
