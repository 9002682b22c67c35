// The quick scan: the same lines as the careful one, read 64 bytes at a time as
// bit masks, so that the cost of a big file goes by its bytes, not its lines;
// and a big file read in chunks side by side.
#include "scores/inifile.h"

// Zunpo
#include "scores/inilines.h"

// system
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zunpo::inifile {

using namespace detail;

namespace {

using Bits = std::uint64_t;

constexpr Bits All = ~Bits(0);

// Bits above p (p may be -1: all of them), and bits below p.
inline Bits above(int p)
{
    return p >= 63 ? 0 : All << (p + 1);
}

inline Bits below(int p)
{
    return p <= 0 ? 0 : All >> (64 - p);
}

inline int lowest(Bits b)
{
    return __builtin_ctzll(b);
}

// The first bit of b above p; -1 when there is none.
inline int firstAbove(Bits b, int p)
{
    b &= above(p);
    return b ? lowest(b) : -1;
}

// The bits p of ends' stretch whose line ends within its next length - 1 bytes.
inline Bits tooShort(Bits ends, qsizetype length)
{
    Bits near = ends >> 1; // ends 1 byte on
    for (qsizetype reach = 1; reach < length - 1;) {
        const qsizetype step = std::min(reach, length - 1 - reach);
        near |= near >> step;
        reach += step;
    }
    return near;
}

// The bytes at which a line may differ from a key's spelling and still set it:
// blanks trimmed off the key, an escape, a quote, a backslash (and any byte
// beyond ASCII).
constexpr char Hiding[] = {' ', '\t', '\v', '\f', '%', '"', '\\'};

// What a key of ours may be spelt as, and how a line is told apart from it by
// its first bytes.
struct Wanted {
    Wanted(const QStringList& keys, QLatin1StringView keyPrefix) : prefix(keyPrefix)
    {
        // An escape can spell anything, and blanks Qt's reader keeps are trimmed off the key.
        mayStart['%'] = mayStart['\v'] = mayStart['\f'] = true;
        std::fill(mayStart.begin() + 0x80, mayStart.end(), true);
        for (const char c : Hiding)
            mayHide[static_cast<unsigned char>(c)] = true;
        std::fill(mayHide.begin() + 0x80, mayHide.end(), true);
        for (const QString& key : keys) {
            const QString whole = QString(prefix) + key;
            if (!whole.isEmpty() && whole.front().unicode() < 0x80)
                mayStart[whole.front().unicode()] = true;
            if (whole.startsWith(u'/'))
                mayStart['\\'] = true;
            // A key beyond Latin-1 is never spelt without escapes.
            const bool latin1 = std::all_of(whole.begin(), whole.end(),
                                            [](QChar c) { return c.unicode() <= 0xff; });
            spelt.push_back(latin1 ? std::optional(whole.toLatin1()) : std::nullopt);
            names.push_back(whole);
            const bool plain =
                !whole.isEmpty() && std::all_of(whole.begin(), whole.end(), [](QChar c) {
                    return c.unicode() > 0x20 && c.unicode() < 0x7f &&
                           !QStringView(u"\"\\%=;[").contains(c);
                });
            quick.push_back(plain ? whole.toLatin1() + '=' : QByteArray());
            Bits word = 0;
            Bits mask = 0;
            if (quick.back().size() <= 8) {
                std::memcpy(&word, quick.back().constData(),
                            static_cast<size_t>(quick.back().size()));
                std::memset(&mask, 0xff, static_cast<size_t>(quick.back().size()));
            }
            if (!quick.back().isEmpty() && quick.back().size() <= 8)
                shortKeys.push_back(
                    {word, mask, static_cast<qsizetype>(quick.size() - 1), quick.back().size()});
        }
        // Escapes, blanks and backslashes only make a key's spelling longer.
        shortest = 64;
        for (const QString& key : keys)
            shortest = std::min(shortest, prefix.size() + key.size() + 1);
        boring.fill(true);
        boring['['] = false;
        for (size_t c = 0; c < boring.size(); ++c)
            boring[c] = boring[c] && !mayStart[c];
    }

    enum class Verdict { Matched, Rejected, Unsure };

    // Whether the line at p starts with exactly "key=", which is how Qt writes
    // them (then key is the key's index); or is told from every key by a byte
    // no trimming, escape or quote can hide; or needs a closer look.
    Verdict quickLook(const char* d, qsizetype n, qsizetype p, qsizetype& key,
                      qsizetype& spelt) const
    {
        Bits word = 0;
        if (n - p >= 8) {
            std::memcpy(&word, d + p, sizeof word);
        } else {
            char padded[8] = {};
            std::memcpy(padded, d + p, static_cast<size_t>(n - p));
            std::memcpy(&word, padded, sizeof word);
        }
        for (const Short& s : shortKeys)
            if (((word ^ s.word) & s.mask) == 0) {
                key = s.key;
                spelt = s.length;
                return Verdict::Matched;
            }
        // Every key fits in the word, and no byte of it can hide a difference.
        if (shortKeys.size() == quick.size() && !hides(word))
            return Verdict::Rejected;
        bool unsure = false;
        for (size_t k = 0; k < quick.size(); ++k) {
            const QByteArray& q = quick[k];
            if (q.isEmpty()) {
                unsure = true;
                continue;
            }
            qsizetype differs = -1;
            for (qsizetype i = 0; i < q.size(); ++i)
                if (p + i >= n || d[p + i] != q[i]) {
                    differs = i;
                    break;
                }
            if (differs < 0) {
                key = static_cast<qsizetype>(k);
                spelt = q.size();
                return Verdict::Matched;
            }
            // Blanks between the name and its '=', as a hand-edited file has them.
            if (differs == q.size() - 1) {
                qsizetype i = p + differs;
                while (i < n && (d[i] == ' ' || d[i] == '\t' || d[i] == '\v' || d[i] == '\f'))
                    ++i;
                if (i > p + differs && i < n && d[i] == '=') {
                    key = static_cast<qsizetype>(k);
                    spelt = i - p + 1;
                    return Verdict::Matched;
                }
            }
            // Past the file's end the line has no '=', so it sets no key.
            if (p + differs < n && mayHide[static_cast<unsigned char>(d[p + differs])])
                unsure = true;
        }
        return unsure ? Verdict::Unsure : Verdict::Rejected;
    }

    // Whether any of the eight bytes is one that may hide a difference.
    static bool hides(Bits word)
    {
        constexpr Bits ones = 0x0101010101010101ull;
        constexpr Bits highs = 0x8080808080808080ull;
        Bits found = word;
        for (const char c : Hiding) {
            const Bits v = word ^ (ones * static_cast<unsigned char>(c));
            found |= (v - ones) & ~v;
        }
        return (found & highs) != 0;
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
    std::vector<QString> names; // prefix and key, as an unescaped key must read
    std::vector<QByteArray> quick;
    // The spellings that fit in eight bytes, compared a word at a time.
    struct Short {
        Bits word;
        Bits mask;
        qsizetype key;
        qsizetype length;
    };
    std::vector<Short> shortKeys;
    std::array<bool, 256> mayStart{};
    std::array<bool, 256> mayHide{};
    qsizetype shortest = 0; // bytes from a line's start to just past its '=', at the least
    // The bytes a line that cannot matter starts with: not a header, not a key of ours.
    std::array<bool, 256> boring{};
};

// 64 bytes of the file from a base, one bit each (bit i for byte base + i).
struct Raw {
    Bits lf = 0, cr = 0, quote = 0, semicolon = 0, backslash = 0, blank = 0;

    // Only the bytes from bit r on, as if the file started there.
    Raw from(int r) const
    {
        const Bits keep = ~below(r);
        return {lf & keep,        cr & keep,        quote & keep,
                semicolon & keep, backslash & keep, blank & keep};
    }
};

// The 64 bytes from base, padded with zeros past the end of the file.
inline const char* stretchAt(const char* data, qsizetype size, qsizetype base, char (&padded)[64])
{
    if (size - base >= 64)
        return data + base;
    std::memset(padded, 0, sizeof padded);
    std::memcpy(padded, data + base, static_cast<size_t>(size - base));
    return padded;
}

#if defined(__SSE2__)
inline Bits bitsOf(__m128i v)
{
    return Bits(static_cast<unsigned>(_mm_movemask_epi8(v)));
}

inline __m128i is(__m128i v, char c)
{
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
}
#endif

// The bytes a line turns on. Most stretches of a big file hold none but line
// ends and blanks, which are found first; the rest are looked for only where
// one of them is.
__attribute__((always_inline)) inline Raw rawAt(const char* data, qsizetype size, qsizetype base)
{
    char padded[64];
    const char* d = stretchAt(data, size, base, padded);
    Raw r;
#if defined(__SSE2__)
    __m128i v[4];
    Bits rare = 0;
#pragma GCC unroll 4
    for (int quarter = 0; quarter < 4; ++quarter) {
        v[quarter] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16 * quarter));
        const int shift = 16 * quarter;
        r.lf |= bitsOf(is(v[quarter], '\n')) << shift;
        r.blank |= bitsOf(_mm_or_si128(is(v[quarter], ' '), is(v[quarter], '\t'))) << shift;
        rare |= bitsOf(_mm_or_si128(_mm_or_si128(is(v[quarter], '\r'), is(v[quarter], '"')),
                                    _mm_or_si128(is(v[quarter], ';'), is(v[quarter], '\\'))))
                << shift;
    }
    if (rare == 0)
        return r;
#pragma GCC unroll 4
    for (int quarter = 0; quarter < 4; ++quarter) {
        const int shift = 16 * quarter;
        r.cr |= bitsOf(is(v[quarter], '\r')) << shift;
        r.quote |= bitsOf(is(v[quarter], '"')) << shift;
        r.semicolon |= bitsOf(is(v[quarter], ';')) << shift;
        r.backslash |= bitsOf(is(v[quarter], '\\')) << shift;
    }
#else
    for (int i = 0; i < 64; ++i) {
        const Bits bit = Bits(1) << i;
        switch (d[i]) {
        case '\n':
            r.lf |= bit;
            break;
        case '\r':
            r.cr |= bit;
            break;
        case '"':
            r.quote |= bit;
            break;
        case ';':
            r.semicolon |= bit;
            break;
        case '\\':
            r.backslash |= bit;
            break;
        case ' ':
        case '\t':
            r.blank |= bit;
            break;

        default:
            break;
        }
    }
#endif
    return r;
}

// The bytes equal to c among the 64 from base.
Bits bytesAt(const char* data, qsizetype size, qsizetype base, char c)
{
    char padded[64];
    const char* d = stretchAt(data, size, base, padded);
    Bits found = 0;
#if defined(__SSE2__)
#pragma GCC unroll 4
    for (int quarter = 0; quarter < 4; ++quarter) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16 * quarter));
        found |= bitsOf(is(v, c)) << (16 * quarter);
    }
#else
    for (int i = 0; i < 64; ++i)
        found |= Bits(d[i] == c) << i;
#endif
    return found;
}

// How many bits are set, counted in parallel (the plain x86-64 has no instruction for it).
inline int bitCount(Bits b)
{
    b -= (b >> 1) & 0x5555555555555555ull;
    b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
    b = (b + (b >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return static_cast<int>((b * 0x0101010101010101ull) >> 56);
}

// What one stretch of 64 bytes hands to the next: its last byte takes the next
// one (a backslash), it ends inside quotes, or its last byte is a taken '\r' or
// '\n' (which takes a '\n' or '\r' after it too). Fresh: a line's start.
// Each is 1 or 0, a whole word, which copies without stalls.
struct Carry {
    Bits escape = 0;
    Bits quoted = 0;
    Bits takenCr = 0;
    Bits takenLf = 0;
    bool operator==(const Carry&) const = default;
};

// The bytes read as Qt's reader reads a line: which a backslash takes, which
// lie between quotes (after the byte), and which end a line there (a line end
// or a ';' that is neither quoted nor taken).
struct Read {
    Bits taken = 0;
    Bits inQuotes = 0;
    Bits ends = 0;
    Carry out;
};

Bits prefixXor(Bits x)
{
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

inline Read readOf(const Raw& r, const Carry& in)
{
    Read out;
    if ((r.quote | r.backslash | in.escape | in.takenCr | in.takenLf) == 0) {
        // Nothing taken, and quotes open or closed throughout.
        out.inQuotes = Bits(0) - in.quoted;
        out.out.quoted = in.quoted;
        out.ends = (r.lf | r.cr | r.semicolon) & ~out.inQuotes;
        return out;
    }
    // A backslash takes the byte after it, so in a run of them every second one
    // is taken, counted from the run's start.
    constexpr Bits even = 0x5555555555555555ull;
    const Bits backslash = r.backslash & ~in.escape;
    const Bits followsEscape = (backslash << 1) | in.escape;
    const Bits oddStarts = backslash & ~even & ~followsEscape;
    Bits evenStarts = 0;
    out.out.escape = __builtin_add_overflow(oddStarts, backslash, &evenStarts) ? 1 : 0;
    const Bits escaped = (even ^ (evenStarts << 1)) & followsEscape;
    // A taken line end takes the other half of a "\r\n" or "\n\r" pair with it.
    const Bits pair = (((escaped & r.cr) << 1) & r.lf) | (((escaped & r.lf) << 1) & r.cr) |
                      (in.takenCr & r.lf) | (in.takenLf & r.cr);
    out.taken = escaped | pair;
    out.out.takenCr = (escaped & r.cr) >> 63;
    out.out.takenLf = (escaped & r.lf) >> 63;
    out.inQuotes = prefixXor(r.quote & ~escaped) ^ (Bits(0) - in.quoted);
    out.out.quoted = out.inQuotes >> 63;
    out.ends = (r.lf | r.cr | r.semicolon) & ~out.taken & ~out.inQuotes;
    return out;
}

// The read from bit r on made afresh, as after a comment that ends there: the
// comment's quotes and backslashes count for nothing.
inline void restartAt(Read& read, const Raw& raw, int r)
{
    const Read fresh = readOf(raw.from(r), Carry());
    const Bits keep = below(r);
    read.taken = (read.taken & keep) | (fresh.taken & ~keep);
    read.inQuotes = (read.inQuotes & keep) | (fresh.inQuotes & ~keep);
    read.ends = (read.ends & keep) | (fresh.ends & ~keep);
    read.out = fresh.out;
}

// The end of the line that starts at start (a fresh state): the size when it
// runs to the end of the file.
qsizetype lineEndFrom(const char* d, qsizetype n, qsizetype start)
{
    Carry carry;
    for (qsizetype base = start; base < n; base += 64) {
        const Read read = readOf(rawAt(d, n, base), carry);
        const Bits valid = n - base >= 64 ? All : below(static_cast<int>(n - base));
        if (read.ends & valid)
            return base + lowest(read.ends);
        carry = read.out;
    }
    return n;
}

// What every chunk of one scan shares, and never changes.
struct Setup {
    Setup(QByteArrayView file, const QString& sectionName, const QStringList& keyNames)
        : bom(file.startsWith("\xef\xbb\xbf") ? 3 : 0), data(file.sliced(bom)),
          section(sectionName), sectionBytes(section.toUtf8()), prefix(sectionBytes + '/'),
          keys(keyNames), ours(keys, QLatin1StringView()), outside(keys, QLatin1StringView(prefix))
    {
        headersOnly.fill(true);
        headersOnly['['] = false;
    }

    const qsizetype bom;
    const QByteArrayView data;
    const QString& section;
    const QByteArray sectionBytes;
    const QByteArray prefix;
    const QStringList& keys;
    const Wanted ours;
    const Wanted outside;
    // The fewest bytes a line that sets a key of ours takes, in any section: a
    // header may open another within the same stretch.
    const qsizetype shortest = std::min(ours.shortest, outside.shortest);
    std::array<bool, 256> headersOnly{};
};

struct Pending {
    qsizetype start = -1; // -1: none
    bool header = false;
    bool operator==(const Pending&) const = default;
};

// Where a reading stands at the start of a stretch.
struct Position {
    Carry carry;
    bool inComment = false;
    bool searching = true; // the stretch's first byte is where a line may start
    Pending pending;
    Where where = Where::General;

    // Whether the bytes from here on are read the same way (the section aside).
    bool readsAs(const Position& other) const
    {
        return carry == other.carry && inComment == other.inComment &&
               searching == other.searching && pending == other.pending;
    }
};

// Reads stretches of 64 bytes in order, from a position, and keeps the last
// line of each key it finds.
class Stretches {
public:
    Stretches(const Setup& setup, const Position& from, bool headersOnly = false)
        : m_setup(setup), m_headersOnly(headersOnly), m_carry(from.carry),
          m_inComment(from.inComment), m_searching(from.searching), m_pending(from.pending)
    {
        m_result.inSection.resize(static_cast<size_t>(setup.keys.size()));
        m_result.outside.resize(static_cast<size_t>(setup.keys.size()));
        enter(from.where);
    }

    Position position()
    {
        if (m_lastHeaderLine.from >= 0) {
            const QByteArrayView text = m_setup.data.sliced(
                m_lastHeaderLine.from, m_lastHeaderLine.to - m_lastHeaderLine.from);
            m_where = whereOf(text, m_setup.sectionBytes, m_setup.section);
            m_lastHeaderLine = {-1, -1};
        }
        return {m_carry, m_inComment, m_searching, m_pending, m_where};
    }

    // Whether a line has ended anywhere in what was read.
    bool sawLineEnd() const { return m_sawLineEnd; }

    // Where the last header was taken in: the base of its stretch, -1 for none.
    qsizetype lastHeaderStretch() const { return m_lastHeader; }

    Scan& result() { return m_result; }

    void stretch(qsizetype base);

    // The end of the file: a line still open there runs to it.
    void finish()
    {
        if (m_pending.start >= 0)
            settle(m_setup.data.size(), false);
    }

    // A chunk's end: a key's line still open there is read to its '=' or end
    // (a reading of headers alone, as the next chunk starts from, never has one).
    void finishKeyFrom(qsizetype base)
    {
        m_pendingOnly = true;
        for (; m_pending.start >= 0 && !m_pending.header && base < m_setup.data.size(); base += 64)
            stretch(base);
        if (m_pending.start >= 0 && !m_pending.header)
            settle(m_setup.data.size(), false);
    }

private:
    // What the lines under the section just opened are looked at for.
    void enter(Where where)
    {
        m_where = where;
        m_wanted = where == Where::Ours ? &m_setup.ours : &m_setup.outside;
        m_boring = m_headersOnly || where == Where::Other ? &m_setup.headersOnly
                   : where == Where::Ours                 ? &m_setup.ours.boring
                                                          : &m_setup.outside.boring;
        m_lines = where == Where::Ours ? &m_result.inSection : &m_result.outside;
    }

    void comments(const Raw& raw, Read& read);
    void settle(qsizetype end, bool isEquals);

    // Where the line ends is found once the last line of each key is known.
    void record(qsizetype key, qsizetype start, qsizetype equals)
    {
        const qsizetype bom = m_setup.bom;
        (*m_lines)[static_cast<size_t>(key)] = {bom + start, -1, bom + equals + 1};
    }

    QByteArray tailOf(const Read& read, qsizetype lastBit) const;

    const Setup& m_setup;
    const bool m_headersOnly;
    Scan m_result;
    Where m_where = Where::General;
    const Wanted* m_wanted = nullptr;
    const std::array<bool, 256>* m_boring = nullptr;
    std::vector<Line>* m_lines = nullptr;
    Carry m_carry;
    bool m_inComment = false;
    bool m_searching = true;
    Pending m_pending;
    qsizetype m_lastHeader = -1;
    bool m_pendingOnly = false; // past the chunk's end: only its open line is read on
    bool m_sawLineEnd = false;
    struct {
        qsizetype from = -1;
        qsizetype to = -1;
    } m_lastHeaderLine; // a header read alone, its section not yet looked at
};

void Stretches::stretch(qsizetype base)
{
    const char* d = m_setup.data.data();
    const qsizetype n = m_setup.data.size();
    Raw raw = rawAt(d, n, base);
    const Bits lineEnds = raw.lf | raw.cr;
    Read read;
    if (m_inComment) {
        // A comment goes on to the first line end, whatever is in it.
        if (lineEnds == 0) {
            if (base + 64 >= n)
                m_result.tail = Ending::of(d, n, false, false, -1).tail(n);
            return;
        }
        raw = raw.from(lowest(lineEnds));
        read = readOf(raw, Carry());
        m_inComment = false;
    } else {
        read = readOf(raw, m_carry);
    }
    comments(raw, read);
    m_carry = read.out;

    // Where lines start: at the first byte past the blanks after a line end.
    const Bits afterEnds = ((read.ends & lineEnds) << 1) | (m_searching ? 1 : 0);
    const Bits runs = afterEnds & raw.blank;
    Bits pastRuns = 0;
    const bool runOn = __builtin_add_overflow(raw.blank, runs, &pastRuns);
    const Bits valid = n - base >= 64 ? All : below(static_cast<int>(n - base));
    Bits starts = ((afterEnds & ~raw.blank) | (pastRuns & ~raw.blank)) & ~lineEnds & valid;
    // Comments are done with; and where lines are many, those that end before
    // a key of ours could are dropped all at once (headers stay).
    starts &= ~raw.semicolon;
    if (m_headersOnly)
        starts &= starts != 0 ? bytesAt(d, n, base, '[') : 0;
    else if (starts != 0 && bitCount(starts) > 8)
        starts &= bytesAt(d, n, base, '[') | ~tooShort(read.ends, m_setup.shortest);
    m_searching = runOn || ((read.ends & lineEnds) >> 63) != 0;
    m_sawLineEnd = m_sawLineEnd || (read.ends & lineEnds) != 0;
    if (m_inComment)
        m_searching = false;

    // The '=' outside quotes and not taken, looked for only when a line needs them.
    Bits equalsFound = 0;
    bool equalsKnown = false;
    const auto equals = [&] {
        if (!equalsKnown)
            equalsFound = bytesAt(d, n, base, '=') & ~read.taken & ~read.inQuotes;
        equalsKnown = true;
        return equalsFound;
    };
    int at = -1; // bits up to here are done
    if (m_pending.start >= 0) {
        const int from = m_pending.start >= base ? static_cast<int>(m_pending.start - base) : -1;
        const int end = firstAbove(read.ends | (m_pending.header ? 0 : equals()), from);
        if (end >= 0) {
            settle(base + end, !m_pending.header && ((equals() >> end) & 1) != 0);
            at = end;
        }
    }
    if (m_pendingOnly)
        return;
    const bool* boring = m_boring->data();
    for (Bits b = starts & above(at); b != 0; b &= b - 1) {
        const int p = lowest(b);
        const qsizetype start = base + p;
        const unsigned char first = static_cast<unsigned char>(d[start]);
        if (boring[first])
            continue;
        const bool header = first == '[';
        if (!header) {
            qsizetype key = -1;
            qsizetype spelt = 0;
            const auto verdict = m_wanted->quickLook(d, n, start, key, spelt);
            if (verdict == Wanted::Verdict::Rejected)
                continue;
            if (verdict == Wanted::Verdict::Matched) {
                record(key, start, start + spelt - 1);
                continue;
            }
        }
        m_pending = {start, header};
        const int end = firstAbove(read.ends | (header ? 0 : equals()), p);
        if (end < 0)
            break; // the line goes on into the next stretch, and no other starts here
        settle(base + end, !header && ((equals() >> end) & 1) != 0);
        boring = m_boring->data();
    }
    if (base + 64 >= n)
        m_result.tail = tailOf(read, n - 1 - base);
}

// Comments in the stretch: each goes from its ';' to the next line end and
// hides what is in it, so a quote or backslash there counts for nothing and
// the bytes after it are read afresh.
void Stretches::comments(const Raw& raw, Read& read)
{
    const Bits lineEnds = raw.lf | raw.cr;
    Bits semicolons = read.ends & raw.semicolon;
    if (semicolons == 0)
        return;
    if ((raw.quote | raw.backslash) == 0) {
        // Nothing any comment here could hide: only whether the last goes on.
        const int last = 63 - __builtin_clzll(semicolons);
        m_inComment = (lineEnds & above(last)) == 0;
        return;
    }
    while (semicolons != 0) {
        const int c = lowest(semicolons);
        const int r = firstAbove(lineEnds, c);
        if (r < 0) {
            read.ends &= ~above(c);
            m_inComment = true;
            return;
        }
        const Bits inside = above(c) & below(r);
        if ((raw.quote | raw.backslash) & inside)
            restartAt(read, raw, r);
        read.ends &= ~inside;
        semicolons = read.ends & raw.semicolon & above(r);
    }
}

// The pending line ends at end, or has its first '=' there.
void Stretches::settle(qsizetype end, bool isEquals)
{
    const qsizetype start = m_pending.start;
    const bool header = m_pending.header;
    m_pending = Pending();
    if (header) {
        m_lastHeader = end & ~qsizetype(63);
        if (m_headersOnly) {
            // Only the last header's section is ever asked for.
            m_lastHeaderLine = {start, end};
            return;
        }
        enter(whereOf(m_setup.data.sliced(start, end - start), m_setup.sectionBytes,
                      m_setup.section));
        if (m_where == Where::Ours)
            m_result.insertAt = m_setup.bom + end;
        return;
    }
    if (!isEquals)
        return;
    const Wanted* w = m_wanted;
    const QByteArrayView key = m_setup.data.sliced(start, end - start).trimmed();
    const bool escaped = std::memchr(key.data(), '%', static_cast<size_t>(key.size()));
    char16_t decoded[64];
    const qsizetype decodedSize = escaped ? decodePlainEscapes(key, decoded) : -1;
    const QString name = escaped && decodedSize < 0 ? unescapedKey(key) : QString();
    const QStringView escapedName =
        decodedSize >= 0 ? QStringView(decoded, decodedSize) : QStringView(name);
    for (qsizetype k = 0; k < m_setup.keys.size(); ++k) {
        const bool match = escaped ? escapedName == w->names[static_cast<size_t>(k)]
                                   : w->isPlain(key, static_cast<size_t>(k));
        if (match) {
            record(k, start, end);
            return;
        }
    }
}

// How the file ends, read at its last byte (bit last of the stretch).
QByteArray Stretches::tailOf(const Read& read, qsizetype lastBit) const
{
    const char* d = m_setup.data.data();
    const qsizetype n = m_setup.data.size();
    if (m_inComment)
        return Ending::of(d, n, false, false, -1).tail(n);
    const int last = static_cast<int>(lastBit);
    const bool inQuotes = (read.inQuotes >> last) & 1;
    const bool loneBackslash = last == 63 ? read.out.escape != 0 : ((read.taken >> (last + 1)) & 1);
    const bool takenLast = (read.taken >> last) & 1;
    return Ending::of(d, n, inQuotes, loneBackslash, takenLast ? n : -1).tail(n);
}

// Where the last line of each key ends: read afresh from its start.
void findLineEnds(const Setup& setup, Scan& result)
{
    const char* d = setup.data.data();
    const qsizetype n = setup.data.size();
    for (auto* lines : {&result.inSection, &result.outside})
        for (Line& line : *lines)
            if (line.found() && line.end < 0)
                line.end = setup.bom + lineEndFrom(d, n, line.start - setup.bom);
}

// A chunk of the file, from one stretch's start to another's.
struct Chunk {
    qsizetype from = 0;
    qsizetype to = 0;
};

// A chunk read for its headers alone, from a guess at where the reading stands
// at its start: where it stood at each of its first stretches, and at its end.
struct Sketch {
    std::vector<Position> early;
    Position end;
    qsizetype lastHeader = -1;
};

// How many of a chunk's first stretches a sketch keeps where it stood at: a
// guess has almost always met the true reading by the end of the first line.
constexpr size_t EarlyStretches = 1024;

// A chunk sketched from both guesses at once, each stretch fetched from memory
// once: outside quotes, and inside them (for a chunk that starts in a quoted
// value over several lines). A guess of quotes that finds no line end in the
// first stretches is dropped: a chunk that truly starts so is read through.
std::vector<Sketch> sketchesOf(const Setup& setup, const Chunk& chunk, size_t early)
{
    std::vector<Sketch> sketches(2);
    std::vector<Stretches> readings;
    readings.reserve(2); // made in place: a reading points into itself
    for (const bool quoted : {false, true}) {
        Position guess; // mid-line, outside comments
        guess.searching = chunk.from == 0;
        guess.carry.quoted = quoted ? 1 : 0;
        readings.emplace_back(setup, guess, true);
    }
    for (qsizetype base = chunk.from; base < chunk.to; base += 64) {
        if (sketches.size() == 2 && sketches[1].early.size() == early && !readings[1].sawLineEnd())
            sketches.pop_back();
        for (size_t g = 0; g < sketches.size(); ++g) {
            if (sketches[g].early.size() < early)
                sketches[g].early.push_back(readings[g].position());
            readings[g].stretch(base);
        }
    }
    for (size_t g = 0; g < sketches.size(); ++g) {
        sketches[g].end = readings[g].position();
        sketches[g].lastHeader = readings[g].lastHeaderStretch();
    }
    return sketches;
}

// Where the true reading stands at the chunk's end, from where it stands at its
// start: read on from there until it stands where a sketch did, and take the
// rest from that sketch; read through when none.
Position endOf(const Setup& setup, const Chunk& chunk, const Position& start,
               const std::vector<Sketch>& sketches)
{
    Stretches reading(setup, start, true);
    size_t m = 0;
    for (qsizetype base = chunk.from; base < chunk.to; base += 64, ++m) {
        const Position now = reading.position();
        for (const Sketch& sketch : sketches) {
            if (m >= sketch.early.size() || !now.readsAs(sketch.early[m]))
                continue;
            Position end = sketch.end;
            // Before its first header the sketch could only guess the section.
            if (sketch.lastHeader < base)
                end.where = now.where;
            return end;
        }
        reading.stretch(base);
    }
    return reading.position();
}

// Runs job(0) to job(count - 1) on up to threads threads, this one among them.
template <class Job> void inParallel(size_t count, unsigned threads, const Job& job)
{
    std::atomic<size_t> next{0};
    const auto worker = [&] {
        for (size_t i; (i = next++) < count;)
            job(i);
    };
    std::vector<std::thread> pool;
    try {
        for (unsigned t = 1; t < threads && t < count; ++t)
            pool.emplace_back(worker);
    } catch (const std::system_error&) {
        // No more threads to be had: the ones there are do the rest.
    }
    worker();
    for (std::thread& t : pool)
        t.join();
}

Scan scanWhole(const Setup& setup)
{
    Stretches reading(setup, Position());
    for (qsizetype base = 0; base < setup.data.size(); base += 64)
        reading.stretch(base);
    reading.finish();
    Scan result = std::move(reading.result());
    findLineEnds(setup, result);
    return result;
}

// The file read in chunks side by side: first each chunk for its headers alone
// from a guess, then in order where the reading truly stands at each chunk's
// start (which takes a line or so of each), then each chunk whole from there.
Scan scanChunks(const Setup& setup, qsizetype chunkBytes, unsigned threads, size_t early)
{
    const qsizetype n = setup.data.size();
    chunkBytes = std::max<qsizetype>(64, (chunkBytes + 63) & ~qsizetype(63));
    std::vector<Chunk> chunks;
    for (qsizetype from = 0; from < n; from += chunkBytes)
        chunks.push_back({from, std::min(from + chunkBytes, n)});
    if (chunks.size() < 2)
        return scanWhole(setup);

    std::vector<std::vector<Sketch>> sketches(chunks.size());
    inParallel(chunks.size(), threads,
               [&](size_t i) { sketches[i] = sketchesOf(setup, chunks[i], early); });
    std::vector<Position> starts(chunks.size());
    for (size_t i = 0; i + 1 < chunks.size(); ++i)
        starts[i + 1] = endOf(setup, chunks[i], starts[i], sketches[i]);
    sketches.clear();

    std::vector<Scan> found(chunks.size());
    inParallel(chunks.size(), threads, [&](size_t i) {
        Stretches reading(setup, starts[i]);
        for (qsizetype base = chunks[i].from; base < chunks[i].to; base += 64)
            reading.stretch(base);
        // A header still open at a chunk's end is the next chunk's first to take in.
        if (i + 1 == chunks.size())
            reading.finish();
        else
            reading.finishKeyFrom(chunks[i].to);
        found[i] = std::move(reading.result());
    });

    // The later chunk's lines win, as the later line does.
    Scan result = std::move(found.front());
    for (size_t i = 1; i < found.size(); ++i) {
        for (size_t k = 0; k < result.inSection.size(); ++k) {
            if (found[i].inSection[k].found())
                result.inSection[k] = found[i].inSection[k];
            if (found[i].outside[k].found())
                result.outside[k] = found[i].outside[k];
        }
        if (found[i].insertAt >= 0)
            result.insertAt = found[i].insertAt;
    }
    result.tail = found.back().tail;
    findLineEnds(setup, result);
    return result;
}

// Files this big are read in chunks side by side; smaller ones in one go.
constexpr qsizetype ChunksFrom = 8 * 1024 * 1024;

} // namespace

Scan scan(QByteArrayView file, const QString& section, const QStringList& keys)
{
    const Setup setup(file, section, keys);
    if (setup.data.size() < ChunksFrom)
        return scanWhole(setup);
    const unsigned threads = std::min(std::thread::hardware_concurrency(), 8u);
    if (threads < 2)
        return scanWhole(setup);
    const qsizetype chunks =
        std::clamp<qsizetype>(setup.data.size() / (1024 * 1024), 1, 2 * threads);
    return scanChunks(setup, setup.data.size() / chunks, threads, EarlyStretches);
}

Scan scanInChunks(QByteArrayView file, const QString& section, const QStringList& keys,
                  qsizetype chunkBytes, unsigned threads, size_t early)
{
    return scanChunks(Setup(file, section, keys), chunkBytes, threads, early);
}

} // namespace zunpo::inifile
