#pragma once

// Qt
#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>

// system
#include <array>

// What the INI file's two scans share: Qt's classes of bytes, the careful line
// reader, and Qt's reading of keys and section names.
namespace zunpo::inifile::detail {

enum : unsigned char { Space = 1, Special = 2 };

// Qt's classes of bytes in an INI file: blanks, and the bytes a line turns on.
inline constexpr std::array<unsigned char, 256> Traits = [] {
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

inline bool isSpace(char c)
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

enum class Where { General, Ours, Other };

// A key or section name as Qt spells it out: "%XX" and "%UXXXX" escapes, a
// backslash for a slash.
QString unescapedKey(QByteArrayView key);

// A short key of ASCII whose every escape is plain hex, decoded into out as
// unescapedKey decodes it, without building a string (a file may hold millions
// of escaped keys); -1 for any other key, which only unescapedKey reads.
qsizetype decodePlainEscapes(QByteArrayView raw, char16_t (&out)[64]);

// Whether the raw key names prefix + name, without building a string where
// the key has no escapes (a file may hold a million keys).
bool keyIs(QByteArrayView raw, bool escaped, QLatin1StringView prefix, const QString& name);

// Which section a header line "[name]" opens, as Qt names it.
Where whereOf(QByteArrayView text, const QByteArray& sectionBytes, const QString& section);

} // namespace zunpo::inifile::detail
