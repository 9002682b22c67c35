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
    // it (the last one wins, as with Qt), and a line "section\key" or
    // "section/key" outside any section, which Qt reads too but ranks lower.
    std::vector<Line> inSection;
    std::vector<Line> outside;
    // Where a key the section lacks can go: the end of the header line of the
    // section's last appearance; -1 when the file has no such section.
    qsizetype insertAt = -1;
    // What has to follow the file's last byte before anything added after it
    // starts a line of its own (an open quote, a backslash, a missing newline).
    QByteArray tail;
};

// Finds the keys of section in the file. Keeps nothing of the file but where
// the lines it needs are, and looks closely only at the lines that can be them:
// section headers and, where the keys can be, lines that start as one does.
Scan scan(QByteArrayView file, const QString& section, const QStringList& keys);

// The same, with the file read in chunks of chunkBytes on up to threads threads
// side by side, as scan reads a big file; early: how many stretches of 64 bytes
// at a chunk's start a guess at how to read it has to prove itself in.
Scan scanInChunks(QByteArrayView file, const QString& section, const QStringList& keys,
                  qsizetype chunkBytes, unsigned threads, size_t early = 1024);

// The same, one byte at a time, as Qt's settings read a file: slower by far on a
// big file, and the reference the quick scan is held to.
Scan scanCarefully(QByteArrayView file, const QString& section, const QStringList& keys);

// The key's value as text, as Qt's settings read a string: nullopt when the
// file does not set it, or sets it to one of Qt's typed values (@Variant(...),
// @DateTime(...), @Rect(...) and the like), which are never decoded.
// A bare list "a, b" reads as its items joined by ", ".
std::optional<QString> value(QByteArrayView file, const Scan& scan, qsizetype key);

// One "key=value" line, escaped as Qt's settings write a string.
QByteArray keyLine(const QString& key, const QString& value);

// A change to the file: the bytes from..to are replaced by text.
struct Edit {
    qsizetype from;
    qsizetype to;
    QByteArray text;
};

// The edits that set keys[i] to values[i] wherever values[i] is given, in a
// file that was scanned for those keys; in the order of the file. Everything
// else stays byte for byte.
std::vector<Edit> edits(const Scan& scan, qsizetype fileSize, const QString& section,
                        const QStringList& keys, const std::vector<std::optional<QString>>& values);

// The file with the edits made (for tests: the store writes the pieces as they are).
QByteArray applied(QByteArrayView file, const std::vector<Edit>& edits);

} // namespace zunpo::inifile
