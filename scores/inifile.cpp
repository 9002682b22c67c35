// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "scores/inifile.h"

// Zunpo
#include "scores/inivalue.h"

// system
#include <algorithm>
#include <array>
#include <limits>

namespace zunpo::inifile {

namespace {
// Qt's classes of bytes in an INI file: blanks, and the bytes a line turns on.
enum : unsigned char { Space = 1, Special = 2 };
constexpr std::array<unsigned char, 256> Traits = [] {
    std::array<unsigned char, 256> t{};
    t['\t'] = Space;
    t[' '] = Space;
    t['\n'] = Space | Special;
    t['\r'] = Space | Special;
    t['"'] = Special;
    t[';'] = Special;
    t['='] = Special;
    t['\\'] = Special;
    return t;
}();

bool isSpace(char c)
{
    return Traits[static_cast<unsigned char>(c)] & Space;
}

struct RawLine {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1;
    bool endsOnEscapedCr = false; // a '\n' right after it would be taken into the escape
};

// Cuts the file into lines as Qt's settings do: a quoted stretch and a
// backslash carry a line over its end, a ';' at the start of a line makes it a
// comment and one later on ends it.
class LineReader {
public:
    explicit LineReader(QByteArrayView data) : m_data(data.data()), m_size(data.size()) {}

    bool next(RawLine& line)
    {
        const char* d = m_data;
        const qsizetype n = m_size;
        const qsizetype entry = m_pos;
        bool inQuotes = false;
        bool loneBackslash = false;
        qsizetype escapeEnd = -1;
        line.equals = -1;
        qsizetype start = m_pos;
        while (start < n && isSpace(d[start]))
            ++start;
        qsizetype i = start;
        while (i < n) {
            const char ch = d[i++];
            if (!(Traits[static_cast<unsigned char>(ch)] & Special))
                continue;
            if (ch == '=') {
                if (!inQuotes && line.equals == -1)
                    line.equals = i - 1;
            } else if (ch == '\n' || ch == '\r') {
                if (i == start + 1) {
                    ++start;
                } else if (!inQuotes) {
                    --i;
                    break;
                }
            } else if (ch == '\\') {
                if (i < n) {
                    const char escaped = d[i++];
                    if (i < n) {
                        const char ch2 = d[i];
                        if ((escaped == '\n' && ch2 == '\r') || (escaped == '\r' && ch2 == '\n'))
                            ++i;
                    }
                    escapeEnd = i;
                } else {
                    loneBackslash = true;
                }
            } else if (ch == '"') {
                inQuotes = !inQuotes;
            } else { // ';'
                if (i == start + 1) {
                    while (i < n && d[i] != '\n' && d[i] != '\r')
                        ++i;
                    while (i < n && isSpace(d[i]))
                        ++i;
                    start = i;
                } else if (!inQuotes) {
                    --i;
                    break;
                }
            }
        }
        line.endsOnEscapedCr = i > 0 && escapeEnd == i && d[i - 1] == '\r';
        if (i == n && entry < n) {
            // How the file ends, for whatever is added after it.
            const char last = d[n - 1];
            m_tail.clear();
            if (loneBackslash || line.endsOnEscapedCr)
                m_tail += ' '; // taken by the backslash, or kept from pairing with the CR
            if (inQuotes)
                m_tail += '"';
            if (inQuotes || loneBackslash || escapeEnd == n || (last != '\n' && last != '\r'))
                m_tail += '\n';
        }
        m_pos = i;
        line.start = start;
        line.length = i - start;
        return line.length > 0;
    }

    QByteArray tail() const { return m_tail; }

private:
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    QByteArray m_tail;
};

// A key or section name as Qt spells it out: "%XX" and "%UXXXX" escapes, a
// backslash for a slash.
QString unescapedKey(QByteArrayView key)
{
    const QString decoded = QString::fromUtf8(key);
    const qsizetype size = decoded.size();
    QString result;
    result.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        const char16_t ch = decoded.at(i).unicode();
        if (ch == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (ch != u'%' || i == size - 1) {
            result += QChar(ch);
            ++i;
            continue;
        }
        int digits = 2;
        qsizetype first = i + 1;
        if (decoded.at(i + 1) == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort value = first + digits > size
                                 ? 0
                                 : QStringView(decoded).sliced(first, digits).toUShort(&ok, 16);
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(value);
        i = first + digits;
    }
    return result;
}

bool plain(QByteArrayView raw)
{
    return std::none_of(raw.begin(), raw.end(), [](char c) {
        return c == '%' || c == '\\' || static_cast<unsigned char>(c) >= 0x80;
    });
}

// The name a header line "[name]" gives its section, as Qt names it: trimmed
// and unescaped. Plain names are compared as bytes, since a file may hold many
// headers. ([General] and "[%general]" are never a name the game asks about.)
struct Header {
    QByteArrayView raw;
    bool isPlain;
    bool is(const QByteArray& name) const
    {
        return isPlain ? raw == name : unescapedKey(raw) == QString::fromUtf8(name);
    }
};

Header headerOf(QByteArrayView text)
{
    const qsizetype close = text.indexOf(']');
    const QByteArrayView raw = text.sliced(1, (close < 0 ? text.size() : close) - 1).trimmed();
    return {raw, plain(raw)};
}

} // namespace

Scan scan(QByteArrayView file, const QString& section, const QStringList& keys)
{
    Scan result;
    result.lines.resize(static_cast<size_t>(keys.size()));
    const qsizetype bom = file.startsWith("\xef\xbb\xbf") ? 3 : 0;
    const QByteArrayView data = file.sliced(bom);
    const QByteArray ours = section.toUtf8();
    const QByteArray below = ours + '/';
    std::vector<QByteArray> keyBytes;
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    qsizetype longest = 0;
    for (const QString& key : keys) {
        keyBytes.push_back(key.toUtf8());
        shortest = qMin(shortest, key.size());
        longest = qMax(longest, key.size());
    }
    // Qt files a section under "name/"; the least of the sections "section/..." stops
    // Qt from reading ours for every key that sorts after it.
    std::optional<QString> firstBelow;
    bool inOurs = false;
    LineReader reader(data);
    RawLine line;
    while (reader.next(line)) {
        const QByteArrayView text = data.sliced(line.start, line.length);
        if (text.front() == '[') {
            const Header header = headerOf(text);
            inOurs = header.is(ours);
            if (inOurs) {
                result.insertAt = bom + line.start + line.length;
                result.afterHeader = line.endsOnEscapedCr ? QByteArray(" ") : QByteArray();
            } else if (!header.isPlain || header.raw.startsWith(below)) {
                const QString name = unescapedKey(header.raw) + u'/';
                if (name.startsWith(QString::fromUtf8(below)) &&
                    (!firstBelow || name < *firstBelow))
                    firstBelow = name;
            }
            continue;
        }
        if (!inOurs || line.equals < 0)
            continue;
        const QByteArrayView key = data.sliced(line.start, line.equals - line.start).trimmed();
        const bool isPlain = plain(key);
        // Most keys of a big file are too short or too long to be one of ours.
        if (isPlain && (key.size() < shortest || key.size() > longest))
            continue;
        const QString name = isPlain ? QString() : unescapedKey(key);
        for (qsizetype k = 0; k < keys.size(); ++k) {
            if (isPlain ? key != keyBytes[static_cast<size_t>(k)] : name != keys[k])
                continue;
            result.lines[static_cast<size_t>(k)] = {
                bom + line.start, bom + line.start + line.length, bom + line.equals + 1};
            break;
        }
    }
    result.tail = reader.tail();
    if (firstBelow) {
        result.seenFrom = keys.size();
        for (qsizetype k = 0; k < keys.size() && result.seenFrom == keys.size(); ++k)
            if (QString::fromUtf8(below) + keys[k] < *firstBelow)
                result.seenFrom = k;
    }
    return result;
}

std::optional<QString> value(QByteArrayView file, const Scan& scan, qsizetype key)
{
    const Line& line = scan.lines[static_cast<size_t>(key)];
    if (key < scan.seenFrom || !line.found())
        return std::nullopt;
    return inivalue::read(file.sliced(line.value, line.end - line.value));
}

QByteArray edited(QByteArrayView file, const Scan& scan, const QString& section,
                  const QStringList& keys, const std::vector<std::optional<QString>>& values)
{
    struct Edit {
        qsizetype from;
        qsizetype to;
        QByteArray text;
    };
    std::vector<Edit> edits;
    QByteArray added;
    bool lastLineReplaced = false;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const auto& value = values[static_cast<size_t>(k)];
        if (!value)
            continue;
        const Line& line = scan.lines[static_cast<size_t>(k)];
        QByteArray text = keys[k].toUtf8() + '=';
        inivalue::append(*value, text);
        if (line.found()) {
            edits.push_back({line.start, line.end, text});
            lastLineReplaced = lastLineReplaced || line.end == file.size();
        } else {
            added += text + '\n';
        }
    }
    if (!added.isEmpty()) {
        const qsizetype size = file.size();
        const QByteArray tail = lastLineReplaced ? QByteArray("\n") : scan.tail;
        if (scan.insertAt >= 0 && scan.insertAt < size) {
            // After the section's header line, which ends at a line end or a ';'.
            added.chop(1);
            edits.push_back({scan.insertAt, scan.insertAt, scan.afterHeader + '\n' + added});
        } else if (scan.insertAt >= 0) {
            edits.push_back({size, size, tail + added});
        } else {
            const QByteArray gap = size > 0 ? QByteArray("\n") : QByteArray();
            edits.push_back({size, size, tail + gap + '[' + section.toUtf8() + "]\n" + added});
        }
    }
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.from < b.from; });
    QByteArray out;
    qsizetype at = 0;
    for (const Edit& edit : edits) {
        out += file.sliced(at, edit.from - at);
        out += edit.text;
        at = edit.to;
    }
    out += file.sliced(at);
    return out;
}

} // namespace zunpo::inifile
