// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// system
#include <optional>

// One value in an INI file as Qt's settings read and write a string.
namespace zunpo::initext {

inline constexpr QByteArrayView Bom = "\xef\xbb\xbf";

constexpr bool isHexDigit(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The text of a value (the bytes after its key's '=', without the comment and
// the blanks around it) as Qt's settings read a string, for every value they
// write and for plain text; nullopt, with why set, for what the store passes
// over: a list, a typed value, an escape that Qt's settings never write.
std::optional<QString> read(QByteArrayView raw, QByteArray& why);

// The line Qt's settings write for key = value, without its line end.
QByteArray line(const char* key, const QString& value);

} // namespace zunpo::initext
