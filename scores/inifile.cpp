// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "scores/inifile.h"

// Qt
#include <QStringDecoder>

// system
#include <algorithm>
#include <cstring>
#include <vector>

namespace zunpo::inifile {

namespace {

constexpr int NoKey = -1;       // a line that sets none of the six
constexpr int AnyKey = -2;      // a line that may set any of them
const char Named[] = "abtnvfr"; // the escapes of the characters 7 to 13
const QByteArrayView Bom = "\xef\xbb\xbf";
const char* const NotWritten = "it holds an escape that Qt's settings never write";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}
bool isHexDigit(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// A header's or a key's name: "%XX" stands for a character below 128 and
// "%UXXXX" for any other. nullopt for any other '%', a control character or
// bytes that are not UTF-8, which the store does not try to match.
std::optional<QString> nameOf(QByteArrayView raw)
{
    QString name;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    while (!raw.isEmpty()) {
        qsizetype plain = 0;
        while (plain < raw.size() && raw[plain] != '%' && uchar(raw[plain]) >= 0x20 &&
               raw[plain] != 0x7f)
            ++plain;
        name += utf8(raw.first(plain));
        raw = raw.sliced(plain);
        if (raw.isEmpty())
            break;
        const qsizetype digits = raw.startsWith("%U") ? 4 : 2;
        const qsizetype from = digits == 4 ? 2 : 1;
        bool ok = raw.size() >= from + digits;
        const QByteArrayView hex = ok ? raw.sliced(from, digits) : QByteArrayView();
        ok = ok && std::all_of(hex.begin(), hex.end(), [](char c) { return isHexDigit(c); });
        const uint code = ok ? hex.toByteArray().toUInt(nullptr, 16) : 0;
        if (!ok || code < 0x20 || code == 0x7f || (digits == 2 && code >= 0x80) ||
            (code >= 0xd800 && code < 0xe000))
            return std::nullopt;
        name += QChar(char16_t(code));
        raw = raw.sliced(from + digits);
    }
    if (utf8.hasError())
        return std::nullopt;
    return name;
}

// The text of a value as Qt's settings read a string, or nullopt with why set.
std::optional<QString> textOf(QByteArrayView raw, QByteArray& why)
{
    std::vector<qsizetype> quotes;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\')
            ++i;
        else if (raw[i] == '"')
            quotes.push_back(i);
        else if (raw[i] == ',' && quotes.empty()) {
            why = "Qt's settings read it as a list";
            return std::nullopt;
        }
    }
    if (!quotes.empty() && (quotes.size() != 2 || quotes[0] != 0 || quotes[1] != raw.size() - 1)) {
        why = "its quotes are not the way Qt's settings write them";
        return std::nullopt;
    }
    const QByteArrayView body = quotes.empty() ? raw : raw.sliced(1, raw.size() - 2);
    QString text;
    QByteArray run;
    bool firstRun = true;
    bool afterNumber = false; // a hex digit here would join the number before it
    // Qt's settings drop a byte order mark at the start of the first stretch of plain text.
    const auto flush = [&] {
        if (run.isEmpty())
            return true;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
        text += utf8(firstRun && run.startsWith(Bom) ? run.sliced(3) : run);
        firstRun = false;
        run.clear();
        return !utf8.hasError();
    };
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c != '\\') {
            if (uchar(c) < 0x20 && c != '\t') {
                why = "it holds a control character as it stands";
                return std::nullopt;
            }
            if (afterNumber && isHexDigit(c)) {
                why = NotWritten;
                return std::nullopt;
            }
            run += c;
            afterNumber = false;
            continue;
        }
        if (!flush()) {
            why = "it is not UTF-8";
            return std::nullopt;
        }
        const char e = ++i < body.size() ? body[i] : '\0';
        const char* named = e ? std::strchr(Named, e) : nullptr;
        afterNumber = e == '0' || e == 'x';
        if (e == '\\' || e == '"') {
            text += QLatin1Char(e);
        } else if (named) {
            text += QChar(char16_t(7 + (named - Named)));
        } else if (e == '0') {
            text += QChar(u'\0');
        } else if (e == 'x') {
            qsizetype end = i + 1;
            while (end < body.size() && isHexDigit(body[end]))
                ++end;
            const QByteArray digits = body.sliced(i + 1, end - i - 1).toByteArray();
            const uint code = digits.toUInt(nullptr, 16);
            if (digits.isEmpty() || digits != QByteArray::number(code, 16) || code == 0 ||
                (code >= 0x20 && !isHexDigit(char16_t(code)))) {
                why = NotWritten;
                return std::nullopt;
            }
            text += QChar(char16_t(code));
            i = end - 1;
        } else {
            why = NotWritten;
            return std::nullopt;
        }
    }
    if (!flush()) {
        why = "it is not UTF-8";
        return std::nullopt;
    }
    if (text.startsWith(QLatin1String("@@")))
        return text.sliced(1);
    if (text.startsWith(QLatin1String("@String(")) && text.endsWith(QLatin1Char(')')))
        return text.sliced(8, text.size() - 9);
    if (text.startsWith(QLatin1Char('@'))) {
        why = "Qt's settings may read it as a typed value";
        return std::nullopt;
    }
    if (text.contains(QChar(u'\0'))) {
        why = NotWritten;
        return std::nullopt;
    }
    return text;
}

int keyIndex(const QString& key)
{
    for (int k = 0; k < KeyCount; ++k)
        if (key == QLatin1String(KeyNames[size_t(k)]))
            return k;
    return NoKey;
}

// Bytes for a line of plain text: what is not printable ASCII as \xNN.
QByteArray shown(QByteArrayView bytes)
{
    QByteArray out;
    for (const char c : bytes)
        out += uchar(c) < 0x20 || uchar(c) >= 0x7f || c == '\\'
                   ? "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0')
                   : QByteArray(1, c);
    return out;
}

} // namespace

bool Reading::readInFull() const
{
    return std::all_of(keys.begin(), keys.end(),
                       [](const Key& k) { return k.passedOver.isEmpty(); });
}

QByteArrayList Reading::passedOver() const
{
    QByteArrayList lines;
    std::array<bool, KeyCount> told{};
    for (int k = 0; k < KeyCount; ++k) {
        if (told[size_t(k)] || keys[size_t(k)].passedOver.isEmpty())
            continue;
        QByteArrayList names;
        for (int other = k; other < KeyCount; ++other)
            if (keys[size_t(other)].passedOver == keys[size_t(k)].passedOver) {
                names += KeyNames[size_t(other)];
                told[size_t(other)] = true;
            }
        lines += names.join(", ") + (names.size() == 1 ? " was" : " were") +
                 " passed over: " + keys[size_t(k)].passedOver;
    }
    return lines;
}

Reading read(QByteArrayView file)
{
    Reading reading;
    std::array<QByteArray, KeyCount> sticky; // reasons that no later line undoes
    QByteArray all;                          // a reason that takes every key
    bool ours = false;
    bool root = true; // keys here may name ours as "setting/pname1"
    int number = 0;
    qsizetype pos = file.startsWith(Bom) ? Bom.size() : 0;
    while (pos < file.size() && all.isEmpty()) {
        qsizetype end = pos;
        while (end < file.size() && !isLineEnd(file[end]))
            ++end;
        const qsizetype next =
            file.sliced(end).startsWith("\r\n") ? end + 2 : std::min(end + 1, file.size());
        const QByteArrayView line = trimmed(file.sliced(pos, end - pos));
        const QByteArray where = "line " + QByteArray::number(++number) + ' ';
        // Past a line that goes on into the next, or that Qt's settings may
        // read otherwise, the store reads no further: unless no header and no
        // key can follow, that takes every key.
        const auto unsure = [&](int key, const char* what) {
            const QByteArrayView rest = file.sliced(next);
            const QByteArray why = where + what + ", and the store reads no further";
            if (key == AnyKey || rest.contains('[') || rest.contains('='))
                all = why;
            else if (key >= 0)
                reading.keys[size_t(key)] = {std::nullopt, why};
        };
        const qsizetype start = pos;
        pos = next;
        if (line.isEmpty() || line.front() == ';')
            continue;
        if (line.contains('\0')) {
            unsure(AnyKey, "holds a NUL byte");
            continue;
        }
        if (line.front() == '[') {
            const qsizetype close = line.indexOf(']');
            const QByteArrayView after = close < 0 ? QByteArrayView() : line.sliced(close);
            if (close < 0 || after.contains('"') || after.contains('\\') ||
                line.first(close).contains('"') || line.first(close).contains('\\')) {
                unsure(AnyKey, "is a header the store does not read");
                continue;
            }
            const QByteArrayView raw = trimmed(line.sliced(1, close - 1));
            const std::optional<QString> name = nameOf(raw);
            if (!name) {
                all = where + "names a section in a way the store does not read";
                continue;
            }
            ours = *name == QLatin1String("setting");
            root = name->compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
            if (ours)
                reading.insertAt = next;
            // Qt's settings see none of [setting] once a section below it
            // sorts before the first key they were asked for.
            const qsizetype slash = name->indexOf(QLatin1Char('/'));
            const QString above = name->left(slash).trimmed();
            if (slash >= 0 && (above.isEmpty() || above == QLatin1String("setting")) &&
                (name->left(slash) != QLatin1String("setting") ||
                 name->sliced(slash + 1) < QLatin1String(KeyNames[0])))
                all = "the section [" + shown(raw) + "] hides them from Qt's settings";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        const QByteArrayView keyPart = line.first(equals < 0 ? line.size() : equals);
        if (keyPart.contains('"') || keyPart.contains('\\') || keyPart.contains(';')) {
            unsure(AnyKey, "holds a key the store does not read");
            continue;
        }
        const std::optional<QString> key = nameOf(trimmed(keyPart));
        int k = NoKey;
        if (equals >= 0 && !key && (ours || root)) {
            all = where + "holds a key the store does not read";
            continue;
        }
        if (equals >= 0 && ours)
            k = keyIndex(*key);
        if (equals >= 0 && (ours || root) && key->contains(QLatin1Char('/'))) {
            const QStringList parts =
                (ours ? QStringLiteral("setting/") + *key : *key).split(u'/', Qt::SkipEmptyParts);
            if (parts.size() == 2 && parts[0] == QLatin1String("setting") &&
                keyIndex(parts[1]) >= 0)
                sticky[size_t(keyIndex(parts[1]))] =
                    where + "names it in a way the store does not read";
        }
        // The value, up to a comment: quotes and escapes decide where it ends.
        const QByteArrayView value = line.sliced(equals < 0 ? line.size() : equals + 1);
        qsizetype stop = value.size();
        bool quoted = false;
        bool goesOn = false;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (value[i] == '\\')
                goesOn = ++i == value.size();
            else if (value[i] == '"')
                quoted = !quoted;
            else if (value[i] == ';' && !quoted) {
                stop = i;
                break;
            }
        }
        if (quoted || goesOn) {
            unsure(k, quoted ? "opens a quote that it does not close" : "goes on into the next");
            continue;
        }
        if (k == NoKey)
            continue;
        Key& found = reading.keys[size_t(k)];
        found = {std::nullopt, {}, start, end};
        found.value = textOf(trimmed(value.first(stop)), found.passedOver);
        if (!found.passedOver.isEmpty())
            found.passedOver.prepend(where.sliced(0, where.size() - 1) + ": ");
    }
    for (int k = 0; k < KeyCount; ++k) {
        QByteArray& why = all.isEmpty() ? sticky[size_t(k)] : all;
        if (!why.isEmpty())
            reading.keys[size_t(k)] = {std::nullopt, why};
    }
    return reading;
}

QByteArray line(const char* key, const QString& value)
{
    QByteArray text;
    QString run;
    bool afterNumber = false;
    const auto flush = [&] {
        text += run.toUtf8();
        run.clear();
    };
    for (const QChar ch : value) {
        const char16_t c = ch.unicode();
        QByteArray escape;
        if (c == '\\' || c == '"')
            escape = QByteArray(1, '\\') + char(c);
        else if (c >= 7 && c <= 13)
            escape = QByteArray(1, '\\') + Named[c - 7];
        else if (c == 0)
            escape = "\\0";
        else if (c < 0x20 || (afterNumber && isHexDigit(c)))
            escape = "\\x" + QByteArray::number(c, 16);
        // A hex digit after a number is escaped too, or it would join the number.
        afterNumber = escape.startsWith("\\0") || escape.startsWith("\\x");
        if (escape.isEmpty()) {
            run += ch;
            continue;
        }
        flush();
        text += escape;
    }
    flush();
    if (value.contains(QChar(u'\0')))
        text = "@String(" + text + ')';
    else if (value.startsWith(QLatin1Char('@')))
        text.prepend('@');
    if (text.startsWith(' ') || text.endsWith(' ') || text.contains(',') || text.contains(';') ||
        text.contains('='))
        text = '"' + text + '"';
    return key + ('=' + text);
}

QByteArray edited(QByteArrayView file, const Reading& reading,
                  const std::array<std::optional<QString>, KeyCount>& values)
{
    struct Edit {
        qsizetype start, end;
        QByteArray text;
    };
    std::vector<Edit> edits;
    QByteArray added;
    for (int k = 0; k < KeyCount; ++k) {
        const Key& key = reading.keys[size_t(k)];
        if (!values[size_t(k)])
            continue;
        const QByteArray text = line(KeyNames[size_t(k)], *values[size_t(k)]);
        if (key.start >= 0)
            edits.push_back({key.start, key.end, text});
        else
            added += text + '\n';
    }
    if (!added.isEmpty()) {
        qsizetype at = reading.insertAt;
        if (at < 0) {
            at = file.size();
            added.prepend("[setting]\n");
            if (!file.isEmpty())
                added.prepend(isLineEnd(file.back()) ? "\n" : "\n\n");
        } else if (at > 0 && !isLineEnd(file[at - 1])) {
            added.prepend('\n');
        }
        edits.push_back({at, at, added});
    }
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return std::pair(a.start, a.end) < std::pair(b.start, b.end);
    });
    QByteArray out;
    qsizetype from = 0;
    for (const Edit& edit : edits) {
        out += file.sliced(from, edit.start - from);
        out += edit.text;
        from = edit.end;
    }
    out += file.sliced(from);
    return out;
}

} // namespace zunpo::inifile
