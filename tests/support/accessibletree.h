// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QAccessible>
#include <QMetaEnum>
#include <QObject>
#include <QStringList>

// What assistive technology reads in a window: one line for each object it
// shows, "Role name", indented under its parent; hidden objects are left out.
inline QStringList accessibleTree(QObject* window)
{
    QStringList lines;
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    auto walk = [&](auto&& self, QAccessibleInterface* iface, int depth) -> void {
        if (!iface || iface->state().invisible)
            return;
        lines << QString(2 * depth, QLatin1Char(' ')) +
                     QLatin1String(roles.valueToKey(iface->role())) + QLatin1Char(' ') +
                     iface->text(QAccessible::Name);
        for (int i = 0; i < iface->childCount(); ++i)
            self(self, iface->child(i), depth + 1);
    };
    walk(walk, QAccessible::queryAccessibleInterface(window), 0);
    return lines;
}
