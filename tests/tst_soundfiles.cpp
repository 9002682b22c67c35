// The four sounds the build synthesises, read straight from their bytes:
// the format the game ships, about the right length, loud but never
// clipped, no pop at either end, each with its own character, and the same
// bytes every time they are made.
#include "support/builtsounds.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QString makesoundsProgram()
{
#ifdef ZUNPO_MAKESOUNDS
    return QStringLiteral(ZUNPO_MAKESOUNDS);
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tools/makesounds");
#endif
}

quint32 readLE(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

// What the RIFF header says, and the samples as fractions of full scale
// (the first channel: both channels carry the same sound).
struct Wav {
    bool valid = false;
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<double> samples;

    double seconds() const { return rate ? double(samples.size()) / rate : 0.0; }
};

Wav parseWav(const QByteArray& bytes)
{
    Wav wav;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return wav;
    bool haveFormat = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = readLE(bytes, at + 4, 4);
        const qsizetype body = at + 8;
        if (body + size > bytes.size())
            return wav;
        if (id == "fmt " && size >= 16) {
            wav.format = int(readLE(bytes, body, 2));
            wav.channels = int(readLE(bytes, body + 2, 2));
            wav.rate = int(readLE(bytes, body + 4, 4));
            wav.bits = int(readLE(bytes, body + 14, 2));
            haveFormat = true;
        } else if (id == "data" && haveFormat && wav.bits == 16 && wav.channels > 0) {
            const qsizetype frameBytes = 2 * wav.channels;
            for (qsizetype f = body; f + frameBytes <= body + size; f += frameBytes)
                wav.samples.push_back(qint16(readLE(bytes, f, 2)) / 32768.0);
            wav.valid = true;
        }
        at = body + size + (size & 1);
    }
    return wav;
}

Wav loadBuilt(const QString& name)
{
    QFile file(builtSoundDir() + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? parseWav(file.readAll()) : Wav();
}

double peakOf(const std::vector<double>& s, std::size_t from, std::size_t to)
{
    double peak = 0.0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::abs(s[i]));
    return peak;
}

double rmsOf(const std::vector<double>& s, std::size_t from, std::size_t to)
{
    to = std::min(to, s.size());
    if (to <= from)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += s[i] * s[i];
    return std::sqrt(sum / double(to - from));
}

std::size_t frameAt(const Wav& wav, double seconds)
{
    return std::size_t(seconds * wav.rate);
}

// Upward zero crossings per second: the pitch of a plain tone.
double pitchBetween(const Wav& wav, double from, double to)
{
    int crossings = 0;
    for (std::size_t i = frameAt(wav, from) + 1; i < frameAt(wav, to); ++i)
        if (wav.samples[i - 1] < 0.0 && wav.samples[i] >= 0.0)
            ++crossings;
    return crossings / (to - from);
}

} // namespace

class TestSoundFiles : public QObject {
    Q_OBJECT
private slots:
    void shippedFormatLengthAndLevel_data();
    void shippedFormatLengthAndLevel();
    void applauseSwellsInAndDiesAway();
    void jingleRisesNoteByNote();
    void remadeFilesAreIdentical();
};

void TestSoundFiles::shippedFormatLengthAndLevel_data()
{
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

void TestSoundFiles::applauseSwellsInAndDiesAway()
{
    const Wav wav = loadBuilt(QStringLiteral("claps.wav"));
    QVERIFY(wav.valid);
    const auto level = [&](double from, double to) {
        return rmsOf(wav.samples, frameAt(wav, from), frameAt(wav, to));
    };
    const double opening = level(0.0, 0.1);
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
    const double second = pitchBetween(wav, 0.13, 0.20);
    const double third = pitchBetween(wav, 0.24, 0.31);
    const double held = pitchBetween(wav, 0.40, 0.80);
    QVERIFY2(first < second && second < third && third < held,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(first).arg(second).arg(third).arg(held)));
    QVERIFY2(rmsOf(wav.samples, frameAt(wav, 0.6), frameAt(wav, 0.8)) > 0.1,
             "the last note is held");
}

void TestSoundFiles::remadeFilesAreIdentical()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess makesounds;
    makesounds.start(makesoundsProgram(), {dir.path()});
    QVERIFY2(makesounds.waitForFinished(10000), qPrintable(makesoundsProgram()));
    QCOMPARE(makesounds.exitCode(), 0);

    for (const char* name : {"click.wav", "claps.wav", "start.wav", "get.wav"}) {
        QFile built(builtSoundDir() + QLatin1Char('/') + QLatin1String(name));
        QFile remade(dir.filePath(QLatin1String(name)));
        QVERIFY(built.open(QIODevice::ReadOnly));
        QVERIFY(remade.open(QIODevice::ReadOnly));
        QVERIFY2(built.readAll() == remade.readAll(), name);
    }
}

QTEST_GUILESS_MAIN(TestSoundFiles)
#include "tst_soundfiles.moc"
