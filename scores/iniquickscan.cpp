// The quick scan: the same lines as the careful one, found 64 bytes at a time.
#include "scores/inifile.h"

// Zunpo
#include "scores/inilines.h"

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

using namespace detail;

namespace {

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

} // namespace zunpo::inifile
