// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "scores/inivalue.h"

// Qt
#include <QStringDecoder>
#include <QStringList>

namespace zunpo::inivalue {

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
    // Stops at limit, so blanks that came from an escape stay: for the letter a, the escape \t and
    // two spaces, the limit is 2 and only the spaces go.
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
    // One decoder serves the whole value. Runs end only at ASCII bytes, which never occur inside a
    // multi-byte UTF-8 sequence, so no character is cut in two.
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
                // The digit is only looked at here and consumed at hexEscape. Without one, \x is
                // dropped like an unknown escape.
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
                // For a, b this stores a and leaves b in text for the end label to append; a value
                // ending in a comma gets an empty last item.
                list.append(text);
                text.clear();
                currentQuoted = false;
                ++i;
                goto skipSpaces;
            }
            Q_FALLTHROUGH();
        default: {
            // Starting one past i takes the current byte unseen, so a quoted comma becomes text
            // and the loop always moves on.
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
        // Takes as many digits as follow, keeping the low 16 bits: \x41 gives 4, then 0x41, the
        // letter A.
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
        // A text that merely looks like a marker is written with a second '@', so @@String(a)
        // matches none of these and loses one '@' below.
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

} // namespace

// Qt's writing of a string value.
void append(const QString& value, QByteArray& result)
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
        // \0 and \x swallow the digits after them, so a hex digit right behind one is escaped too,
        // and the flag stays set for the next: U+0001 followed by ab becomes \x1\x61\x62. The test
        // against 0x80 comes before the cast, which would turn U+0141 into the letter A.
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
                // The encoder holds back a high surrogate until its low half arrives in the next
                // round, so one encoder must serve the whole loop.
                result += toUtf8(QStringView(&qch, 1));
            }
        }
    }
    // Unquoted, a comma would split the value and outer spaces would be lost in reading. The size
    // test covers an empty value, which has no first character. What result held before the call
    // stays outside the quotes.
    if (needsQuotes || (startPos < result.size() &&
                        (result.at(startPos) == ' ' || result.at(result.size() - 1) == ' '))) {
        result.insert(startPos, '"');
        result += '"';
    }
}

std::optional<QString> read(QByteArrayView raw)
{
    QString text;
    QStringList list;
    if (!unescapedValue(raw, text, list))
        return asText(text);
    // A typed value inside a list stays as written, so only a value without bare commas can yield
    // nullopt.
    for (QString& item : list)
        item = asText(item).value_or(item);
    return list.join(QStringLiteral(", "));
}

} // namespace zunpo::inivalue
