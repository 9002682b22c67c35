#include "scores/inifile.h"

// Zunpo
#include "scores/inilines.h"

// Qt
#include <QStringDecoder>

// system
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>

namespace zunpo::inifile {

using namespace detail;

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Qt's reading of a value: escapes, quotes, and bare commas that make it a list.
bool unescapedValue(QByteArrayView str, QString& text, QStringList& list)
{
    static const char escapeCodes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                          {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                          {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    const auto chopTrailingSpaces = [](QString& s, qsizetype limit) {
        qsizetype n = s.size() - 1;
        while (n >= limit && (s.at(n) == u' ' || s.at(n) == u'\t'))
            s.truncate(n--);
    };
    bool isList = false;
    bool inQuotes = false;
    bool currentQuoted = false;
    char16_t escapeValue = 0;
    qsizetype i = 0;
    char ch = 0;
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    qsizetype chopLimit = 0;

skipSpaces:
    while (i < str.size() && ((ch = str.at(i)) == ' ' || ch == '\t'))
        ++i;
normal:
    chopLimit = text.size();
    while (i < str.size()) {
        switch (str.at(i)) {
        case '\\':
            ++i;
            if (i >= str.size())
                goto end;
            ch = str.at(i++);
            for (const auto& code : escapeCodes) {
                if (ch == code[0]) {
                    text += QLatin1Char(code[1]);
                    goto normal;
                }
            }
            if (ch == 'x') {
                escapeValue = 0;
                if (i >= str.size())
                    goto end;
                if (hexValue(str.at(i)) != -1)
                    goto hexEscape;
            } else if (ch >= '0' && ch <= '7') {
                escapeValue = static_cast<char16_t>(ch - '0');
                goto octEscape;
            } else if (ch == '\n' || ch == '\r') {
                if (i < str.size()) {
                    const char ch2 = str.at(i);
                    if ((ch2 == '\n' || ch2 == '\r') && ch2 != ch)
                        ++i;
                }
            }
            // any other escaped character is dropped
            chopLimit = text.size();
            break;
        case '"':
            ++i;
            currentQuoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                goto skipSpaces;
            break;
        case ',':
            if (!inQuotes) {
                if (!currentQuoted)
                    chopTrailingSpaces(text, chopLimit);
                if (!isList) {
                    isList = true;
                    list.clear();
                }
                list.append(text);
                text.clear();
                currentQuoted = false;
                ++i;
                goto skipSpaces;
            }
            Q_FALLTHROUGH();
        default: {
            qsizetype j = i + 1;
            while (j < str.size()) {
                ch = str.at(j);
                if (ch == '\\' || ch == '"' || ch == ',')
                    break;
                ++j;
            }
            text += fromUtf8(str.sliced(i, j - i));
            i = j;
        }
        }
    }
    if (!currentQuoted)
        chopTrailingSpaces(text, chopLimit);
    goto end;

hexEscape:
    if (i >= str.size()) {
        text += QChar(escapeValue);
        goto end;
    }
    if (const int h = hexValue(str.at(i)); h != -1) {
        escapeValue = static_cast<char16_t>((escapeValue << 4) + h);
        ++i;
        goto hexEscape;
    }
    text += QChar(escapeValue);
    goto normal;

octEscape:
    if (i >= str.size()) {
        text += QChar(escapeValue);
        goto end;
    }
    if (str.at(i) >= '0' && str.at(i) <= '7') {
        escapeValue = static_cast<char16_t>((escapeValue << 3) + (str.at(i) - '0'));
        ++i;
        goto octEscape;
    }
    text += QChar(escapeValue);
    goto normal;

end:
    if (isList)
        list.append(text);
    return isList;
}

// A string as Qt stores it: "@String(...)" around one with a NUL, "@@" for one
// that starts with '@'. Typed values have no text: nullopt.
std::optional<QString> asText(const QString& s)
{
    if (!s.startsWith(u'@'))
        return s;
    if (s.endsWith(u')')) {
        if (s.startsWith(QLatin1StringView("@ByteArray(")))
            return s.sliced(11).chopped(1);
        if (s.startsWith(QLatin1StringView("@String(")))
            return s.sliced(8).chopped(1);
        for (const char* typed : {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("})
            if (s.startsWith(QLatin1StringView(typed)))
                return std::nullopt;
        if (s == QLatin1StringView("@Invalid()"))
            return std::nullopt;
    }
    if (s.startsWith(QLatin1StringView("@@")))
        return s.sliced(1);
    return s;
}

// Qt's writing of a string value.
void appendEscaped(const QString& value, QByteArray& result)
{
    QString str = value;
    if (str.contains(QChar(0)))
        str = QStringLiteral("@String(") + str + u')';
    else if (str.startsWith(u'@'))
        str.prepend(u'@');

    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    const qsizetype startPos = result.size();
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    for (const QChar qch : std::as_const(str)) {
        const char16_t ch = qch.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        if (escapeNextIfDigit && ch < 0x80 && hexValue(static_cast<char>(ch)) != -1) {
            result += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case '\0':
            result += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a':
            result += "\\a";
            break;
        case '\b':
            result += "\\b";
            break;
        case '\f':
            result += "\\f";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\v':
            result += "\\v";
            break;
        case '"':
        case '\\':
            result += '\\';
            result += static_cast<char>(ch);
            break;
        default:
            if (ch <= 0x1F) {
                result += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else if (ch < 0x80) {
                result += static_cast<char>(ch);
            } else {
                result += toUtf8(QStringView(&qch, 1));
            }
        }
    }
    if (needsQuotes || (startPos < result.size() &&
                        (result.at(startPos) == ' ' || result.at(result.size() - 1) == ' '))) {
        result.insert(startPos, '"');
        result += '"';
    }
}

} // namespace

namespace detail {

// A key or section name as Qt spells it out: "%XX" and "%UXXXX" escapes, a
// backslash for a slash.
qsizetype decodePlainEscapes(QByteArrayView raw, char16_t (&out)[64])
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < raw.size(); ++size) {
        const char c = raw[i];
        if (size == 64 || static_cast<unsigned char>(c) >= 0x80)
            return -1;
        if (c != '%' || i == raw.size() - 1) {
            out[size] = c == '\\' ? u'/' : char16_t(c);
            ++i;
            continue;
        }
        const bool wide = raw[i + 1] == 'U';
        const qsizetype first = i + 1 + (wide ? 1 : 0);
        const qsizetype digits = wide ? 4 : 2;
        if (first + digits > raw.size())
            return -1;
        unsigned value = 0;
        for (qsizetype d = first; d < first + digits; ++d) {
            const int v = hexValue(raw[d]);
            if (v < 0)
                return -1;
            value = value * 16 + static_cast<unsigned>(v);
        }
        out[size] = static_cast<char16_t>(value);
        i = first + digits;
    }
    return size;
}

QString unescapedKey(QByteArrayView key)
{
    char16_t plain[64];
    if (const qsizetype size = decodePlainEscapes(key, plain); size >= 0)
        return QString(reinterpret_cast<const QChar*>(plain), size);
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

// Whether the raw key names prefix + name, without building a string where
// the key has no escapes (a file may hold a million keys).
bool keyIs(QByteArrayView raw, bool escaped, QLatin1StringView prefix, const QString& name)
{
    if (!escaped) {
        if (raw.size() != prefix.size() + name.size())
            return false;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const char c = raw[i] == '\\' ? '/' : raw[i];
            const QChar want = i < prefix.size() ? QChar(prefix[i]) : name.at(i - prefix.size());
            if (QChar::fromLatin1(c) != want)
                return false;
        }
        return true;
    }
    return unescapedKey(raw) == prefix + name;
}

// Which section a header line "[name]" opens, as Qt names it. A file may hold
// millions of headers, so the common ones are told apart without a string.
Where whereOf(QByteArrayView text, const QByteArray& sectionBytes, const QString& section)
{
    const char* d = text.data();
    qsizetype close = 1;
    bool escaped = false;
    for (; close < text.size() && d[close] != ']'; ++close)
        escaped = escaped || d[close] == '%';
    // Trimmed of the blanks Qt trims.
    qsizetype from = 1;
    qsizetype to = close;
    const auto blank = [d](qsizetype i) { return d[i] == ' ' || (d[i] >= '\t' && d[i] <= '\r'); };
    while (from < to && blank(from))
        ++from;
    while (to > from && blank(to - 1))
        --to;
    const QByteArrayView name(d + from, to - from);
    const auto isAscii = [&name](std::string_view lower) {
        if (name.size() != static_cast<qsizetype>(lower.size()))
            return false;
        for (qsizetype i = 0; i < name.size(); ++i)
            if ((name[i] >= 'A' && name[i] <= 'Z' ? name[i] - 'A' + 'a' : name[i]) !=
                lower[size_t(i)])
                return false;
        return true;
    };
    if (isAscii("general"))
        return Where::General;
    if (isAscii("%general"))
        return Where::Other;
    if (!escaped)
        return name.size() == sectionBytes.size() &&
                       std::equal(name.begin(), name.end(), sectionBytes.begin())
                   ? Where::Ours
                   : Where::Other;
    return unescapedKey(name) == section ? Where::Ours : Where::Other;
}

} // namespace detail

Scan scanCarefully(QByteArrayView file, const QString& section, const QStringList& keys)
{
    Scan result;
    result.inSection.resize(static_cast<size_t>(keys.size()));
    result.outside.resize(static_cast<size_t>(keys.size()));
    const qsizetype bom = file.startsWith("\xef\xbb\xbf") ? 3 : 0;
    const QByteArrayView data = file.sliced(bom);
    const QByteArray sectionBytes = section.toUtf8();
    const QByteArray prefix = sectionBytes + '/';
    const QLatin1StringView prefixView(prefix); // the game's names are ASCII

    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    qsizetype longest = 0;
    for (const QString& key : keys) {
        shortest = qMin(shortest, key.size());
        longest = qMax(longest, key.size());
    }
    Where where = Where::General;
    LineReader reader(data);
    RawLine line;
    while (reader.next(line)) {
        const QByteArrayView text = data.sliced(line.start, line.length);
        if (text.front() == '[') {
            where = whereOf(text, sectionBytes, section);
            if (where == Where::Ours)
                result.insertAt = bom + line.start + line.length;
            continue;
        }
        if (where == Where::Other || line.equals < 0)
            continue;
        const QByteArrayView key = data.sliced(line.start, line.equals - line.start).trimmed();
        const QLatin1StringView keyPrefix = where == Where::Ours ? QLatin1StringView() : prefixView;
        // Most keys of a big file are too short or too long to be one of ours.
        const qsizetype bare = key.size() - keyPrefix.size();
        const bool escaped = std::find(key.begin(), key.end(), '%') != key.end();
        if (!escaped && (bare < shortest || bare > longest))
            continue;
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const bool match = keyIs(key, escaped, keyPrefix, keys[k]);
            if (!match)
                continue;
            auto& lines = where == Where::Ours ? result.inSection : result.outside;
            lines[static_cast<size_t>(k)] = {bom + line.start, bom + line.start + line.length,
                                             bom + line.equals + 1};
            break;
        }
    }
    result.tail = reader.tail();
    return result;
}

std::optional<QString> value(QByteArrayView file, const Scan& scan, qsizetype key)
{
    const size_t k = static_cast<size_t>(key);
    const Line& line = scan.inSection[k].found() ? scan.inSection[k] : scan.outside[k];
    if (!line.found())
        return std::nullopt;
    QString text;
    QStringList list;
    if (!unescapedValue(file.sliced(line.value, line.end - line.value), text, list))
        return asText(text);
    for (QString& item : list)
        item = asText(item).value_or(item);
    return list.join(QStringLiteral(", "));
}

QByteArray keyLine(const QString& key, const QString& value)
{
    QByteArray line = key.toUtf8() + '=';
    appendEscaped(value, line);
    return line;
}

std::vector<Edit> edits(const Scan& scan, qsizetype fileSize, const QString& section,
                        const QStringList& keys, const std::vector<std::optional<QString>>& values)
{
    std::vector<Edit> result;
    QByteArray added;
    bool lastLineReplaced = false;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const auto& value = values[static_cast<size_t>(k)];
        if (!value)
            continue;
        const Line& line = scan.inSection[static_cast<size_t>(k)];
        const QByteArray text = keyLine(keys[k], *value);
        if (line.found()) {
            result.push_back({line.start, line.end, text});
            lastLineReplaced = lastLineReplaced || line.end == fileSize;
        } else {
            added += text + '\n';
        }
    }
    if (!added.isEmpty()) {
        const QByteArray tail = lastLineReplaced ? QByteArray("\n") : scan.tail;
        if (scan.insertAt >= 0 && scan.insertAt < fileSize) {
            // After the section's header line, which ends at a line end or a ';'.
            added.chop(1);
            result.push_back({scan.insertAt, scan.insertAt, '\n' + added});
        } else if (scan.insertAt >= 0) {
            result.push_back({fileSize, fileSize, tail + added});
        } else {
            const QByteArray gap = fileSize > 0 ? QByteArray("\n") : QByteArray();
            result.push_back(
                {fileSize, fileSize, tail + gap + '[' + section.toUtf8() + "]\n" + added});
        }
    }
    std::sort(result.begin(), result.end(),
              [](const Edit& a, const Edit& b) { return a.from < b.from; });
    return result;
}

QByteArray applied(QByteArrayView file, const std::vector<Edit>& edits)
{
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
