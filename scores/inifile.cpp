// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "scores/inifile.h"

// Zunpo
#include "scores/initext.h"

// system
#include <algorithm>
#include <tuple>
#include <vector>

namespace zunpo::inifile {

namespace {

constexpr int NoKey = -1;  // a line that sets none of the six
constexpr int AnyKey = -2; // a line that may set any of them

constexpr auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
constexpr auto isLineEnd = [](char c) { return c == '\n' || c == '\r'; };

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// A header's or a key's name, where "%XX" stands for a character below 128 and
// "%UXXXX" for any other; nullopt for any other '%' and for control characters,
// which the store does not try to match.
std::optional<QString> nameOf(QByteArrayView raw)
{
    QByteArray name;
    while (!raw.isEmpty()) {
        const qsizetype length = raw.front() != '%' ? 1 : raw.startsWith("%U") ? 6 : 3;
        const QByteArrayView hex =
            raw.first(std::min(length, raw.size())).sliced(length == 6 ? 2 : 1);
        const uint code = length == 1 ? uchar(raw.front()) : hex.toByteArray().toUInt(nullptr, 16);
        if (raw.size() < length || code < 0x20 || code == 0x7f || (length == 3 && code >= 0x80) ||
            (code >= 0xd800 && code < 0xe000) ||
            !std::all_of(hex.begin(), hex.end(), initext::isHexDigit))
            return std::nullopt;
        name += length == 1 ? raw.first(1).toByteArray() : QString(QChar(char16_t(code))).toUtf8();
        raw = raw.sliced(length);
    }
    return QString::fromUtf8(name);
}

int keyIndex(QStringView key)
{
    const auto at = std::find_if(KeyNames.begin(), KeyNames.end(),
                                 [key](const char* name) { return key == QLatin1String(name); });
    return at == KeyNames.end() ? NoKey : int(at - KeyNames.begin());
}

} // namespace

QByteArray shown(QByteArrayView raw)
{
    QByteArray out;
    for (const char c : raw)
        out += c >= 0x20 && c < 0x7f && c != '\\'
                   ? QByteArray(1, c)
                   : "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
    return out;
}

QByteArrayList Reading::passedOver() const
{
    QByteArrayList reasons;
    for (const Key& key : keys)
        if (!key.passedOver.isEmpty() && !reasons.contains(key.passedOver))
            reasons += key.passedOver;
    for (QByteArray& why : reasons) {
        QByteArrayList names;
        for (size_t k = 0; k < KeyCount; ++k)
            if (keys[k].passedOver == why)
                names += KeyNames[k];
        why = names.join(", ") + (names.size() == 1 ? " was" : " were") + " passed over: " + why;
    }
    return reasons;
}

Reading read(QByteArrayView file)
{
    Reading reading;
    std::array<QByteArray, KeyCount> sticky; // reasons that no later line undoes
    QByteArray all;                          // a reason that takes every key
    bool ours = false;
    bool root = true; // where keys may name ours as "setting/pname1"
    bool headerSeen = false;
    int number = 0;
    for (qsizetype pos = file.startsWith(initext::Bom) ? initext::Bom.size() : 0;
         pos < file.size() && all.isEmpty();) {
        const qsizetype start = pos;
        qsizetype end = pos;
        while (end < file.size() && !isLineEnd(file[end]))
            ++end;
        const bool crlf = end + 1 < file.size() && file[end] == '\r' && file[end + 1] == '\n';
        pos = crlf ? end + 2 : std::min(end + 1, file.size());
        const QByteArrayView line = trimmed(file.sliced(start, end - start));
        // Named only when a reason needs it: a large file has many lines.
        const auto where = [line = ++number] { return "line " + QByteArray::number(line); };
        // Past a line that goes on into the next, or that Qt's settings may read
        // otherwise, the store reads no further: unless no header and no key can
        // follow, that takes every key.
        const auto unsure = [&](int key, const char* what) {
            const QByteArray why = where() + ' ' + what + ", and the store reads no further";
            const QByteArrayView rest = file.sliced(pos);
            reading.endsOpen = !rest.contains('[') && !rest.contains('=');
            if (key == AnyKey || !reading.endsOpen)
                all = why;
            else if (key >= 0)
                reading.keys[size_t(key)] = {std::nullopt, why};
        };
        if (line.isEmpty() || line.front() == ';')
            continue;
        const qsizetype close = line.indexOf(']');
        if (line.contains('\0') ||
            (line.front() == '[' && (close < 0 || line.contains('"') || line.contains('\\')))) {
            unsure(AnyKey, "is a line the store does not read");
            continue;
        }
        headerSeen = headerSeen || line.front() == '[';
        reading.keysFirst = reading.keysFirst || !headerSeen;
        if (line.front() == '[') {
            const QByteArrayView raw = trimmed(line.sliced(1, close - 1));
            const std::optional<QString> name = nameOf(raw);
            if (!name) {
                all = where() + " names a section in a way the store does not read";
                continue;
            }
            ours = *name == QLatin1String("setting");
            root = name->compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
            reading.insertAt = ours ? pos : reading.insertAt;
            // Qt's settings see none of [setting] once a section below it sorts
            // before the first key they are asked for.
            const qsizetype slash = name->indexOf(QLatin1Char('/'));
            const QString above = name->left(slash);
            if (slash >= 0 &&
                (above.trimmed().isEmpty() || above.trimmed() == QLatin1String("setting")) &&
                (above != QLatin1String("setting") ||
                 name->sliced(slash + 1) < QLatin1String(KeyNames[0])))
                all = "the section [" + shown(raw) + "] hides them from Qt's settings";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        const QByteArrayView keyPart = line.first(equals < 0 ? line.size() : equals);
        // Only where a key can be one of ours is its name worked out.
        const std::optional<QString> key =
            ours || root ? nameOf(trimmed(keyPart)) : std::optional<QString>();
        if (keyPart.contains('"') || keyPart.contains('\\') || keyPart.contains(';')) {
            unsure(AnyKey, "holds a key the store does not read");
            continue;
        }
        if (equals >= 0 && (ours || root) && !key) {
            all = where() + " holds a key the store does not read";
            continue;
        }
        const int k = equals >= 0 && ours ? keyIndex(*key) : NoKey;
        const qsizetype slash = key ? key->lastIndexOf(QLatin1Char('/')) : -1;
        if (equals >= 0 && (ours || root) && slash >= 0 && keyIndex(key->sliced(slash + 1)) >= 0)
            sticky[size_t(keyIndex(key->sliced(slash + 1)))] =
                where() + " names it in a way the store does not read";
        // The value, up to a comment: quotes and escapes decide where it ends.
        const QByteArrayView value = line.sliced(equals < 0 ? line.size() : equals + 1);
        qsizetype stop = value.size();
        bool quoted = false;
        bool goesOn = false;
        for (qsizetype i = 0; i < value.size() && stop == value.size(); ++i) {
            if (value[i] == '\\')
                goesOn = ++i == value.size();
            else if (value[i] == '"')
                quoted = !quoted;
            else if (value[i] == ';' && !quoted)
                stop = i;
        }
        if (quoted || goesOn)
            unsure(k, quoted ? "opens a quote that it does not close" : "goes on into the next");
        else if (k != NoKey) {
            Key& found = reading.keys[size_t(k)];
            found = {std::nullopt, {}, start, end};
            found.value = initext::read(trimmed(value.first(stop)), found.passedOver);
            if (!found.passedOver.isEmpty())
                found.passedOver.prepend(where() + ": ");
        }
    }
    for (size_t k = 0; k < KeyCount; ++k)
        if (!(all.isEmpty() ? sticky[k] : all).isEmpty())
            reading.keys[k] = {std::nullopt, all.isEmpty() ? sticky[k] : all};
    return reading;
}

QByteArray edited(QByteArrayView file, const Reading& reading,
                  const std::array<std::optional<QString>, KeyCount>& values)
{
    // Each change as where it starts and ends in the file and what goes there.
    std::vector<std::tuple<qsizetype, qsizetype, QByteArray>> edits;
    QByteArray added;
    for (size_t k = 0; k < KeyCount; ++k) {
        const Key& key = reading.keys[k];
        if (values[k] && key.start >= 0)
            edits.emplace_back(key.start, key.end, initext::line(KeyNames[k], *values[k]));
        else if (values[k])
            added += initext::line(KeyNames[k], *values[k]) + '\n';
    }
    qsizetype at = reading.insertAt;
    if (!added.isEmpty() && at < 0 && reading.endsOpen) {
        // Nothing can follow the last line: the section goes first.
        at = file.startsWith(initext::Bom) ? initext::Bom.size() : 0;
        added = "[setting]\n" + added + (reading.keysFirst ? "[General]\n" : "\n");
    } else if (!added.isEmpty() && at < 0) {
        at = file.size();
        added.prepend(file.isEmpty()           ? "[setting]\n"
                      : isLineEnd(file.back()) ? "\n[setting]\n"
                                               : "\n\n[setting]\n");
    } else if (!added.isEmpty() && at > 0 && !isLineEnd(file[at - 1])) {
        added.prepend('\n');
    }
    if (!added.isEmpty())
        edits.emplace_back(at, at, added);
    // From the last to the first, so that each change leaves the places of those before it.
    std::sort(edits.rbegin(), edits.rend());
    QByteArray out = file.toByteArray();
    for (const auto& [start, end, text] : edits)
        out.replace(start, end - start, text);
    return out;
}

} // namespace zunpo::inifile
