// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The four sounds the build synthesises, read straight from their bytes:
// the format the game ships, about the right length, loud but never
// clipped, no pop at either end, the cues at one level with the click below
// them, each with its own character, and the same bytes every time they are
// made.

// Zunpo
#include "support/builtsounds.h"

// Qt
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// system
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

// A path compiled in through ZUNPO_MAKESOUNDS wins; without it the program is looked for in tools/
// beside the test's own executable, which needs the application object to exist already.
QString makesoundsProgram()
{
#ifdef ZUNPO_MAKESOUNDS
    return QStringLiteral(ZUNPO_MAKESOUNDS);
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tools/makesounds");
#endif
}

// Goes from the highest byte down, so the lowest one ends up in the low bits: 44 AC 00 00 in hex
// gives 0xAC44, which is 44100. The caller makes sure that at + size stays inside bytes, and size
// may be 4 at most.
quint32 readLE(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 value = 0;
    // The cast to quint8 keeps a byte of 0x80 or more from being sign-extended, which would set
    // all the bits above it.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

// What the RIFF header says, and the samples as fractions of full scale
// (the first channel: both channels carry the same sound).
struct Wav {
    // Turns true only once a 16-bit data chunk has been read after a format chunk; until then the
    // samples mean nothing.
    bool valid = false;
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<double> samples;

    // There is one entry in samples per frame, so the channel count does not enter here. A Wav
    // that was never filled has rate 0 and lasts 0 seconds.
    double seconds() const { return rate ? double(samples.size()) / rate : 0.0; }
};

// Walks the chunks in file order and skips those it does not know. Sample data counts only when a
// format chunk came before it, since the width and the channel count are needed to step through
// it.
Wav parseWav(const QByteArray& bytes)
{
    Wav wav;
    // The four bytes between RIFF and WAVE hold a length, which is not checked.
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return wav;
    bool haveFormat = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = readLE(bytes, at + 4, 4);
        const qsizetype body = at + 8;
        // A chunk that claims more bytes than are left ends the walk, so the reads below stay
        // inside the array.
        if (body + size > bytes.size())
            return wav;
        // The fields used lie in the first 16 bytes of the chunk; a longer one is accepted and its
        // rest ignored.
        if (id == "fmt " && size >= 16) {
            wav.format = int(readLE(bytes, body, 2));
            wav.channels = int(readLE(bytes, body + 2, 2));
            wav.rate = int(readLE(bytes, body + 4, 4));
            wav.bits = int(readLE(bytes, body + 14, 2));
            haveFormat = true;
        } else if (id == "data" && haveFormat && wav.bits == 16 && wav.channels > 0) {
            // A stereo frame is 4 bytes, and reading 2 at its start takes the first channel. An
            // incomplete frame at the end is dropped. Dividing by 32768 maps -32768 to -1.0 and
            // 16384 to 0.5.
            const qsizetype frameBytes = 2 * wav.channels;
            for (qsizetype f = body; f + frameBytes <= body + size; f += frameBytes)
                wav.samples.push_back(qint16(readLE(bytes, f, 2)) / 32768.0);
            wav.valid = true;
        }
        // RIFF pads chunks to an even length without counting the pad byte: a chunk of size 5
        // takes up 6 bytes.
        at = body + size + (size & 1);
    }
    return wav;
}

// A file that cannot be opened gives the same invalid Wav as a malformed one, so callers check
// valid before anything else.
Wav loadBuilt(const QString& name)
{
    QFile file(builtSoundDir() + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? parseWav(file.readAll()) : Wav();
}

// Covers from up to but not including to, cut off at the end of the samples; an empty stretch has
// peak 0.
double peakOf(const std::vector<double>& s, std::size_t from, std::size_t to)
{
    double peak = 0.0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::abs(s[i]));
    return peak;
}

double rmsOf(const std::vector<double>& s, std::size_t from, std::size_t to)
{
    // Cut to the real length before the division, so that the mean is taken over existing samples
    // only.
    to = std::min(to, s.size());
    if (to <= from)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += s[i] * s[i];
    return std::sqrt(sum / double(to - from));
}

// Rounds down: 0.02 s at 44100 Hz is frame 882. The result may lie past the end; peakOf() and
// rmsOf() cut it back, while pitchBetween() and shareAbove() index directly and need a stretch
// inside the sound.
std::size_t frameAt(const Wav& wav, double seconds)
{
    return std::size_t(seconds * wav.rate);
}

// Upward zero crossings per second: the pitch of a plain tone.
double pitchBetween(const Wav& wav, double from, double to)
{
    // A plain tone crosses upwards once per cycle. Only whole crossings count, so the answer moves
    // in steps of 1 / (to - from): about 14 Hz for a stretch of 0.07 s.
    int crossings = 0;
    for (std::size_t i = frameAt(wav, from) + 1; i < frameAt(wav, to); ++i)
        if (wav.samples[i - 1] < 0.0 && wav.samples[i] >= 0.0)
            ++crossings;
    return crossings / (to - from);
}

// How loud a sound is, in dBFS: the RMS of its loudest 400 ms, or of all
// of it if it is shorter.
double loudestLevel(const Wav& wav)
{
    const std::vector<double>& s = wav.samples;
    const std::size_t window = std::min(frameAt(wav, 0.4), s.size());
    // Nothing to measure counts as infinitely quiet, and the division by window below is avoided.
    if (window == 0)
        return -HUGE_VAL;
    // sums[i] is the energy of the first i samples, so the energy of any window is one subtraction
    // instead of a fresh sum at every position.
    std::vector<double> sums(s.size() + 1, 0.0);
    for (std::size_t i = 0; i < s.size(); ++i)
        sums[i + 1] = sums[i] + s[i] * s[i];
    double loudest = 0.0;
    for (std::size_t i = 0; i + window <= s.size(); ++i)
        loudest = std::max(loudest, sums[i + window] - sums[i]);
    // The factor is 10 because this is a mean of squares: a steady 0.1 has mean square 0.01 and
    // comes out at -20 dBFS.
    return 10.0 * std::log10(loudest / double(window));
}

// Takes an amplitude, hence the factor 20: 0.5 is about -6 dB, and 0 gives minus infinity.
double decibels(double fraction)
{
    return 20.0 * std::log10(fraction);
}

// The share of a stretch's energy above a frequency, from a Hann-windowed
// discrete Fourier transform of it.
double shareAbove(const Wav& wav, double from, double to, double hz)
{
    const std::size_t first = frameAt(wav, from);
    const std::size_t n = frameAt(wav, to) - first;
    std::vector<double> x(n);
    // The window fades the stretch to nothing at both ends. Cutting a tone off abruptly would
    // spread its energy over high frequencies and spoil the share.
    for (std::size_t i = 0; i < n; ++i)
        x[i] = wav.samples[first + i] *
               (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(n)));
    double all = 0.0, above = 0.0;
    // Bin 0, the constant offset, is left out of the total. The work grows with the square of n,
    // so stretches should stay short.
    for (std::size_t bin = 1; bin < n / 2; ++bin) {
        const std::complex<double> turn =
            std::polar(1.0, -2.0 * std::numbers::pi * double(bin) / double(n));
        // w is turned by one step per sample, which saves computing a sine and cosine inside the
        // inner loop.
        std::complex<double> w = 1.0, sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            sum += x[i] * w;
            w *= turn;
        }
        const double energy = std::norm(sum);
        all += energy;
        // With n at 4410 and 44100 Hz the bins are 10 Hz apart, so for a limit of 4500 Hz bin 451
        // is the first to count.
        if (double(bin) * wav.rate / double(n) > hz)
            above += energy;
    }
    return all > 0.0 ? above / all : 0.0;
}

// The cues a player hears through a round; they share one level.
const char* const kCues[] = {"start", "claps", "get"};

QString fileOf(const QString& sound)
{
    return sound + QStringLiteral(".wav");
}

} // namespace

// Qt Test runs each slot once per row of the _data slot with the matching name. The tests read the
// files anew and share no state.
class TestSoundFiles : public QObject {
    Q_OBJECT
private slots:
    void shippedFormatLengthAndLevel_data();
    void shippedFormatLengthAndLevel();
    void cuesShareOneLevel_data();
    void cuesShareOneLevel();
    void applauseSwellsInAndDiesAway();
    void jingleRisesNoteByNote();
    void jingleIsMellowAndClickFree();
    void remadeFilesAreIdentical();
};

void TestSoundFiles::shippedFormatLengthAndLevel_data()
{
    // The bounds are seconds, and both ends are allowed.
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("shortest");
    QTest::addColumn<double>("longest");
    QTest::newRow("click") << QStringLiteral("click.wav") << 0.025 << 0.040;
    QTest::newRow("claps") << QStringLiteral("claps.wav") << 1.5 << 2.5;
    QTest::newRow("start") << QStringLiteral("start.wav") << 0.8 << 1.2;
    QTest::newRow("get") << QStringLiteral("get.wav") << 0.25 << 0.40;
}

void TestSoundFiles::shippedFormatLengthAndLevel()
{
    QFETCH(QString, name);
    QFETCH(double, shortest);
    QFETCH(double, longest);

    const Wav wav = loadBuilt(name);
    QVERIFY2(wav.valid, qPrintable(name + QStringLiteral(" missing or not 16-bit WAV")));
    QCOMPARE(wav.format, 1);
    QCOMPARE(wav.bits, 16);
    QCOMPARE(wav.rate, 44100);
    QVERIFY(wav.channels == 1 || wav.channels == 2);
    // This also proves that there are samples, which front() and back() below rely on: a data
    // chunk of no length would still be valid.
    QVERIFY2(wav.seconds() >= shortest && wav.seconds() <= longest,
             qPrintable(QString::number(wav.seconds())));

    const std::vector<double>& s = wav.samples;
    const double peak = peakOf(s, 0, s.size());
    QVERIFY2(peak < 0.9, qPrintable(QString::number(peak)));
    QVERIFY2(rmsOf(s, 0, s.size()) > 0.03, "too quiet to hear over the game");
    // Faded in and out: the ends sit near silence, so nothing pops.
    QVERIFY2(std::abs(s.front()) < 0.01 && std::abs(s.back()) < 0.01,
             qPrintable(QStringLiteral("%1 .. %2").arg(s.front()).arg(s.back())));
}

void TestSoundFiles::cuesShareOneLevel_data()
{
    QTest::addColumn<bool>("cue");
    for (const char* cue : kCues)
        QTest::newRow(cue) << true;
    // The click answers every press, so it never stands out over the cues.
    QTest::newRow("click") << false;
}

void TestSoundFiles::cuesShareOneLevel()
{
    QFETCH(bool, cue);
    // The row's tag doubles as the sound's name, so a new row must be tagged with the file name
    // less its ending.
    const QString sound = QString::fromLatin1(QTest::currentDataTag());
    const Wav wav = loadBuilt(fileOf(sound));
    QVERIFY2(wav.valid, qPrintable(fileOf(sound)));
    const double level = loudestLevel(wav);
    const double peak = decibels(peakOf(wav.samples, 0, wav.samples.size()));
    QVERIFY2(peak < -1.0, qPrintable(QStringLiteral("%1 peaks at %2 dBFS").arg(sound).arg(peak)));

    // Starts above any real level, so the first cue read replaces it.
    double quietestCue = HUGE_VAL;
    // A cue is also measured against itself, with difference 0. Over the three cue rows every pair
    // is compared, so the whole group lies within 3 dB.
    for (const char* other : kCues) {
        const Wav otherWav = loadBuilt(fileOf(QLatin1String(other)));
        QVERIFY2(otherWav.valid, other);
        const double otherLevel = loudestLevel(otherWav);
        quietestCue = std::min(quietestCue, otherLevel);
        if (cue)
            QVERIFY2(std::abs(level - otherLevel) <= 3.0,
                     qPrintable(QStringLiteral("%1 at %2 dBFS, %3 at %4 dBFS: more than 3 dB apart")
                                    .arg(sound)
                                    .arg(level, 0, 'f', 1)
                                    .arg(QLatin1String(other))
                                    .arg(otherLevel, 0, 'f', 1)));
    }
    if (!cue)
        QVERIFY2(level <= quietestCue,
                 qPrintable(QStringLiteral("%1 at %2 dBFS, louder than the quietest cue at %3 dBFS")
                                .arg(sound)
                                .arg(level, 0, 'f', 1)
                                .arg(quietestCue, 0, 'f', 1)));
}

void TestSoundFiles::applauseSwellsInAndDiesAway()
{
    const Wav wav = loadBuilt(QStringLiteral("claps.wav"));
    QVERIFY(wav.valid);
    const auto level = [&](double from, double to) {
        return rmsOf(wav.samples, frameAt(wav, from), frameAt(wav, to));
    };
    const double opening = level(0.0, 0.1);
    // The sound lasts at least 1.5 s, so this stretch is well inside it. With a middle of 0.2, the
    // opening must stay below 0.1 and the closing below 0.05.
    const double middle = level(0.7, 1.2);
    const double closing = level(wav.seconds() - 0.1, wav.seconds());
    QVERIFY2(opening < middle / 2 && closing < middle / 4,
             qPrintable(QStringLiteral("%1 / %2 / %3").arg(opening).arg(middle).arg(closing)));
    // A crowd, not one clapper: no stretch of the middle falls silent.
    for (double t = 0.5; t < 1.4; t += 0.02)
        QVERIFY2(level(t, t + 0.02) > middle / 10, qPrintable(QString::number(t)));
}

void TestSoundFiles::jingleRisesNoteByNote()
{
    const Wav wav = loadBuilt(QStringLiteral("start.wav"));
    QVERIFY(wav.valid);
    // Three short notes and the held one, each measured away from its edges.
    const double first = pitchBetween(wav, 0.02, 0.09);
    // These stretches of 0.07 s resolve about 14 Hz, far finer than the gap between neighbouring
    // notes of the chord.
    const double second = pitchBetween(wav, 0.13, 0.20);
    const double third = pitchBetween(wav, 0.24, 0.31);
    const double held = pitchBetween(wav, 0.40, 0.80);
    QVERIFY2(first < second && second < third && third < held,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(first).arg(second).arg(third).arg(held)));
    QVERIFY2(rmsOf(wav.samples, frameAt(wav, 0.6), frameAt(wav, 0.8)) > 0.1,
             "the last note is held");
}

void TestSoundFiles::jingleIsMellowAndClickFree()
{
    const Wav wav = loadBuilt(QStringLiteral("start.wav"));
    QVERIFY(wav.valid);
    const auto level = [&](double from, double to) {
        return rmsOf(wav.samples, frameAt(wav, from), frameAt(wav, to));
    };
    struct Note {
        const char* name;
        double at, end;
    };
    // Times in seconds, each note beginning where the one before ends; they must follow the tune
    // if it is changed.
    const Note notes[] = {
        {"C5", 0.00, 0.11}, {"E5", 0.11, 0.22}, {"G5", 0.22, 0.33}, {"C6", 0.33, 0.95}};
    for (const Note& n : notes) {
        // A square wave's fizz lies in its high odd harmonics: above 4.5 kHz the
        // notes, even the held C6, have next to nothing.
        const double high = shareAbove(wav, n.at, std::min(n.end, n.at + 0.1), 4500.0);
        // A share of 1e-4 is 40 dB below the note as a whole.
        QVERIFY2(high < 1e-4, qPrintable(QStringLiteral("%1: %2 of its energy above 4.5 kHz")
                                             .arg(QLatin1String(n.name))
                                             .arg(high)));
        // Each note rises out of silence, so its onset does not click.
        const double body = level(n.at + 0.02, n.at + 0.06);
        // One millisecond, about 44 frames, has to be at least 20 dB below the body of the same
        // note.
        const double onset = level(n.at, n.at + 0.001);
        QVERIFY2(onset < body / 10, qPrintable(QStringLiteral("%1 starts at %2 against %3")
                                                   .arg(QLatin1String(n.name))
                                                   .arg(onset)
                                                   .arg(body)));
    }
}

void TestSoundFiles::remadeFilesAreIdentical()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess makesounds;
    makesounds.start(makesoundsProgram(), {dir.path()});
    // False both when the program cannot be started and when it takes over 10 seconds, so the
    // message names the path that was tried.
    QVERIFY2(makesounds.waitForFinished(10000), qPrintable(makesoundsProgram()));
    QCOMPARE(makesounds.exitCode(), 0);

    // Whole files are compared, headers included, so a changed header field fails as surely as a
    // changed sample.
    for (const char* name : {"click.wav", "claps.wav", "start.wav", "get.wav"}) {
        QFile built(builtSoundDir() + QLatin1Char('/') + QLatin1String(name));
        QFile remade(dir.filePath(QLatin1String(name)));
        QVERIFY(built.open(QIODevice::ReadOnly));
        QVERIFY(remade.open(QIODevice::ReadOnly));
        QVERIFY2(built.readAll() == remade.readAll(), name);
    }
}

// Needs no display: only a core application is made, which is enough for applicationDirPath() and
// QProcess.
QTEST_GUILESS_MAIN(TestSoundFiles)
#include "tst_soundfiles.moc"
