#include "scores/inifile.h"

// Qt
#include <QStringDecoder>

// system
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zunpo::inifile {

namespace {

enum : unsigned char { Space = 1, Special = 2 };

// Qt's classes of bytes in an INI file: blanks, and the bytes a line turns on.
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
};

// How the file ends, for whatever is added after it.
struct Ending {
    bool quoted = false;
    bool backslash = false;
    bool endsLine = true;

    static Ending of(const char* d, qsizetype n, bool inQuotes, bool loneBackslash,
                     qsizetype escapeEnd)
    {
        const char last = d[n - 1];
        return {inQuotes, loneBackslash,
                (last == '\n' || last == '\r') && !inQuotes && escapeEnd != n};
    }

    QByteArray tail(qsizetype size) const
    {
        if (size == 0)
            return {};
        QByteArray t;
        if (backslash)
            t += ' '; // taken by the backslash, and dropped from the value
        if (quoted)
            t += '"';
        if (!endsLine || quoted || backslash)
            t += '\n';
        return t;
    }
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
            char ch = d[i];
            while (!(Traits[static_cast<unsigned char>(ch)] & Special)) {
                if (++i == n)
                    goto done;
                ch = d[i];
            }
            ++i;
            if (ch == '=') {
                if (!inQuotes && line.equals == -1)
                    line.equals = i - 1;
            } else if (ch == '\n' || ch == '\r') {
                if (i == start + 1) {
                    ++start;
                } else if (!inQuotes) {
                    --i;
                    goto done;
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
                    goto done;
                }
            }
        }
    done:
        if (i == n && entry < n) {
            // How the file ends, for whatever is added after it.
            m_ending = Ending::of(d, n, inQuotes, loneBackslash, escapeEnd);
        }
        m_pos = i;
        line.start = start;
        line.length = i - start;
        return line.length > 0;
    }

    QByteArray tail() const { return m_ending.tail(m_size); }

private:
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    Ending m_ending;
};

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

enum class Where { General, Ours, Other };

// Which section a header line "[name]" opens, as Qt names it.
Where whereOf(QByteArrayView text, const QByteArray& sectionBytes, const QString& section)
{
    const qsizetype close = text.indexOf(']');
    const QByteArrayView name = (close < 0 ? text : text.first(close)).sliced(1).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return Where::General;
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return Where::Other;
    if (!name.contains('%'))
        return name == QByteArrayView(sectionBytes) ? Where::Ours : Where::Other;
    return unescapedKey(name) == section ? Where::Ours : Where::Other;
}

// The keys looked for, as the raw bytes of a key without escapes must spell
// them (a backslash stands for a slash), and the bytes such a key can start with.
struct Wanted {
    Wanted(const QStringList& keys, QLatin1StringView keyPrefix) : prefix(keyPrefix)
    {
        const auto mayBe = [this](char16_t c) {
            if (c < 0x80)
                mayStart[c] = true;
            else
                std::fill(mayStart.begin() + 0x80, mayStart.end(), true);
            if (c == u'/')
                mayStart['\\'] = true;
        };
        // An escape can spell anything, and blanks Qt's reader keeps are trimmed off the key.
        mayStart['%'] = mayStart['\v'] = mayStart['\f'] = true;
        std::fill(mayStart.begin() + 0x80, mayStart.end(), true);
        for (const QString& key : keys) {
            const QString whole = QString(prefix) + key;
            if (!whole.isEmpty())
                mayBe(whole.front().unicode());
            // A key beyond Latin-1 is never spelt without escapes.
            const bool latin1 = std::all_of(whole.begin(), whole.end(),
                                            [](QChar c) { return c.unicode() <= 0xff; });
            spelt.push_back(latin1 ? std::optional(whole.toLatin1()) : std::nullopt);
            const bool plain = latin1 && std::none_of(whole.begin(), whole.end(), [](QChar c) {
                                   return c.isSpace() || QStringView(u"\"\\%=;").contains(c);
                               });
            quick.push_back(plain && !whole.isEmpty() ? whole.toLatin1() + '=' : QByteArray());
            std::uint64_t word = 0;
            std::uint64_t mask = 0;
            if (quick.back().size() <= 8) {
                std::memcpy(&word, quick.back().constData(),
                            static_cast<size_t>(quick.back().size()));
                std::memset(&mask, 0xff, static_cast<size_t>(quick.back().size()));
            }
            quickWord.push_back(word);
            quickMask.push_back(mask);
        }
    }

    // The key a line starting with exactly "key=" sets, which is how Qt writes
    // them: nothing in it can be quoted, taken, escaped or trimmed. -1: none, or
    // the line needs a closer look. Eight bytes from the line are compared at
    // once where the data holds them.
    qsizetype quickMatch(const char* line, qsizetype length, qsizetype available) const
    {
        std::uint64_t word = 0;
        const bool whole = available >= 8;
        if (whole)
            std::memcpy(&word, line, sizeof word);
        for (size_t k = 0; k < quick.size(); ++k) {
            const QByteArray& q = quick[k];
            if (q.isEmpty() || length < q.size())
                continue;
            if (whole && q.size() <= 8) {
                if ((word & quickMask[k]) == quickWord[k])
                    return static_cast<qsizetype>(k);
            } else if (std::memcmp(line, q.constData(), static_cast<size_t>(q.size())) == 0) {
                return static_cast<qsizetype>(k);
            }
        }
        return -1;
    }

    bool isPlain(QByteArrayView raw, size_t key) const
    {
        const std::optional<QByteArray>& want = spelt[key];
        if (!want || raw.size() != want->size())
            return false;
        for (qsizetype i = 0; i < raw.size(); ++i)
            if ((raw[i] == '\\' ? '/' : raw[i]) != want->at(i))
                return false;
        return true;
    }

    QLatin1StringView prefix;
    std::vector<std::optional<QByteArray>> spelt;
    std::vector<QByteArray> quick;
    std::vector<std::uint64_t> quickWord;
    std::vector<std::uint64_t> quickMask;
    std::array<bool, 256> mayStart{};
};

// 64 bytes of the file from base, read as Qt's reader reads them, all at once
// as bit masks (bit i for byte base + i): which bytes a backslash takes, which
// lie between quotes, and which end a line there (a line end or a ';' that is
// neither quoted nor taken). What carries on into the next 64 bytes is kept.
struct Window {
    qsizetype base = -1; // -1: none
    std::uint64_t ends = 0;
    std::uint64_t taken = 0;    // by a backslash, or the other half of a taken line end pair
    std::uint64_t inQuotes = 0; // after the byte
    // Carried on: the next byte is taken by a backslash; inside quotes; the last
    // byte is a taken '\r' or '\n' (which takes a '\n' or '\r' after it too).
    std::uint64_t escape = 0;
    std::uint64_t quoted = 0;
    bool takenCr = false;
    bool takenLf = false;
};

std::uint64_t prefixXor(std::uint64_t x)
{
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// The masks of 64 bytes from base into w, on from what w carries (fresh: a
// line start, which carries nothing).
inline void windowAt(Window& w, const char* data, qsizetype size, qsizetype base, bool fresh)
{
    const std::uint64_t escapeBefore = fresh ? 0 : w.escape;
    const std::uint64_t quotedBefore = fresh ? 0 : w.quoted;
    const bool takenCrBefore = !fresh && w.takenCr;
    const bool takenLfBefore = !fresh && w.takenLf;
    const char* d = data + base;
    char padded[64];
    if (size - base < 64) {
        std::memset(padded, 0, sizeof padded);
        std::memcpy(padded, d, static_cast<size_t>(size - base));
        d = padded;
    }
    std::uint64_t lf = 0, cr = 0, quote = 0, semicolon = 0, backslash = 0;
#if defined(__SSE2__)
    const auto bits = [](__m128i v, char c) {
        return std::uint64_t(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)))));
    };
    for (int part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16 * part));
        const int shift = 16 * part;
        lf |= bits(v, '\n') << shift;
        cr |= bits(v, '\r') << shift;
        quote |= bits(v, '"') << shift;
        semicolon |= bits(v, ';') << shift;
        backslash |= bits(v, '\\') << shift;
    }
#else
    for (int i = 0; i < 64; ++i) {
        const std::uint64_t bit = std::uint64_t(1) << i;
        switch (d[i]) {
        case '\n':
            lf |= bit;
            break;
        case '\r':
            cr |= bit;
            break;
        case '"':
            quote |= bit;
            break;
        case ';':
            semicolon |= bit;
            break;
        case '\\':
            backslash |= bit;
            break;
        default:
            break;
        }
    }
#endif
    w.base = base;
    // A backslash takes the byte after it, so in a run of them every second one
    // is taken, counted from the run's start.
    constexpr std::uint64_t even = 0x5555555555555555ull;
    backslash &= ~escapeBefore;
    const std::uint64_t followsEscape = (backslash << 1) | escapeBefore;
    const std::uint64_t oddStarts = backslash & ~even & ~followsEscape;
    std::uint64_t evenStarts = 0;
    w.escape = __builtin_add_overflow(oddStarts, backslash, &evenStarts) ? 1 : 0;
    const std::uint64_t escaped = (even ^ (evenStarts << 1)) & followsEscape;
    // A taken line end takes the other half of a "\r\n" or "\n\r" pair with it.
    const std::uint64_t pair = (((escaped & cr) << 1) & lf) | (((escaped & lf) << 1) & cr) |
                               (takenCrBefore ? lf & 1 : 0) | (takenLfBefore ? cr & 1 : 0);
    w.taken = escaped | pair;
    w.takenCr = (escaped & cr) >> 63;
    w.takenLf = (escaped & lf) >> 63;
    w.inQuotes = prefixXor(quote & ~escaped) ^ quotedBefore;
    w.quoted = (w.inQuotes >> 63) ? ~std::uint64_t(0) : 0;
    w.ends = (lf | cr | semicolon) & ~w.taken & ~w.inQuotes;
}

// The first '\n' or '\r' at or after from; size when there is none.
qsizetype lineEndFrom(const char* d, qsizetype n, qsizetype from)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (from + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from));
        const unsigned hit = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        if (hit != 0)
            return from + __builtin_ctz(hit);
        from += 16;
    }
#endif
    while (from < n && d[from] != '\n' && d[from] != '\r')
        ++from;
    return from;
}

// The first byte at or after from that is not a blank of Qt's (space, tab, line end).
qsizetype pastBlanks(const char* d, qsizetype n, qsizetype from)
{
    for (int i = 0; i < 8; ++i, ++from)
        if (from == n || !isSpace(d[from]))
            return from;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (from + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from));
        const __m128i blank =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xffffu;
        if (other != 0)
            return from + __builtin_ctz(other);
        from += 16;
    }
#endif
    while (from < n && isSpace(d[from]))
        ++from;
    return from;
}

// The same lines as LineReader, found 64 bytes at a time; where a line's '='
// lies is left to equalsIn, for the few lines that need it. A line ends in a
// state as fresh as a file's start, so the masks of the bytes after it stand
// for the next line too; only a comment, whose quotes and backslashes count
// for nothing, makes the masks start afresh after it.
class FastLineReader {
public:
    explicit FastLineReader(QByteArrayView data) : m_data(data.data()), m_size(data.size()) {}

    // The bytes a line that does not matter to the caller starts with: such
    // lines are passed over without being returned. None: every line is returned.
    void passOver(const std::array<bool, 256>* boring) { m_boring = boring; }

    bool next(RawLine& line)
    {
        const char* d = m_data;
        const qsizetype n = m_size;
        const qsizetype entry = m_pos;
        // From a line end to the next, while the line between starts with a
        // byte that makes it one to pass over.
        if (m_boring && m_window.base >= 0) {
            while (m_pos + 1 < n && (d[m_pos] == '\n' || d[m_pos] == '\r') &&
                   (*m_boring)[static_cast<unsigned char>(d[m_pos + 1])]) {
                const qsizetype end = endFrom(m_pos + 1);
                if (end == n)
                    break; // the last line, whose end says how the file ends
                m_pos = end;
            }
        }
        qsizetype start = pastBlanks(d, n, m_pos);
        qsizetype end = n;
        while (start < n) {
            end = endFrom(start);
            if (end == n || end != start || d[end] != ';')
                break;
            // A comment: to the end of the line, whatever is in it.
            start = pastBlanks(d, n, lineEndFrom(d, n, end + 1));
            m_window = Window();
            end = n;
        }
        if (end == n && entry < n)
            m_ending = endingAt(start);
        m_pos = end;
        line.start = start;
        line.length = end - start;
        line.equals = -1;
        return line.length > 0;
    }

    QByteArray tail() const { return m_ending.tail(m_size); }

private:
    // The first line end at or after from, a line's start; the size when there
    // is none (the window holds the last byte then). The window's masks hold for
    // a line that starts inside it, and are made afresh for one that does not.
    qsizetype endFrom(qsizetype from)
    {
        const qsizetype n = m_size;
        if (m_window.base < 0 || from < m_window.base || from >= m_window.base + 64)
            windowAt(m_window, m_data, n, from, true);
        std::uint64_t ends = m_window.ends & (~std::uint64_t(0) << (from - m_window.base));
        while (ends == 0) {
            if (m_window.base + 64 >= n)
                return n;
            windowAt(m_window, m_data, n, m_window.base + 64, false);
            ends = m_window.ends;
        }
        return m_window.base + __builtin_ctzll(ends);
    }

    // How the file ends, when its last line starts at start and runs to the end
    // (the window holds the last byte then).
    Ending endingAt(qsizetype start) const
    {
        const qsizetype n = m_size;
        if (start >= n)
            return Ending::of(m_data, n, false, false, -1);
        const int last = static_cast<int>(n - 1 - m_window.base);
        const bool inQuotes = (m_window.inQuotes >> last) & 1;
        const bool loneBackslash =
            last == 63 ? m_window.escape != 0 : ((m_window.taken >> (last + 1)) & 1);
        const bool takenLast = (m_window.taken >> last) & 1;
        return Ending::of(m_data, n, inQuotes, loneBackslash, takenLast ? n : -1);
    }

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    Window m_window;
    Ending m_ending;
    const std::array<bool, 256>* m_boring = nullptr;
};

// The line's first '=' outside quotes and not taken by a backslash; -1 when it
// has none. Within a line, a line end or a ';' is quoted or taken already.
qsizetype equalsIn(QByteArrayView data, const RawLine& line)
{
    const char* d = data.data();
    const qsizetype end = line.start + line.length;
    bool inQuotes = false;
    for (qsizetype i = line.start; i < end; ++i) {
        const char ch = d[i];
        if (ch == '=' && !inQuotes)
            return i;
        if (ch == '"')
            inQuotes = !inQuotes;
        else if (ch == '\\')
            ++i;
    }
    return -1;
}

} // namespace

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

Scan scan(QByteArrayView file, const QString& section, const QStringList& keys)
{
    Scan result;
    result.inSection.resize(static_cast<size_t>(keys.size()));
    result.outside.resize(static_cast<size_t>(keys.size()));
    const qsizetype bom = file.startsWith("\xef\xbb\xbf") ? 3 : 0;
    const QByteArrayView data = file.sliced(bom);
    const QByteArray sectionBytes = section.toUtf8();
    const QByteArray prefix = sectionBytes + '/';
    const QLatin1StringView prefixView(prefix);
    const Wanted ours(keys, QLatin1StringView());
    const Wanted outside(keys, prefixView);

    // The lines passed over unseen: those that start with a byte no header, key
    // of ours, blank or comment can start with.
    const auto boringFor = [](const std::array<bool, 256>* mayStart) {
        std::array<bool, 256> boring;
        boring.fill(true);
        for (const char c : {'[', ';', ' ', '\t', '\n', '\r'})
            boring[static_cast<unsigned char>(c)] = false;
        for (size_t c = 0; mayStart && c < boring.size(); ++c)
            boring[c] = boring[c] && !(*mayStart)[c];
        return boring;
    };
    const std::array<bool, 256> boringOurs = boringFor(&ours.mayStart);
    const std::array<bool, 256> boringGeneral = boringFor(&outside.mayStart);
    const std::array<bool, 256> boringOther = boringFor(nullptr);

    Where where = Where::General;
    FastLineReader reader(data);
    reader.passOver(&boringGeneral);
    RawLine line;
    while (reader.next(line)) {
        const char first = data[line.start];
        if (first == '[') {
            where = whereOf(data.sliced(line.start, line.length), sectionBytes, section);
            if (where == Where::Ours)
                result.insertAt = bom + line.start + line.length;
            reader.passOver(where == Where::Ours      ? &boringOurs
                            : where == Where::General ? &boringGeneral
                                                      : &boringOther);
            continue;
        }
        if (where == Where::Other)
            continue;
        // Only a line that starts as one of ours can be one: the rest of a big
        // file is passed over without looking for its '='.
        const Wanted& wanted = where == Where::Ours ? ours : outside;
        if (!wanted.mayStart[static_cast<unsigned char>(first)])
            continue;
        auto& lines = where == Where::Ours ? result.inSection : result.outside;
        if (const qsizetype k =
                wanted.quickMatch(data.data() + line.start, line.length, data.size() - line.start);
            k >= 0) {
            const qsizetype equals = line.start + wanted.quick[static_cast<size_t>(k)].size() - 1;
            lines[static_cast<size_t>(k)] = {bom + line.start, bom + line.start + line.length,
                                             bom + equals + 1};
            continue;
        }
        const qsizetype equals = equalsIn(data, line);
        if (equals < 0)
            continue;
        const QByteArrayView key = data.sliced(line.start, equals - line.start).trimmed();
        const bool escaped = std::memchr(key.data(), '%', static_cast<size_t>(key.size()));
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const bool match = escaped ? keyIs(key, true, wanted.prefix, keys[k])
                                       : wanted.isPlain(key, static_cast<size_t>(k));
            if (!match)
                continue;
            lines[static_cast<size_t>(k)] = {bom + line.start, bom + line.start + line.length,
                                             bom + equals + 1};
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
