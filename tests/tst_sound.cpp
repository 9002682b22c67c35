// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The sound layer: which files become clips and how, the cache, the bell
// fallback, and a game that stays quick with no sound server, or a frozen one.

// Zunpo
#include "sound/alertbell.h"
#include "sound/clipcache.h"
#include "sound/desktopsound.h"
#include "sound/pcmsink.h"
#include "sound/pulsesink.h"
#include "support/builtsounds.h"

// Qt
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// system
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace zunpo;

namespace {

// Checks the sound layer from raw bytes up to the running player, without making a sound. WAV data
// is built in memory or taken from the build, written to a temporary folder, and loaded by way of
// the decoder, the clip cache or the desktop player. A recording sink and bell show what the
// player sent where. The later tests use real threads, pipes and sockets with time limits, to show
// that neither loading nor playing waits on something that never answers. The environment set up
// at the start must be in place before a real sink is made.
QByteArray builtSound(const QString& name)
{
    QFile file(builtSoundDir() + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The values are the format tags of the WAV header and are written there as they are.
enum class Encoding { Pcm = 1, Float = 3 };

// Appends the lowest bytes of value, least significant first: 44100 in two bytes becomes 44 AC.
// Negative samples come in as their two's complement, so -1 in two bytes becomes FF FF.
void putLE(QByteArray& out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A WAV file as other programs write them: the sample value of each
// channel is a function of the frame, in [-1, 1] (or beyond, for float).
QByteArray makeWav(Encoding encoding, int channels, int rate, int bits, qint64 frames,
                   const std::function<double(qint64, int)>& value)
{
    // One frame holds a sample for each channel: 6 channels of 16 bits make 12 bytes.
    const int frameBytes = channels * bits / 8;
    const qint64 dataBytes = frames * frameBytes;
    QByteArray out;
    out.reserve(static_cast<qsizetype>(44 + dataBytes));
    out += "RIFF";
    // This size leaves out the 8 bytes of "RIFF" and the size itself, hence 36 of the 44 header
    // bytes plus the data.
    putLE(out, static_cast<quint64>(36 + dataBytes), 4);
    out += "WAVEfmt ";
    // The length of the format block that follows, up to "data".
    putLE(out, 16, 4);
    putLE(out, static_cast<quint64>(encoding), 2);
    putLE(out, static_cast<quint64>(channels), 2);
    putLE(out, static_cast<quint64>(rate), 4);
    putLE(out, static_cast<quint64>(rate) * static_cast<quint64>(frameBytes), 4);
    putLE(out, static_cast<quint64>(frameBytes), 2);
    putLE(out, static_cast<quint64>(bits), 2);
    out += "data";
    putLE(out, static_cast<quint64>(dataBytes), 4);
    for (qint64 f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const double v = value(f, c);
            if (encoding == Encoding::Float) {
                const float x = static_cast<float>(v);
                quint32 raw;
                // Copies the bit pattern of the float, where a cast would convert its value. This
                // also lets NaN through to the file.
                std::memcpy(&raw, &x, sizeof raw);
                putLE(out, raw, 4);
            } else if (bits == 8) {
                // WAV samples of 8 bits are unsigned, with silence at 128: 0.5 gives 191.5,
                // rounded to 192.
                putLE(out, static_cast<quint64>(std::lround(128 + v * 127)), 1);
            } else {
                // The largest sample of this width: 32767 for 16 bits, 8388607 for 24.
                const double full = std::ldexp(1.0, bits - 1) - 1;
                putLE(out, static_cast<quint64>(std::llround(v * full)), bits / 8);
            }
        }
    }
    return out;
}

// Gives each channel one constant level, whatever the frame, so a test can look at any point of
// the clip. The list needs an entry for every channel of the file, and is copied into the function
// because that outlives the call.
std::function<double(qint64, int)> levels(std::vector<double> perChannel)
{
    return [perChannel](qint64, int c) { return perChannel[static_cast<std::size_t>(c)]; };
}

// Mono, 16 bits. The file's length depends on the seconds alone: 0.1 s is 4410 frames or 8864
// bytes at any level.
QByteArray shortWav(double seconds, double level = 0.5)
{
    return makeWav(Encoding::Pcm, 1, 44100, 16, std::llround(seconds * 44100), levels({level}));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The reverse of the scaling makeWav uses for 16 bits, so that full scale reads as 1.0.
double sampleLevel(qint16 sample)
{
    return sample / 32767.0;
}

// Stands for "do not check". NaN is unequal even to itself, so it has to be found with isnan.
constexpr double kAnyLevel = std::numeric_limits<double>::quiet_NaN();

// The sound's worker plays into these; the test reads them on its own thread.
class FakeSink : public PcmSink {
public:
    void play(ClipPtr clip) override
    {
        const std::lock_guard lock(m_lock);
        m_played.push_back(std::move(clip));
    }
    void open() override { ++opens; }
    std::vector<ClipPtr> played()
    {
        const std::lock_guard lock(m_lock);
        return m_played;
    }
    int playedCount() { return int(played().size()); }
    std::atomic<int> opens = 0;

private:
    std::mutex m_lock;
    std::vector<ClipPtr> m_played;
};

class FakeBell : public AlertBell {
public:
    void ring() override { ++rings; }
    std::atomic<int> rings = 0;
};

// A sink that holds every clip handed to it until the test lets it go, as a
// slow decoding would hold it up; it says whether it was let go or gave up.
class HeldSink : public PcmSink {
public:
    void play(ClipPtr) override
    {
        std::unique_lock lock(m_lock);
        const bool released =
            m_go.wait_for(lock, std::chrono::seconds(5), [this] { return m_open; });
        (released ? letGo : gaveUp)++;
    }
    void release()
    {
        {
            const std::lock_guard lock(m_lock);
            m_open = true;
        }
        m_go.notify_all();
    }
    std::atomic<int> letGo = 0;
    std::atomic<int> gaveUp = 0;

private:
    std::mutex m_lock;
    std::condition_variable m_go;
    bool m_open = false;
};

// A unix socket that takes connections and never says a word: what a
// sound server frozen in a debugger or stuck on a dead device looks like.
class SilentServer {
public:
    // Never calls accept: the kernel completes connections for a listening socket by itself, up to
    // the backlog, so a client connects and then waits for an answer.
    explicit SilentServer(const QString& path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // One byte less than the field, so that the zero from the initialisation above still ends
        // the name.
        std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
        // The steps stop at the first failure, and the test asks listening() before it relies on
        // the server.
        m_listening = m_fd >= 0 &&
                      ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                      ::listen(m_fd, 64) == 0;
    }
    ~SilentServer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool listening() const { return m_listening; }

private:
    int m_fd = -1;
    bool m_listening = false;
};

} // namespace

class TestSound : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void cuesAreTheFilesInTheProgramFolder_data();
    void cuesAreTheFilesInTheProgramFolder();

    void decodesOrRefuses_data();
    void decodesOrRefuses();

    void cacheRereadsOnlyChangedFiles_data();
    void cacheRereadsOnlyChangedFiles();
    void pipeSwappedInWhileLoadingNeverWaits();

    void cuesGoToSinkAndBadOnesRingTheBell_data();
    void cuesGoToSinkAndBadOnesRingTheBell();
    void playingNeverWaitsForTheCue();

    void unreachableServerNeverStallsTheGame_data();
    void unreachableServerNeverStallsTheGame();

private:
    // Shared by all tests and removed with this object, so each test, and mostly each data row,
    // picks file names of its own.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
};

void TestSound::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Keep libpulse and libcanberra off any real server on this machine.
    qputenv("PULSE_SERVER", "unix:/nonexistent/zunpo-test");
    // The default socket of a sound server is looked up in this folder, so it is moved to one that
    // has none.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
    qunsetenv("DISPLAY");
}

void TestSound::cuesAreTheFilesInTheProgramFolder_data()
{
    QTest::addColumn<Cue>("cue");
    QTest::addColumn<QString>("expected");
    QTest::newRow("click") << Cue::Click << "/opt/zunpo/click.wav";
    QTest::newRow("claps") << Cue::Claps << "/opt/zunpo/claps.wav";
    QTest::newRow("start") << Cue::Start << "/opt/zunpo/start.wav";
    QTest::newRow("get") << Cue::Get << "/opt/zunpo/get.wav";
}

void TestSound::cuesAreTheFilesInTheProgramFolder()
{
    QFETCH(Cue, cue);
    QFETCH(QString, expected);
    QCOMPARE(DesktopSound(QStringLiteral("/opt/zunpo"), nullptr, nullptr).pathOf(cue), expected);

    // In a folder of the built sounds each cue plays its own file's sound.
    const QString folder = path(QStringLiteral("cues"));
    QVERIFY(QDir().mkpath(folder));
    const QString name = QFileInfo(expected).fileName();
    const QByteArray bytes = builtSound(name);
    QVERIFY(writeFile(folder + QLatin1Char('/') + name, bytes));
    auto sink = std::make_unique<FakeSink>();
    FakeSink& seen = *sink;
    DesktopSound sound(folder, std::move(sink), std::make_unique<FakeBell>());
    sound.playsound(cue);
    QTRY_COMPARE(seen.playedCount(), 1);
    QCOMPARE(seen.played()[0]->samples(), decodeClip(bytes)->samples());
    // Readying opens the sink and plays nothing.
    sound.prepare();
    QTRY_COMPARE(seen.opens.load(), 1);
    QCOMPARE(seen.playedCount(), 1);
}

void TestSound::decodesOrRefuses_data()
{
    QTest::addColumn<QString>("make"); // "file", "none" or "fifo"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("playable");
    QTest::addColumn<double>("seconds");
    // The level expected mid-clip on each side, or kAnyLevel.
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");

    const struct {
        const char* name;
        double seconds;
    } built[] = {{"click.wav", 0.032}, {"claps.wav", 2.0}, {"start.wav", 1.0}, {"get.wav", 0.32}};
    for (const auto& b : built)
        QTest::addRow("built %s", b.name) << "file" << builtSound(QString::fromLatin1(b.name))
                                          << true << b.seconds << kAnyLevel << kAnyLevel;

    const QString file = QStringLiteral("file");
    QTest::newRow("mono 22050 Hz 8-bit: duplicated, resampled")
        << file << makeWav(Encoding::Pcm, 1, 22050, 8, 11025, levels({0.5})) << true << 0.5 << 0.5
        << 0.5;
    QTest::newRow("stereo 48000 Hz float")
        << file << makeWav(Encoding::Float, 2, 48000, 32, 24000, levels({0.25, -0.75})) << true
        << 0.5 << 0.25 << -0.75;
    QTest::newRow("6 channels: the first two")
        << file
        << makeWav(Encoding::Pcm, 6, 44100, 16, 22050, levels({0.25, -0.5, 0.9, 0.9, 0.9, 0.9}))
        << true << 0.5 << 0.25 << -0.5;
    QTest::newRow("stereo 96000 Hz 24-bit")
        << file << makeWav(Encoding::Pcm, 2, 96000, 24, 24000, levels({-0.25, 0.125})) << true
        << 0.25 << -0.25 << 0.125;
    QTest::newRow("float beyond full scale and NaN")
        << file
        << makeWav(Encoding::Float, 2, 44100, 32, 4410,
                   levels({1.5, std::numeric_limits<double>::quiet_NaN()}))
        << true << 0.1 << 1.0 << 0.0;
    // Cut a second-long file after a quarter of its samples, mid-sample.
    QTest::newRow("truncated WAV: the part that is there")
        << file << shortWav(1.0, -0.5).left(44 + 44100 / 2 + 1) << true << 0.25 << -0.5 << -0.5;

    QTest::newRow("missing file") << "none" << QByteArray() << false << 0.0 << kAnyLevel
                                  << kAnyLevel;
    QTest::newRow("empty file") << file << QByteArray() << false << 0.0 << kAnyLevel << kAnyLevel;
    QTest::newRow("header only") << file << makeWav(Encoding::Pcm, 2, 44100, 16, 0, levels({0, 0}))
                                 << false << 0.0 << kAnyLevel << kAnyLevel;
    QTest::newRow("text named .wav") << file << QByteArray("Zunpo plays this sound.\n") << false
                                     << 0.0 << kAnyLevel << kAnyLevel;
    std::mt19937 noise(20240607);
    QByteArray randomBytes(4096, Qt::Uninitialized);
    for (char& c : randomBytes)
        c = static_cast<char>(noise() & 0xFF);
    QTest::newRow("random bytes") << file << randomBytes << false << 0.0 << kAnyLevel << kAnyLevel;
    // Reading a pipe would wait for a writer that never comes.
    QTest::newRow("pipe named .wav")
        << "fifo" << QByteArray() << false << 0.0 << kAnyLevel << kAnyLevel;
    QTest::newRow("longer than the server can queue")
        << file << makeWav(Encoding::Pcm, 1, 8000, 16, 8000 * 25, levels({0.5})) << false << 0.0
        << kAnyLevel << kAnyLevel;
    // A short sound trailed by bytes that are no part of it: the file's size decides.
    const QByteArray trailed = shortWav(0.1);
    QTest::newRow("4 MiB, though short")
        << file << trailed + QByteArray(4 * 1024 * 1024 - trailed.size(), '\0') << true << 0.1
        << kAnyLevel << kAnyLevel;
    QTest::newRow("a byte past 4 MiB, though short")
        << file << trailed + QByteArray(4 * 1024 * 1024 + 1 - trailed.size(), '\0') << false << 0.0
        << kAnyLevel << kAnyLevel;
}

void TestSound::decodesOrRefuses()
{
    QFETCH(QString, make);
    QFETCH(QByteArray, content);
    QFETCH(bool, playable);
    QFETCH(double, seconds);
    QFETCH(double, left);
    QFETCH(double, right);

    // The row's name becomes the file name, so it must not contain a slash.
    const QString file = path(QStringLiteral("%1.wav").arg(QTest::currentDataTag()));
    if (make == QLatin1String("file"))
        QVERIFY(writeFile(file, content));
    else if (make == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    // builtSound returns no bytes when it cannot open its file; this tells that case apart from a
    // decoder that fails.
    if (playable)
        QVERIFY2(!content.isEmpty(), "the build's sound file is missing");

    ClipCache cache;
    const ClipPtr clip = cache.load(file);
    QCOMPARE(bool(clip), playable);
    if (!clip)
        return;

    // Clips are stereo with left and right in turn, so there are two samples to a frame.
    QCOMPARE(clip->samples().size(), static_cast<std::size_t>(clip->frames()) * 2);
    const double expectedFrames = seconds * SoundClip::kRate;
    // Resampling may round the length, so 1 % and two frames more or less are accepted.
    QVERIFY2(std::abs(clip->frames() - expectedFrames) <= expectedFrames * 0.01 + 2,
             qPrintable(QStringLiteral("%1 frames").arg(clip->frames())));
    // The built sounds have no expected level; this at least rules out a clip of the right length
    // that is silent.
    QVERIFY(std::any_of(clip->samples().begin(), clip->samples().end(),
                        [](qint16 s) { return s != 0; }));

    // Halving before doubling keeps the index even, and so on the left side: 11025 frames give
    // 11024, while the frame count itself would point at a right sample.
    const std::size_t middle = static_cast<std::size_t>(clip->frames() / 2) * 2;
    if (!std::isnan(left))
        QVERIFY2(std::abs(sampleLevel(clip->samples()[middle]) - left) < 0.01,
                 qPrintable(QString::number(clip->samples()[middle])));
    if (!std::isnan(right))
        QVERIFY2(std::abs(sampleLevel(clip->samples()[middle + 1]) - right) < 0.01,
                 qPrintable(QString::number(clip->samples()[middle + 1])));
}

void TestSound::cacheRereadsOnlyChangedFiles_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("newerTime");

    // The size changes from 8864 to 17684 bytes, so this is noticed even if both writes get the
    // same time stamp.
    QTest::newRow("rewritten longer") << shortWav(0.1) << shortWav(0.2) << false;
    // Same length, so only the time tells it apart.
    QTest::newRow("same size, newer time") << shortWav(0.1, 0.5) << shortWav(0.1, -0.25) << true;
    // A refusal must not stick either: once the file changes, it has to be tried again.
    QTest::newRow("was text, now a sound") << QByteArray("not yet") << shortWav(0.1) << false;
    QTest::newRow("was a sound, now text") << shortWav(0.1) << QByteArray("no longer") << false;
}

void TestSound::cacheRereadsOnlyChangedFiles()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, newerTime);

    const QString file = path(QStringLiteral("cache %1.wav").arg(QTest::currentDataTag()));
    QVERIFY(writeFile(file, before));
    ClipCache cache;
    const ClipPtr first = cache.load(file);
    QCOMPARE(bool(first), bool(decodeClip(before)));
    // The same pointer means the same clip object. For the row that starts as text, both are null.
    QCOMPARE(cache.load(file).get(), first.get()); // replayed, not decoded again

    QVERIFY(writeFile(file, after));
    if (newerTime) {
        // Opened for reading and writing because write-only would empty the file. Ten seconds
        // ahead is clear of any coarse time stamp.
        QFile touched(file);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(10),
                                    QFileDevice::FileModificationTime));
    }
    const ClipPtr second = cache.load(file);
    const ClipPtr expected = decodeClip(after);
    QCOMPARE(bool(second), bool(expected));
    if (expected) {
        // first still holds the old clip, so a new one cannot end up at the same address and pass
        // for it.
        QVERIFY(second != first);
        QCOMPARE(second->samples(), expected->samples());
    }
}

void TestSound::pipeSwappedInWhileLoadingNeverWaits()
{
    // A pipe put in a sound's place between the look at the file and its
    // reading: the read must not wait for a writer that never comes.
    const QByteArray sound = QFile::encodeName(path(QStringLiteral("swapped.wav")));
    const QByteArray pipe = QFile::encodeName(path(QStringLiteral("swapped.fifo")));
    QVERIFY(writeFile(QFile::decodeName(sound), shortWav(0.01)));
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);

    // Shared between the threads below. done is set only after the last load has returned, which
    // is how the main thread knows that the loader can be joined.
    std::atomic<bool> stop = false, done = false, swapped = false;
    std::atomic<int> loads = 0;
    // Exchanges the two names in one step, so a load always finds something under the sound's
    // name: now the WAV, now the pipe. swapped stays false where the file system refuses this.
    std::thread swapper([&] {
        while (!stop)
            if (::renameat2(AT_FDCWD, sound.constData(), AT_FDCWD, pipe.constData(),
                            RENAME_EXCHANGE) == 0)
                swapped = true;
    });
    std::thread loader([&] {
        while (!stop) {
            // A new cache each time, so that every load has to look at the file again.
            ClipCache().load(QFile::decodeName(sound));
            ++loads;
        }
        done = true;
    });
    // A thousand loads under the swapping, however slow the machine: a load
    // that makes no progress for two seconds is waiting on the pipe.
    bool waited = false;
    QElapsedTimer still;
    still.start();
    // Looks every 10 ms and restarts the clock whenever the count has moved. It ends at a thousand
    // loads, or once one load has stood still for more than 2000 ms.
    for (int seen = 0; loads < 1000 && !waited; QTest::qSleep(10)) {
        if (loads != seen) {
            seen = loads;
            still.restart();
        }
        waited = still.elapsed() > 2000;
    }
    stop = true;
    // The swapping has to end first, so that the names stay put while a stuck load is freed.
    swapper.join();
    // A load stuck opening the pipe is let go by a writer that comes and goes.
    while (!done) {
        // Which name is the pipe now depends on the number of swaps, so both are tried. Without
        // blocking, opening a pipe that has no reader fails at once instead of waiting, and the
        // sound file is opened without being cut short.
        for (const QByteArray& name : {sound, pipe})
            if (const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                writer >= 0)
                ::close(writer);
        QTest::qSleep(10);
    }
    loader.join();
    // Skipping returns from the test, so it waits until both threads are joined; destroying a
    // running std::thread would end the program.
    if (!swapped)
        QSKIP("this file system cannot swap two names");
    QVERIFY2(!waited, "a pipe swapped in for the sound held the load up");
}

void TestSound::cuesGoToSinkAndBadOnesRingTheBell_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<int>("toSink");
    QTest::addColumn<int>("rings");

    QTest::newRow("a sound, twice") << builtSound(QStringLiteral("get.wav")) << 2 << 0;
    QTest::newRow("missing, twice") << QByteArray() << 0 << 2;
    QTest::newRow("text, twice") << QByteArray("plainly not audio") << 0 << 2;
    QTest::newRow("past 4 MiB, twice")
        << builtSound(QStringLiteral("get.wav")) + QByteArray(4 * 1024 * 1024, '\0') << 0 << 2;
}

void TestSound::cuesGoToSinkAndBadOnesRingTheBell()
{
    QFETCH(QByteArray, content);
    QFETCH(int, toSink);
    QFETCH(int, rings);

    const QString folder = path(QStringLiteral("player %1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    if (!content.isEmpty())
        QVERIFY(writeFile(folder + QStringLiteral("/get.wav"), content));

    auto sink = std::make_unique<FakeSink>();
    auto bell = std::make_unique<FakeBell>();
    FakeSink& sinkSeen = *sink;
    FakeBell& bellSeen = *bell;
    DesktopSound sound(folder, std::move(sink), std::move(bell));
    sound.prepare(); // readying a bad file rings nothing
    // One after the other: a cue asked for while another waits replaces it.
    // The readying was taken on with the first at the latest, and is done
    // before the second.
    const auto heard = [&] { return sinkSeen.playedCount() + bellSeen.rings; };
    sound.playsound(Cue::Get);
    QTRY_COMPARE(heard(), 1);
    sound.playsound(Cue::Get);
    QTRY_COMPARE(heard(), 2);

    QCOMPARE(sinkSeen.playedCount(), toSink);
    QCOMPARE(bellSeen.rings.load(), rings);
    if (toSink == 2) {
        const std::vector<ClipPtr> played = sinkSeen.played();
        QVERIFY(played[0]);
        QCOMPARE(played[0], played[1]); // the cached clip, again
    }
}

void TestSound::playingNeverWaitsForTheCue()
{
    // Whatever holds a cue up on its way (a file being read, a long decoding,
    // the sink), the game's thread has handed it over and goes on: here the
    // sink holds it until the calls below have returned.
    const QString folder = path(QStringLiteral("held"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + QStringLiteral("/get.wav"), builtSound(QStringLiteral("get.wav"))));
    auto sink = std::make_unique<HeldSink>();
    HeldSink& held = *sink;
    DesktopSound sound(folder, std::move(sink), nullptr);
    sound.prepare();
    sound.playsound(Cue::Get);
    sound.playsound(Cue::Get);
    held.release();
    QTRY_VERIFY(held.letGo >= 1);
    QCOMPARE(held.gaveUp.load(), 0);
}

// Without a server the connection fails; with a frozen one it succeeds and then nothing more
// happens. A player that waits for an answer would hang only in the second case.
void TestSound::unreachableServerNeverStallsTheGame_data()
{
    QTest::addColumn<bool>("frozen");
    QTest::newRow("no server at all") << false;
    QTest::newRow("server that never answers") << true;
}

void TestSound::unreachableServerNeverStallsTheGame()
{
    QFETCH(bool, frozen);

    const QString socket = path(QStringLiteral("frozen.sock"));
    std::unique_ptr<SilentServer> server;
    if (frozen) {
        server = std::make_unique<SilentServer>(socket);
        QVERIFY(server->listening());
        // Set before the player is made, so that it connects to the silent socket.
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
    }
    // Puts the unreachable address back even when a check below fails and leaves the test early.
    const auto restore =
        qScopeGuard([] { qputenv("PULSE_SERVER", "unix:/nonexistent/zunpo-test"); });

    // get.wav is missing, so that its cue rings the real bell.
    const QString folder = path(QStringLiteral("server %1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    for (const char* name : {"click.wav", "claps.wav", "start.wav"})
        QVERIFY(writeFile(folder + QLatin1Char('/') + QString::fromLatin1(name),
                          builtSound(QString::fromLatin1(name))));

    const Cue cues[] = {Cue::Click, Cue::Claps, Cue::Start, Cue::Get};
    QElapsedTimer clock;
    clock.start();
    {
        const std::unique_ptr<Sounds> sound = makeDesktopSound(folder);
        // Fifty rounds of the four cues. The limit of 500 ms includes making the player and leaves
        // about 2.5 ms for each cue.
        for (int i = 0; i < 200; ++i)
            sound->playsound(cues[i % 4]);
        QVERIFY2(clock.elapsed() < 500, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    }
    // The player was destroyed at the end of the block and the clock has kept running, so this
    // limit covers opening, all the cues and closing together.
    QVERIFY2(clock.elapsed() < 1000, "closing the sound hung");

    // Made and dropped at once, while its connection is still under way.
    clock.restart();
    // Each sink is destroyed right after its first clip. Twenty in under a second leave no room
    // for even a short wait on the server in each.
    for (int i = 0; i < 20; ++i) {
        PulseSink sink;
        sink.play(decodeClip(builtSound(QStringLiteral("click.wav"))));
    }
    QVERIFY2(clock.elapsed() < 1000, "opening and closing the sink hung");
}

// No test here shows a window, and DISPLAY is removed, so the application runs without a GUI.
QTEST_GUILESS_MAIN(TestSound)
#include "tst_sound.moc"
