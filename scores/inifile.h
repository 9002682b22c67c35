// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>

// system
#include <array>
#include <optional>

// The game's six keys in an INI file that Qt's settings read and write too.
// Each key is either read exactly as Qt's settings read it, or passed over with
// the reason; nothing else in the file is ever turned into values, and a save
// changes only the lines of the keys it writes.
namespace zunpo::inifile {

// Section "setting"; the keys in the order Qt's settings sort them.
constexpr int KeyCount = 6;
inline constexpr std::array<const char*, KeyCount> KeyNames = {"pname1",  "pname2",  "pname3",
                                                               "pscore1", "pscore2", "pscore3"};

struct Key {
    std::optional<QString> value; // nullopt: not in the file, or passed over
    QByteArray passedOver;        // why it is not read; empty when it is
    qsizetype start = -1;         // its line in the file, without the line end
    qsizetype end = -1;
};

struct Reading {
    std::array<Key, KeyCount> keys;
    // Just after the line of the last [setting] header; -1 when there is none.
    qsizetype insertAt = -1;
    // The last line goes on past the file's end (an open quote, a backslash),
    // so that nothing can follow it; the file begins with keys of no section.
    bool endsOpen = false;
    bool keysFirst = false;
    // One line per reason, naming the keys passed over for it; none when the
    // file was read in full.
    QByteArrayList passedOver() const;
};

Reading read(QByteArrayView file);

// Bytes as one line of plain text: every byte that is not printable ASCII, and
// '\\', as \xNN.
QByteArray shown(QByteArrayView raw);

// The file with keys[i] set to values[i] wherever values[i] is given, each in
// the line Qt's settings write for that string; every other byte stays.
QByteArray edited(QByteArrayView file, const Reading& reading,
                  const std::array<std::optional<QString>, KeyCount>& values);

} // namespace zunpo::inifile
