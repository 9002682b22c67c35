// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "scores/initext.h"

// Qt
#include <QStringDecoder>

// system
#include <cstring>
#include <vector>

namespace zunpo::initext {

namespace {

const char Named[] = "abtnvfr"; // the escapes of the characters 7 to 13
const char* const NotWritten = "it holds an escape that Qt's settings never write";

} // namespace

std::optional<QString> read(QByteArrayView raw, QByteArray& why)
{
    const auto fail = [&why](const char* reason) {
        why = reason;
        return std::nullopt;
    };
    std::vector<qsizetype> quotes;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\')
            ++i;
        else if (raw[i] == '"')
            quotes.push_back(i);
        else if (raw[i] == ',' && quotes.empty())
            return fail("Qt's settings read it as a list");
    }
    if (!quotes.empty() && (quotes.size() != 2 || quotes[0] != 0 || quotes[1] != raw.size() - 1))
        return fail("its quotes are not the way Qt's settings write them");
    const QByteArrayView body = quotes.empty() ? raw : raw.sliced(1, raw.size() - 2);
    QString text;
    QByteArray run;
    bool firstRun = true;
    bool afterNumber = false; // a hex digit here would join the number before it
    // Qt's settings drop a byte order mark at the start of the first stretch of plain text.
    const auto flush = [&] {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
        text += utf8(firstRun && run.startsWith(Bom) ? run.sliced(3) : run);
        firstRun = firstRun && run.isEmpty();
        run.clear();
        return !utf8.hasError();
    };
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c != '\\' && uchar(c) < 0x20 && c != '\t')
            return fail("it holds a control character as it stands");
        if (c != '\\' && afterNumber && isHexDigit(c))
            return fail(NotWritten);
        afterNumber = false;
        if (c != '\\') {
            run += c;
            continue;
        }
        if (!flush())
            return fail("it is not UTF-8");
        const char e = ++i < body.size() ? body[i] : '\0';
        const char* named = e ? std::strchr(Named, e) : nullptr;
        qsizetype end = i + 1;
        while (e == 'x' && end < body.size() && isHexDigit(body[end]))
            ++end;
        const QByteArray digits = body.sliced(i + 1, end - i - 1).toByteArray();
        const uint code = digits.toUInt(nullptr, 16);
        if (e == '\\' || e == '"')
            text += QLatin1Char(e);
        else if (named)
            text += QChar(char16_t(7 + (named - Named)));
        else if (e == '0' || (e == 'x' && digits == QByteArray::number(code, 16) && code != 0 &&
                              (code < 0x20 || isHexDigit(char16_t(code)))))
            text += QChar(char16_t(code));
        else
            return fail(NotWritten);
        afterNumber = e == '0' || e == 'x';
        i = end - 1;
    }
    if (!flush())
        return fail("it is not UTF-8");
    if (text.startsWith(QLatin1String("@@")))
        return text.sliced(1);
    if (text.startsWith(QLatin1String("@String(")) && text.endsWith(QLatin1Char(')')))
        return text.sliced(8, text.size() - 9);
    if (text.startsWith(QLatin1Char('@')))
        return fail("Qt's settings may read it as a typed value");
    if (text.contains(QChar(u'\0')))
        return fail(NotWritten);
    return text;
}

QByteArray line(const char* key, const QString& value)
{
    QByteArray text;
    QString run;
    // Stateful, as Qt's settings write: a lone surrogate waits for the next
    // character, becomes U+FFFD when that comes and is lost at the end.
    QStringEncoder utf8(QStringEncoder::Utf8);
    bool afterNumber = false;
    // A string with a NUL in it is marked as one, and so is a leading '@'.
    const QString marked = value.contains(QChar(u'\0'))
                               ? QLatin1String("@String(") + value + QLatin1Char(')')
                           : value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value
                                                                : value;
    for (const QChar ch : marked) {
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
        text += utf8(run) + escape;
        run.clear();
    }
    text += utf8(run);
    if (text.startsWith(' ') || text.endsWith(' ') || text.contains(',') || text.contains(';') ||
        text.contains('='))
        text = '"' + text + '"';
    return key + ('=' + text);
}

} // namespace zunpo::initext
