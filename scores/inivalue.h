// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// system
#include <optional>

// One value of an INI file as Qt's settings read and write a string.
namespace zunpo::inivalue {

// The text of the bytes after a key's '=': escapes, quotes, and a bare list
// "a, b" read as its items joined by ", ". nullopt for one of Qt's typed values
// (@Variant(...), @DateTime(...), @Rect(...) and the like), which are never decoded.
std::optional<QString> read(QByteArrayView raw);

// The value escaped as Qt's settings write a string, appended to line.
void append(const QString& value, QByteArray& line);

} // namespace zunpo::inivalue
