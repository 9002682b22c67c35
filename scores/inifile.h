// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// system
#include <optional>
#include <vector>

// Reading and rewriting a few keys of one section of an INI file exactly as Qt's
// settings read and write them, without ever reading the rest of the file into
// values: other sections and lines stay as they are, byte for byte, and no value
// is ever turned into anything but text.
namespace zunpo::inifile {

// Where a line lies in the file's bytes.
struct Line {
    qsizetype start = -1; // -1: no such line
    qsizetype end = -1;
    qsizetype value = -1; // just after its '='
    bool found() const { return start >= 0; }
};

struct Scan {
    // For each key asked for, the line under a header of the section that sets
    // it (the last one wins, as with Qt).
    std::vector<Line> lines;
    // Qt reads the section only when it is first asked for a key and no section
    // "section/..." sorts between the two; the keys asked for before that read
    // as missing. Qt is asked for the keys in the order given.
    qsizetype seenFrom = 0;
    // Where a key the section lacks can go: the end of the header line of the
    // section's last appearance; -1 when the file has no such section.
    qsizetype insertAt = -1;
    // What has to come first in a line added at insertAt so that it starts a
    // line of its own (a blank after a header that ends on an escaped CR).
    QByteArray afterHeader;
    // What has to follow the file's last byte before anything added after it
    // starts a line of its own (an open quote, a backslash, a missing newline).
    QByteArray tail;
};

// Finds the keys of section in the file, one byte at a time as Qt's settings
// read it.
Scan scan(QByteArrayView file, const QString& section, const QStringList& keys);

// The key's value as text, as Qt's settings read a string: nullopt when Qt does
// not see it, or sees one of Qt's typed values (@Variant(...), @DateTime(...),
// @Rect(...) and the like), which are never decoded.
// A bare list "a, b" reads as its items joined by ", ".
std::optional<QString> value(QByteArrayView file, const Scan& scan, qsizetype key);

// The file with keys[i] set to values[i] wherever values[i] is given, as Qt's
// settings write a string; everything else stays byte for byte.
QByteArray edited(QByteArrayView file, const Scan& scan, const QString& section,
                  const QStringList& keys, const std::vector<std::optional<QString>>& values);

} // namespace zunpo::inifile
