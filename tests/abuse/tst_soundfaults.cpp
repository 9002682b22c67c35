// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The game's sound against a real PulseAudio server that the test starts itself
// (and always ends): the server killed mid-game and started again, frozen with
// SIGSTOP for seconds, files that are missing or not sounds at all, and a server
// that takes long to reach. Whatever the server does, playsound returns at once;
// once it answers again, the sounds are heard again at its null sink.

// Zunpo
#include "sound/desktopsound.h"
#include "sound/sounds.h"
#include "support/gamefixture.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// system
#include <atomic>
#include <cmath>
#include <csignal>
#include <memory>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <sys/prctl.h>
#include <thread>

using namespace zunpo;
using namespace std::chrono_literals;

namespace {

// Generous: a call that takes this long has waited on something.
constexpr qint64 HungCallMs = 100;

QString builtSoundDir()
{
    return QStringLiteral(ZUNPO_SOUND_DIR);
}

// A PulseAudio server of the test's own, with one null sink, on a socket in a
// private folder. It dies with the test, however the test ends.
class PulseServer {
public:
    PulseServer()
    {
        QDir(m_runtime.path()).mkpath(QStringLiteral("home"));
        QFile::setPermissions(m_runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~PulseServer() { stop(); }

    QString socket() const { return m_runtime.filePath(QStringLiteral("pulse/native")); }
    QByteArray address() const { return "unix:" + QFile::encodeName(socket()); }
    qint64 pid() const { return m_process ? m_process->processId() : 0; }

    bool start()
    {
        stop();
        m_process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("HOME"), m_runtime.filePath(QStringLiteral("home")));
        env.remove(QStringLiteral("PULSE_SERVER"));
        m_process->setProcessEnvironment(env);
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process->start(QStringLiteral("pulseaudio"),
                         {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                          QStringLiteral("--disallow-exit"), QStringLiteral("-n"),
                          QStringLiteral("--load=module-null-sink sink_name=nullsink rate=44100"),
                          QStringLiteral("--load=module-native-protocol-unix")});
        if (!m_process->waitForStarted(10000))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 15000) {
            if (answers())
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    void stop()
    {
        if (!m_process)
            return;
        sendSignal(SIGCONT); // a frozen server would not die of SIGKILL before it runs again
        m_process->kill();
        m_process->waitForFinished(10000);
        m_process.reset();
    }

    void freeze() { sendSignal(SIGSTOP); }
    void thaw() { sendSignal(SIGCONT); }

    bool answers() const
    {
        if (!QFile::exists(socket()))
            return false;
        const pa_sample_spec format{PA_SAMPLE_S16LE, 44100, 2};
        int error = 0;
        pa_simple* probe = pa_simple_new(address().constData(), "zunpo-test", PA_STREAM_PLAYBACK,
                                         nullptr, "probe", &format, nullptr, nullptr, &error);
        if (!probe)
            return false;
        pa_simple_free(probe);
        return true;
    }

private:
    // Only ever to the server's own process: a QProcess that has ended reports
    // pid 0, and kill(0, ...) would signal every process of the test's group.
    void sendSignal(int number) const
    {
        if (m_process && m_process->state() == QProcess::Running && m_process->processId() > 0)
            ::kill(static_cast<pid_t>(m_process->processId()), number);
    }

    QTemporaryDir m_runtime;
    std::unique_ptr<QProcess> m_process;
};

// Listens to the null sink's monitor on a thread of its own and counts the
// loud blocks it hears; it reconnects whenever the server goes away.
class Listener {
public:
    explicit Listener(QByteArray server) : m_server(std::move(server)), m_thread([this] { run(); })
    {
    }
    ~Listener()
    {
        m_stop = true;
        m_thread.join();
    }
    int heard() const { return m_heard; }

    // Waits until something is heard that was not before, playing meanwhile.
    bool hearsWithin(int ms, const std::function<void()>& meanwhile = {})
    {
        const int before = m_heard;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            if (meanwhile)
                meanwhile();
            for (int i = 0; i < 10 && m_heard == before; ++i)
                std::this_thread::sleep_for(10ms);
            if (m_heard != before)
                return true;
        }
        return false;
    }

private:
    void run()
    {
        const pa_sample_spec format{PA_SAMPLE_S16LE, 44100, 2};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.fragsize = 44100 * 4 / 100;
        while (!m_stop) {
            int error = 0;
            pa_simple* record =
                pa_simple_new(m_server.constData(), "zunpo-test", PA_STREAM_RECORD,
                              "nullsink.monitor", "listener", &format, nullptr, &attr, &error);
            if (!record) {
                std::this_thread::sleep_for(50ms);
                continue;
            }
            std::vector<qint16> block(441 * 2);
            while (!m_stop && pa_simple_read(record, block.data(), block.size() * 2, &error) == 0) {
                int loud = 0;
                for (qint16 s : block)
                    loud = std::max(loud, std::abs(static_cast<int>(s)));
                if (loud > 1000)
                    ++m_heard;
            }
            pa_simple_free(record);
        }
    }

    QByteArray m_server;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_heard = 0;
    std::thread m_thread;
};

// Plays a cue and returns how long the call took, in ms.
qint64 timedPlay(Sounds& sounds, Cue cue)
{
    QElapsedTimer clock;
    clock.start();
    sounds.playsound(cue);
    return clock.elapsed();
}

} // namespace

class TestSoundFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serverKilledAndBackAgain();
    void frozenServer();
    void badFilesRingTheBellAndGoodOnesStillPlay_data();
    void badFilesRingTheBellAndGoodOnesStillPlay();
    void slowToReachServerNeverHoldsThePlay();
    void firstCueWhileConnectingIsHeard_data();
    void firstCueWhileConnectingIsHeard();
    void firstFrameReadiesEveryCue();

private:
    std::unique_ptr<PulseServer> m_server;
    QTemporaryDir m_files;
};

void TestSoundFaults::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty(),
             "pulseaudio is missing: bash scripts/setup.sh --test");
    for (const char* name : {"click.wav", "claps.wav", "start.wav", "get.wav"})
        QVERIFY2(QFile::exists(builtSoundDir() + QLatin1Char('/') + QLatin1String(name)), name);
}

void TestSoundFaults::init()
{
    m_server = std::make_unique<PulseServer>();
    QVERIFY2(m_server->start(), "the test's PulseAudio server did not start");
    qputenv("PULSE_SERVER", m_server->address());
}

void TestSoundFaults::cleanup()
{
    m_server.reset();
    qputenv("PULSE_SERVER", "unix:/nonexistent/zunpo-test");
}

void TestSoundFaults::serverKilledAndBackAgain()
{
    Listener listener(m_server->address());
    const auto desktop = makeDesktopSound(builtSoundDir());
    Sounds& sounds = *desktop;
    sounds.prepare();
    QVERIFY2(listener.hearsWithin(5000, [&] { sounds.playsound(Cue::Get); }), "never heard");

    // The server goes away mid-game: every play still returns at once.
    m_server->stop();
    qint64 slowest = 0;
    for (int i = 0; i < 100; ++i) {
        slowest = std::max(slowest, timedPlay(sounds, i % 2 ? Cue::Get : Cue::Click));
        std::this_thread::sleep_for(10ms);
    }
    QVERIFY2(slowest < HungCallMs, qPrintable(QStringLiteral("%1 ms").arg(slowest)));

    // It comes back on the same socket: the game is heard again, by itself.
    QVERIFY(m_server->start());
    QVERIFY2(listener.hearsWithin(
                 10000, [&] { slowest = std::max(slowest, timedPlay(sounds, Cue::Get)); }),
             "no sound after the server came back");
    QVERIFY2(slowest < HungCallMs, qPrintable(QStringLiteral("%1 ms").arg(slowest)));
}

void TestSoundFaults::frozenServer()
{
    Listener listener(m_server->address());
    auto desktop = makeDesktopSound(builtSoundDir());
    Sounds& sounds = *desktop;
    sounds.prepare();
    QVERIFY2(listener.hearsWithin(5000, [&] { sounds.playsound(Cue::Get); }), "never heard");

    // Frozen for three seconds, with the game playing a cue every 10 ms.
    m_server->freeze();
    qint64 slowest = 0;
    QElapsedTimer frozen;
    frozen.start();
    const Cue cues[] = {Cue::Get, Cue::Click, Cue::Start, Cue::Claps};
    for (int i = 0; frozen.elapsed() < 3000; ++i) {
        slowest = std::max(slowest, timedPlay(sounds, cues[i % 4]));
        std::this_thread::sleep_for(10ms);
    }
    // A game that ends while the server is frozen: its sound closes without waiting.
    {
        QElapsedTimer closing;
        closing.start();
        auto another = makeDesktopSound(builtSoundDir());
        another->playsound(Cue::Get);
        another.reset();
        QVERIFY2(closing.elapsed() < 2000, "closing the sound waited for the frozen server");
    }
    m_server->thaw();
    QVERIFY2(slowest < HungCallMs, qPrintable(QStringLiteral("%1 ms").arg(slowest)));
    QVERIFY2(listener.hearsWithin(10000, [&] { sounds.playsound(Cue::Get); }),
             "no sound once the server went on");
}

void TestSoundFaults::badFilesRingTheBellAndGoodOnesStillPlay_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    const QByteArray header = QByteArray("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0"
                                         "\x10\xb1\x02\0\x04\0\x10\0data\0\0\0\0",
                                         44);
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("not a WAV") << QByteArray("Zunpo plays this sound.\n") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("header only") << header << true;
}

void TestSoundFaults::badFilesRingTheBellAndGoodOnesStillPlay()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    // A program folder whose get.wav is bad; the other cues are the built ones.
    const QString dir = m_files.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(QFile::copy(builtSoundDir() + QStringLiteral("/click.wav"),
                        dir + QStringLiteral("/click.wav")));
    if (exists) {
        QFile bad(dir + QStringLiteral("/get.wav"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(content);
    }
    Listener listener(m_server->address());
    const auto desktop = makeDesktopSound(dir);
    Sounds& sounds = *desktop;
    sounds.prepare();
    QVERIFY2(listener.hearsWithin(5000, [&] { sounds.playsound(Cue::Click); }), "never heard");
    std::this_thread::sleep_for(300ms);

    // The bad cue returns at once, and the desktop's bell is heard in its place.
    qint64 slowest = 0;
    QVERIFY2(listener.hearsWithin(5000,
                                  [&] {
                                      slowest = std::max(slowest, timedPlay(sounds, Cue::Get));
                                      std::this_thread::sleep_for(400ms);
                                  }),
             "the bell was not heard");
    QVERIFY2(slowest < HungCallMs, qPrintable(QStringLiteral("%1 ms").arg(slowest)));
    // A good cue after it still plays.
    std::this_thread::sleep_for(1000ms);
    QVERIFY2(listener.hearsWithin(5000, [&] { sounds.playsound(Cue::Click); }),
             "a good cue after the bad one was not heard");
}

void TestSoundFaults::slowToReachServerNeverHoldsThePlay()
{
    // libpulse tries a list of servers one by one, in the call that connects:
    // tens of thousands of missing ones make that call take most of a second.
    QByteArray list;
    for (int i = 0; i < 60000; ++i)
        list += "unix:/nonexistent/zunpo-" + QByteArray::number(i) + ' ';
    qputenv("PULSE_SERVER", list + m_server->address());
    Listener listener(m_server->address());
    QElapsedTimer made;
    made.start();
    auto desktop = makeDesktopSound(builtSoundDir());
    const qint64 making = made.elapsed();
    Sounds& sounds = *desktop;
    sounds.prepare();
    // Every play in the next seconds, reconnects and all, returns at once.
    qint64 slowest = 0;
    QVERIFY2(listener.hearsWithin(20000,
                                  [&] {
                                      for (int i = 0; i < 10; ++i) {
                                          slowest = std::max(slowest, timedPlay(sounds, Cue::Get));
                                          std::this_thread::sleep_for(20ms);
                                      }
                                  }),
             "never heard");
    QVERIFY2(making < HungCallMs,
             qPrintable(QStringLiteral("making the sound: %1 ms").arg(making)));
    QVERIFY2(slowest < HungCallMs, qPrintable(QStringLiteral("%1 ms").arg(slowest)));
}

void TestSoundFaults::firstCueWhileConnectingIsHeard_data()
{
    QTest::addColumn<bool>("readied");
    // START pressed before the window's first frame has readied the sound, and
    // pressed just after: either way the server is still being reached.
    QTest::newRow("nothing opened yet") << false;
    QTest::newRow("opened a moment before") << true;
}

void TestSoundFaults::firstCueWhileConnectingIsHeard()
{
    QFETCH(bool, readied);
    Listener listener(m_server->address());
    // Another copy of the game is heard first, so that the listener cannot miss
    // the cue for being still connecting itself.
    {
        const auto other = makeDesktopSound(builtSoundDir());
        other->prepare();
        QVERIFY(listener.hearsWithin(5000, [&] { other->playsound(Cue::Get); }));
        std::this_thread::sleep_for(500ms);
    }
    std::this_thread::sleep_for(300ms);

    const auto desktop = makeDesktopSound(builtSoundDir());
    if (readied)
        desktop->prepare();
    const qint64 call = timedPlay(*desktop, Cue::Claps);
    QVERIFY2(listener.hearsWithin(3000), "the first cue was lost");
    QVERIFY2(call < HungCallMs, qPrintable(QStringLiteral("%1 ms").arg(call)));
}

void TestSoundFaults::firstFrameReadiesEveryCue()
{
    // The main window's first frame readies every cue, once: no later cue reads
    // a file in the middle of a game, and START has nothing left to ready.
    GameFixture f;
    QCOMPARE(f.sound.prepared, 0);
    f.showMain();
    QTRY_COMPARE(f.sound.prepared, 1);
    f.startGame();
    QCOMPARE(f.sound.prepared, 1);
}

QTEST_MAIN(TestSoundFaults)
#include "tst_soundfaults.moc"
