// The score file abused: random bytes, a file cut at every length, duplicate and
// missing keys, values of a megabyte, a file that cannot be written, a full disk,
// and the program killed while it writes. The game always starts, shows what it
// can read, stores what it can, and never spoils what was stored before.

// Zunpo
#include "app/zunpo.h"
#include "kit/programend.h"
#include "rules/gamestate.h"
#include "rules/scoretable.h"
#include "scores/inifile.h"
#include "scores/storefile.h"
#include "scores/storemap.h"
#include "support/recordingsound.h"
#include "support/scorefiles.h"

// Qt
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// system
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zunpo;
using namespace scorefiles;

namespace {

// The file as another process would read it: Qt keeps what this process read
// and wrote in a cache keyed by path, so the bytes are read through a copy of
// a name never used before.
Table readFresh(const QString& path)
{
    static int n = 0;
    const QString copy = QDir::temp().filePath(
        QStringLiteral("zunpo-fresh-%1-%2.conf").arg(QCoreApplication::applicationPid()).arg(++n));
    writeBytes(copy, readBytes(path));
    GameState state;
    readScoreTable(ScoreStore(copy), state);
    QFile::remove(copy);
    return tableOf(state);
}

// Every key and value in the file, as the settings layer reads them.
QMap<QString, QVariant> everything(const QString& path)
{
    static int n = 0;
    const QString copy = QDir::temp().filePath(
        QStringLiteral("zunpo-all-%1-%2.conf").arg(QCoreApplication::applicationPid()).arg(++n));
    writeBytes(copy, readBytes(path));
    QMap<QString, QVariant> all;
    {
        QSettings settings(copy, QSettings::IniFormat);
        for (const QString& key : settings.allKeys())
            all.insert(key, settings.value(key));
    }
    QFile::remove(copy);
    return all;
}

constexpr qint64 limitOf100MB = 100 * 1024 * 1024;

// A result good for first place whatever is stored: the most a tally holds.
constexpr qint16 FirstPlace = 32767;

const Table Old = {{QStringLiteral("Aiko = ; [x] \"q\" 寿司🍣"), 30},
                   {QStringLiteral("Ben\\n, two"), 12},
                   {QStringLiteral("  Chie  "), 4}};
const Table New = {
    {QStringLiteral("Daichi"), 99}, {QStringLiteral("Emi"), 50}, {QStringLiteral("Fumi"), 20}};

// The child process of killedWhileWriting: writes two tables in turns, forever.
int writeForever(const QString& path)
{
    ScoreStore store(path);
    for (long i = 0;; ++i) {
        if (!store.write(storeTable(i % 2 == 0 ? New : Old)))
            return 3;
        if (i == 0) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}

} // namespace

class TestStore : public QObject {
    Q_OBJECT
private slots:
    void init();

    void gameStartsOnAnyFile_data();
    void gameStartsOnAnyFile();
    void fileCutAtEveryLength();
    void unwritablePlace_data();
    void unwritablePlace();
    void fullDiskAtEverySize();
    void killedWhileWriting();
    void abandonedLockDoesNotHoldTheSave();
    void typedValuesAreNeverDecoded_data();
    void typedValuesAreNeverDecoded();
    void readsAndWritesAsQtSettings_data();
    void readsAndWritesAsQtSettings();
    void twoGamesOnOneStore();
    void manyGamesSavingAtOnce();
    void hugeFiles_data();
    void hugeFiles();
    void quickScanReadsAsTheCarefulOne_data();
    void quickScanReadsAsTheCarefulOne();
    void quickScanOnRandomFiles();
    void bigFilesReadInChunksAsTheCarefulOne_data();
    void bigFilesReadInChunksAsTheCarefulOne();
    void bigFilesReadInPlace_data();
    void bigFilesReadInPlace();
    void fileCutWhileMapped_data();
    void fileCutWhileMapped();
    void busErrorsElsewhereGoWhereTheyWent();

private:
    QTemporaryDir m_dir;
    QString m_file;
};

void TestStore::init()
{
    static int n = 0;
    m_file = m_dir.filePath(QStringLiteral("zunpo%1.conf").arg(++n));
}

void TestStore::gameStartsOnAnyFile_data()
{
    QTest::addColumn<QByteArray>("content");
    std::mt19937 noise(20261220);
    for (int size : {1, 17, 300, 4096, 65536}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& c : bytes)
            c = static_cast<char>(noise() & 0xFF);
        QTest::addRow("%d random bytes", size) << bytes;
        QByteArray afterSection = "[setting]\npname1=Gin\npscore1=7\n" + bytes;
        QTest::addRow("table, then %d random bytes", size) << afterSection;
    }
    QTest::newRow("NUL bytes in a value") << QByteArray("[setting]\npname1=a\0b\npscore1=5\n", 31);
    QTest::newRow("not UTF-8") << QByteArray("[setting]\npname1=\xff\xfe\xc3\npscore1=\xe9\n");
    QTest::newRow("duplicate keys")
        << QByteArray("[setting]\npname1=first\npscore1=5\npname1=second\npscore1=9\n");
    QTest::newRow("duplicate sections")
        << QByteArray("[setting]\npname1=one\n[other]\nx=1\n[setting]\npscore1=8\npname2=two\n");
    QTest::newRow("missing keys") << QByteArray("[setting]\npscore2=6\n");
    QTest::newRow("keys outside the section")
        << QByteArray("pname1=outside\n[General]\npscore1=3\n");
    QTest::newRow("section never closed") << QByteArray("[setting\npname1=x\npscore1=4\n");
    QTest::newRow("only equals signs") << QByteArray("[setting]\n=\n==\npname1==\n");
    QTest::newRow("CRLF and no last newline")
        << QByteArray("[setting]\r\npname1=Win\r\npscore1=11");
    QTest::newRow("byte order mark")
        << QByteArray("\xef\xbb\xbf[setting]\npname1=Bom\npscore1=2\n");
    QTest::newRow("a megabyte of name")
        << "[setting]\npname1=" + QByteArray(1 << 20, 'n') + "\npscore1=10\n";
    QTest::newRow("a megabyte of digits")
        << "[setting]\npname1=Big\npscore1=" + QByteArray(1 << 20, '9') + "\n";
    QTest::newRow("a megabyte without a newline") << QByteArray(1 << 20, '[');
    QTest::newRow("empty") << QByteArray();
}

void TestStore::gameStartsOnAnyFile()
{
    QFETCH(QByteArray, content);
    QVERIFY(writeBytes(m_file, content));
    const QMap<QString, QVariant> before = everything(m_file);

    // The game starts on it and shows the table it reads, exactly as read.
    RecordingSound sound;
    ProgramEnd end;
    Zunpo game(sound, end, m_file);
    const Table shown = tableOf(game.state());
    HighForm& form = game.highScores().highform();
    for (int rank = 1; rank <= 3; ++rank) {
        QCOMPARE(form.pname(rank)->text(), shown[rank - 1].name);
        QCOMPARE(form.pscore(rank)->text(), QString::number(shown[rank - 1].score));
        QCOMPARE(form.pname(rank)->textFormat(), Qt::PlainText);
    }
    QCOMPARE(readBytes(m_file), content); // reading changed nothing

    // A new first place is stored, and everything else in the file stays as it read.
    QVERIFY(game.store().insert(QStringLiteral("Hana"), FirstPlace).written);
    const Table expected = {{QStringLiteral("Hana"), FirstPlace}, shown[0], shown[1]};
    QCOMPARE(readFresh(m_file), expected);
    game.highScores().intoform();
    QCOMPARE(tableOf(game.state()), expected);
    // Qt's settings read the new entry too, and every other key as it did before, junk and all.
    const QMap<QString, QVariant> after = everything(m_file);
    QCOMPARE(after.value(QStringLiteral("setting/pname1")).toString(), QStringLiteral("Hana"));
    QCOMPARE(after.value(QStringLiteral("setting/pscore1")).toString(), QStringLiteral("32767"));
    static const QRegularExpression gameKey(QStringLiteral("^setting/p(name|score)[123]$"));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!gameKey.match(it.key()).hasMatch())
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
}

void TestStore::fileCutAtEveryLength()
{
    QVERIFY(ScoreStore(m_file).write(storeTable(Old)));
    const QByteArray whole = readBytes(m_file);
    QVERIFY(whole.size() > 50);
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        const QString file = m_dir.filePath(QStringLiteral("cut%1.conf").arg(length));
        const QByteArray cut = whole.left(length);
        QVERIFY(writeBytes(file, cut));
        GameState state;
        readScoreTable(ScoreStore(file), state);
        // Every entry whose two lines are whole reads exactly as stored.
        for (int rank = 1; rank <= 3; ++rank) {
            const auto complete = [&](const char* key) {
                const QByteArray line = QByteArray(key) + QByteArray::number(rank) + '=';
                const qsizetype at = cut.indexOf(line);
                return at >= 0 && cut.indexOf('\n', at) >= 0;
            };
            if (complete("pname"))
                QCOMPARE(state.hname[rank], Old[rank - 1].name);
            if (complete("pscore"))
                QCOMPARE(int(state.hscore[rank]), Old[rank - 1].score);
        }
        // A result stored into the cut file leaves a whole table.
        ScoreStore store(file);
        QVERIFY(store.insert(QStringLiteral("New"), FirstPlace).written);
        const Table expected = {{QStringLiteral("New"), FirstPlace},
                                {state.hname[1], state.hscore[1]},
                                {state.hname[2], state.hscore[2]}};
        QCOMPARE(readFresh(file), expected);
        QFile::remove(file);
    }
}

void TestStore::unwritablePlace_data()
{
    QTest::addColumn<QString>("blocker"); // what stands where the file or its folder should be
    QTest::newRow("the folder is a regular file") << "file as folder";
    QTest::newRow("a folder where the file should be") << "folder as file";
}

void TestStore::unwritablePlace()
{
    QFETCH(QString, blocker);
    QString path;
    QString blocking;
    if (blocker == QLatin1String("file as folder")) {
        blocking = m_dir.filePath(QStringLiteral("notafolder"));
        QVERIFY(writeBytes(blocking, "I am a file.\n"));
        path = blocking + QStringLiteral("/zunpo.conf");
    } else {
        path = m_file;
        blocking = m_file;
        QVERIFY(QDir().mkpath(blocking));
    }

    RecordingSound sound;
    ProgramEnd end;
    Zunpo game(sound, end, path);
    const Table nothing = {{QStringLiteral("NOTHING"), 0},
                           {QStringLiteral("NOTHING"), 0},
                           {QStringLiteral("NOTHING"), 0}};
    QCOMPARE(tableOf(game.state()), nothing);

    // The end of a game that would make first place: the write is refused, and
    // the table still shows what is stored, which is nothing.
    game.state().getcount = 7;
    game.state().newname = QStringLiteral("Lost");
    QString shownFirst;
    QTimer::singleShot(0, [&] { // inside the table's window, which supload shows modally
        shownFirst = game.highScores().highform().pname(1)->text();
        game.highScores().highform().hide();
    });
    game.highScores().supload(); // writes, reads the table again, shows it
    QCOMPARE(tableOf(game.state()), nothing);
    QCOMPARE(shownFirst, QStringLiteral("NOTHING"));
    // And what stood in the way is as it was.
    if (blocker == QLatin1String("file as folder"))
        QCOMPARE(readBytes(blocking), QByteArray("I am a file.\n"));
    else
        QVERIFY(QDir(blocking).isEmpty());
}

void TestStore::fullDiskAtEverySize()
{
    ScoreStore store(m_file);
    QVERIFY(store.write(storeTable(Old)));
    const QByteArray stored = readBytes(m_file);
    // How long the new table's file is, measured on a scratch copy.
    const QString scratch = m_dir.filePath(QStringLiteral("scratch.conf"));
    QVERIFY(ScoreStore(scratch).write(storeTable(New)));
    const qsizetype newSize = readBytes(scratch).size();

    for (qsizetype limit = 1; limit < newSize; ++limit) {
        {
            FileSizeLimit full(static_cast<rlim_t>(limit));
            QVERIFY2(!store.write(storeTable(New)), qPrintable(QString::number(limit)));
        }
        QCOMPARE(readBytes(m_file), stored);
        // Nobody in this process is shown the table that was not saved.
        GameState state;
        readScoreTable(store, state);
        QCOMPARE(tableOf(state), Old);
    }
    // With room enough again it is stored.
    QVERIFY(store.write(storeTable(New)));
    QCOMPARE(readFresh(m_file), New);
    // Nothing is left behind in the folder but the file itself.
    const QStringList left = QDir(m_dir.path()).entryList(QDir::Files);
    for (const QString& name : left)
        QVERIFY2(!name.startsWith(QFileInfo(m_file).fileName() + QLatin1Char('.')),
                 qPrintable(name));
}

void TestStore::killedWhileWriting()
{
    QVERIFY(ScoreStore(m_file).write(storeTable(Old)));
    std::mt19937 random(20261220);
    int oldSeen = 0, newSeen = 0;
    for (int round = 0; round < 40; ++round) {
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZUNPO_STORE_WRITER"), m_file);
        writer.setProcessEnvironment(env);
        writer.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(writer.waitForStarted(10000));
        QVERIFY2(writer.waitForReadyRead(30000),
                 qPrintable(QStringLiteral("the writer never wrote (%1, exit %2): %3")
                                .arg(int(writer.state()))
                                .arg(writer.exitCode())
                                .arg(QString::fromLocal8Bit(writer.readAllStandardError()))));
        // Somewhere within the next few writes.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        // Only the writer: a process that has ended reports pid 0, and kill(0, ...)
        // would hit every process of the test's group.
        const qint64 pid = writer.processId();
        QVERIFY2(pid > 0 && writer.state() == QProcess::Running, "the writer stopped by itself");
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        QVERIFY(writer.waitForFinished(10000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        const Table onDisk = readFresh(m_file);
        QVERIFY2(onDisk == Old || onDisk == New,
                 qPrintable(QStringLiteral("round %1: %2 / %3 / %4")
                                .arg(round)
                                .arg(QString::fromUtf8(toString(onDisk[0])),
                                     QString::fromUtf8(toString(onDisk[1])),
                                     QString::fromUtf8(toString(onDisk[2])))));
        (onDisk == Old ? oldSeen : newSeen) += 1;
    }
    qInfo("old table %d times, new table %d times", oldSeen, newSeen);
    // A lock left by a killed writer does not keep the game from storing.
    ScoreStore store(m_file);
    QVERIFY(store.write(storeTable(New)));
    QCOMPARE(readFresh(m_file), New);
}

void TestStore::abandonedLockDoesNotHoldTheSave()
{
    // What a copy of the game killed a moment ago, between making the lock and
    // writing its owner into it, leaves behind.
    QVERIFY(ScoreStore(m_file).write(storeTable(Old)));
    const QString lock = m_file + QStringLiteral(".lock");
    QVERIFY(writeBytes(lock, QByteArray()));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(ScoreStore(m_file).write(storeTable(New)));
    // Qt alone waits 30 s for such a lock: the game stood still that long.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    QCOMPARE(readFresh(m_file), New);
}

void TestStore::typedValuesAreNeverDecoded_data()
{
    // A value nested 40,000 deep, as Qt would decode it: a stack overflow.
    QByteArray bomb = "@Variant(";
    for (int i = 0; i < 40000; ++i)
        bomb += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    bomb += ")";
    const QByteArray table = "pname1=Aiko\npscore1=30\n";
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Table>("reads");
    const Table aiko = {{QStringLiteral("Aiko"), 30},
                        {QStringLiteral("NOTHING"), 0},
                        {QStringLiteral("NOTHING"), 0}};
    QTest::newRow("in the game's section") << "[setting]\n" + table + "note=" + bomb + "\n" << aiko;
    QTest::newRow("in another section")
        << "[other]\nnote=" + bomb + "\n\n[setting]\n" + table << aiko;
    QTest::newRow("as a name") << "[setting]\n" + table + "pname2=" + bomb + "\n" << aiko;
    QTest::newRow("a stored string as a name")
        << QByteArray("[setting]\npname1=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x4\\0X\\0Y)\npscore1=30\n")
        << Table{{QStringLiteral("NOTHING"), 30}, aiko[1], aiko[2]};
    QTest::newRow("other typed values")
        << QByteArray("[setting]\npname1=@Rect(1 2 3 4)\npscore1=@Size(1 2)\n"
                      "pname2=@DateTime(\\0\\0)\npscore2=@Invalid()\npname3=@Point(1 2)\n")
        << Table{{QStringLiteral("NOTHING"), 0}, aiko[1], aiko[2]};
    QTest::newRow("Qt's string forms")
        << QByteArray("[setting]\npname1=@String(a\\0b)\npscore1=@ByteArray(12)\n"
                      "pname2=@@Variant(x)\npname3=\"@String(x)\", @@y\n")
        << Table{{QString::fromUtf16(u"a\0b", 3), 12},
                 {QStringLiteral("@Variant(x)"), 0},
                 {QStringLiteral("x, @y"), 0}};
}

void TestStore::typedValuesAreNeverDecoded()
{
    QFETCH(QByteArray, content);
    QFETCH(Table, reads);
    QVERIFY(writeBytes(m_file, content));
    // Start-up and a save, each in a child: with Qt's decoding one of them died.
    const ChildEnd end = inChild([&] {
        ScoreStore store(m_file);
        if (tableOf(store.read()) != reads)
            return 1;
        const SaveResult saved = store.insert(QStringLiteral("Hana"), FirstPlace);
        return saved.written && saved.table[0].name == QStringLiteral("Hana") ? 0 : 2;
    });
    QVERIFY2(end.ok(), toString(end));
    // Every line that was not the game's own is still there as it was.
    const QByteArray after = readBytes(m_file);
    static const QRegularExpression gameKey(QStringLiteral("^p(name|score)[123]="));
    for (const QByteArray& line : content.split('\n'))
        if (!gameKey.match(QString::fromUtf8(line)).hasMatch())
            QVERIFY2(after.contains(line + '\n') || after.endsWith(line), line.left(40));
}

void TestStore::readsAndWritesAsQtSettings_data()
{
    QTest::addColumn<QString>("name");
    for (const auto& [row, name] : awkwardNames())
        QTest::newRow(row.constData()) << name;
    QTest::newRow("control characters") << QString::fromUtf16(u"a\0"
                                                              u"1b\x01"
                                                              u"f\x7f\t\r\v\a",
                                                              10);
    QTest::newRow("starts with @") << QStringLiteral("@Variant(x)");
    QTest::newRow("starts with @@") << QStringLiteral("@@x");
    QTest::newRow("quotes and semicolons") << QStringLiteral("\"; x; \"");
    QTest::newRow("Latin-1 and beyond") << QStringLiteral("é ß \u00a0 \u2028 \ufeff");
}

void TestStore::readsAndWritesAsQtSettings()
{
    QFETCH(QString, name);
    const Table table = {{name, 7}, {QStringLiteral("B"), 5}, {QStringLiteral("C"), 3}};
    // Written by Qt's settings (earlier versions of the game), read by the store.
    const QString byQt = m_dir.filePath(QStringLiteral("byqt.conf"));
    QFile::remove(byQt);
    {
        QSettings settings(byQt, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("setting"));
        for (int rank = 1; rank <= 3; ++rank) {
            settings.setValue(QStringLiteral("pname%1").arg(rank), table[rank - 1].name);
            settings.setValue(QStringLiteral("pscore%1").arg(rank),
                              QString::number(table[rank - 1].score));
        }
    }
    QCOMPARE(tableOf(ScoreStore(byQt).read()), table);
    // Written by the store, read by Qt's settings: and byte for byte as Qt wrote it.
    QVERIFY(ScoreStore(m_file).write(storeTable(table)));
    const QMap<QString, QVariant> all = everything(m_file);
    QCOMPARE(all.value(QStringLiteral("setting/pname1")).toString(), name);
    QCOMPARE(all.value(QStringLiteral("setting/pscore1")).toString(), QStringLiteral("7"));
    const auto lineOf = [](const QByteArray& file) {
        const qsizetype at = file.indexOf("pname1=");
        return file.mid(at, file.indexOf('\n', at) - at);
    };
    QCOMPARE(lineOf(readBytes(m_file)), lineOf(readBytes(byQt)));
}

void TestStore::twoGamesOnOneStore()
{
    // Two copies of the game started on a fresh store, finishing one after the
    // other: each read the store at start-up, the second must not undo the first.
    RecordingSound sound;
    ProgramEnd end;
    Zunpo alpha(sound, end, m_file);
    Zunpo bravo(sound, end, m_file);
    const auto finish = [](Zunpo& game, const char* name, qint16 tally) {
        game.state().getcount = tally;
        game.state().newname = QString::fromLatin1(name);
        QTimer::singleShot(0, [&] { game.highScores().highform().hide(); });
        game.highScores().supload();
        return tableOf(game.state());
    };
    const Table nothing = tableOf(freshTable());
    QCOMPARE(finish(alpha, "Alpha", 1),
             (Table{{QStringLiteral("Alpha"), 1}, nothing[0], nothing[0]}));
    const Table both = {{QStringLiteral("Bravo"), 1}, {QStringLiteral("Alpha"), 1}, nothing[0]};
    QCOMPARE(finish(bravo, "Bravo", 1), both);
    QCOMPARE(readFresh(m_file), both);

    // A result that made the table the game read, but no longer the one on
    // disk: nothing is written, and the window shows what is stored.
    QVERIFY(ScoreStore(m_file).write(storeTable(New)));
    const QByteArray stored = readBytes(m_file);
    QCOMPARE(finish(alpha, "Late", 19), New);
    QCOMPARE(readBytes(m_file), stored);
    QCOMPARE(alpha.highScores().highform().pname(1)->text(), New[0].name);
}

void TestStore::manyGamesSavingAtOnce()
{
    // Eight copies finishing at the same moment with tallies 1 to 8: the three
    // best stay, whatever the order the saves took.
    constexpr int Copies = 8;
    std::vector<pid_t> children;
    int go[2];
    QCOMPARE(::pipe(go), 0);
    for (int i = 1; i <= Copies; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            ::close(go[1]);
            char byte;
            [[maybe_unused]] const ssize_t n = ::read(go[0], &byte, 1); // all start together
            const SaveResult saved =
                ScoreStore(m_file).insert(QStringLiteral("P%1").arg(i), static_cast<qint16>(i));
            _exit(saved.written || saved.table[2].score >= i ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]); // end of file for every child at once
    for (const pid_t pid : children) {
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "a save failed");
    }
    QCOMPARE(
        readFresh(m_file),
        (Table{{QStringLiteral("P8"), 8}, {QStringLiteral("P7"), 7}, {QStringLiteral("P6"), 6}}));
}

void TestStore::hugeFiles_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("filler"); // repeated to the size
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read"); // whether the file is taken at all
    const QByteArray table = "[setting]\npname1=Big\npscore1=9\n";
    const qint64 limit = 100 * 1024 * 1024;
    QTest::newRow("nearly 100 MB of a junk section")
        << table + "[junk]\n"
        << QByteArray("k=vvvvvvvvvvvvvvvvvvvvvvvvvvvvvv \"q\" \\\\\n") << limit - 4096 << true;
    QTest::newRow("a million keys in the game's section")
        << table << QByteArray("pname2=Many\npscore2=8\nkey=value\n") << qint64(40'000'000) << true;
    // A save that would take the file beyond the limit is refused too.
    QTest::newRow("100 MB, no room for the new entry") << table + "[junk]\n"
                                                       << QByteArray("k=v\n") << limit << true;
    QTest::newRow("one byte beyond 100 MB") << table + "[junk]\n"
                                            << QByteArray("k=v\n") << limit + 1 << false;
}

void TestStore::hugeFiles()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, filler);
    QFETCH(qint64, size);
    QFETCH(bool, read);
    {
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(head);
        QByteArray block;
        while (block.size() < (1 << 20))
            block += filler;
        while (file.size() + block.size() <= size)
            file.write(block);
        const qint64 rest = size - file.size();
        file.write(QByteArray(rest, '\n'));
        QCOMPARE(file.size(), size);
    }
    const QByteArray original = readBytes(m_file);
    ScoreStore store(m_file);
    const Table shown = tableOf(store.read());
    const SaveResult saved = store.insert(QStringLiteral("Hana"), FirstPlace);
    const bool fits = size < limitOf100MB;
    QCOMPARE(saved.written, read && fits);
    if (read && !fits) {
        QCOMPARE(shown[0], (Entry{QStringLiteral("Big"), 9}));
        QCOMPARE(tableOf(saved.table), shown);
        QVERIFY(readBytes(m_file) == original);
        QFile::remove(m_file);
        return;
    }
    if (!read) {
        // Neither read nor rewritten: nothing in it is lost.
        QCOMPARE(shown, tableOf(freshTable()));
        QCOMPARE(tableOf(saved.table), tableOf(freshTable()));
        QVERIFY(readBytes(m_file) == original);
        QFile::remove(m_file);
        return;
    }
    const bool many = filler.startsWith("pname2");
    QCOMPARE(shown[0], (Entry{QStringLiteral("Big"), 9}));
    const Entry second =
        many ? Entry{QStringLiteral("Many"), 8} : Entry{QStringLiteral("NOTHING"), 0};
    QCOMPARE(shown[1], second);
    // Only the game's lines changed: the file is the old one with them replaced.
    const QByteArray after = readBytes(m_file);
    QCOMPARE(tableOf(ScoreStore(m_file).read()),
             (Table{{QStringLiteral("Hana"), FirstPlace}, shown[0], shown[1]}));
    QVERIFY(after.size() - original.size() < 100);
    if (many)
        QCOMPARE(after.count("key=value\n"), original.count("key=value\n"));
    else
        QVERIFY(after.endsWith(original.right(1 << 20)));
    QFile::remove(m_file);
}

namespace {
const QString ScanSection = QStringLiteral("setting");
const QStringList ScanKeys = {QStringLiteral("pname1"), QStringLiteral("pscore1"),
                              QStringLiteral("pname2"), QStringLiteral("pscore2"),
                              QStringLiteral("pname3"), QStringLiteral("pscore3")};

// The ways of reading a file in chunks: bytes a chunk, threads, and stretches
// of 64 bytes a guess at a chunk's start has to prove itself in (none: each chunk
// is read through in order; one: a guess is taken or dropped at once).
struct ChunkWay {
    qsizetype bytes;
    unsigned threads;
    size_t early;
};
const ChunkWay ChunkWays[] = {{64, 1, 1024}, {128, 3, 1024}, {192, 1, 1},
                              {64, 3, 0},    {320, 2, 2},    {1 << 20, 4, 1024}};

// What differs between the two scans of a file, empty when nothing does; with
// a way, the quick scan reads the file in chunks that way.
QString scansDiffer(const QByteArray& file, const ChunkWay* way = nullptr)
{
    const inifile::Scan quick = way ? inifile::scanInChunks(file, ScanSection, ScanKeys, way->bytes,
                                                            way->threads, way->early)
                                    : inifile::scan(file, ScanSection, ScanKeys);
    const inifile::Scan careful = inifile::scanCarefully(file, ScanSection, ScanKeys);
    const auto lines = [](const std::vector<inifile::Line>& all) {
        QStringList out;
        for (const inifile::Line& line : all)
            out << QStringLiteral("%1-%2=%3").arg(line.start).arg(line.end).arg(line.value);
        return out.join(u' ');
    };
    QStringList differ;
    if (lines(quick.inSection) != lines(careful.inSection))
        differ << QStringLiteral("in section: %1 / %2")
                      .arg(lines(quick.inSection), lines(careful.inSection));
    if (lines(quick.outside) != lines(careful.outside))
        differ
            << QStringLiteral("outside: %1 / %2").arg(lines(quick.outside), lines(careful.outside));
    if (quick.insertAt != careful.insertAt)
        differ << QStringLiteral("insert at %1 / %2").arg(quick.insertAt).arg(careful.insertAt);
    if (quick.tail != careful.tail)
        differ << QStringLiteral("tail %1 / %2")
                      .arg(QString::fromLatin1(quick.tail.toHex()),
                           QString::fromLatin1(careful.tail.toHex()));
    return differ.join(QStringLiteral("; "));
}
} // namespace

void TestStore::quickScanReadsAsTheCarefulOne_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray table = "[setting]\npname1=Aiko\npscore1=30\npname2=Ben\npscore2=12\n";
    QTest::newRow("plain") << table;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no final newline") << QByteArray("[setting]\npname1=Aiko");
    QTest::newRow("continuation lines")
        << QByteArray("[setting]\npname1=A\\\npname2=B\\\r\npscore1=1\\\n\r[x]\npname3=C\n");
    QTest::newRow("quoted values with newlines")
        << QByteArray("[setting]\npname1=\"a\n[x]\npname2=b\"\npname3=\"c;d\"\n");
    QTest::newRow("comments") << QByteArray(
        "; [x]\n[setting] ; c\npname1=A ; pname2=B\n  ;pname3=C\npscore1=1;\n");
    QTest::newRow("escaped keys") << QByteArray(
        "[setting]\n%70name1=A\np%U006eame2=B\n[%73etting]\npscore3=3\n");
    QTest::newRow("escapes that are not plain hex")
        << QByteArray("[setting]\n%+70name1=A\n%U0070name2=B\n%g0score1=C\npname3%=D\n"
                      "%7\n%70score3%U=E\n");
    QTest::newRow("unclosed header") << QByteArray("[setting\npname1=A\n[settingx]\npname2=B\n");
    QTest::newRow("duplicate keys")
        << QByteArray("[setting]\npname1=A\npname1=B\n[x]\n[setting]\npname1=C\n");
    QTest::newRow("a section named like ours")
        << QByteArray("[settingx]\npname1=A\n[setting x]\npname2=B\n[Setting]\npname3=C\n");
    QTest::newRow("header after a trailing backslash")
        << QByteArray("[setting]\npname1=A\\\n[x]\npname2=B\\\\\n[x]\npname3=C\n");
    QTest::newRow("CRLF") << QByteArray("[setting]\r\npname1=A\r\npscore1 = 1\r\n\r\n");
    QTest::newRow("NUL bytes") << QByteArray("[setting]\n\0pname1=A\npname2=\0B\n\0", 27);
    QTest::newRow("outside any section")
        << QByteArray("setting\\pname1=A\nsetting/pscore1=2\n[General]\nsetting/pname2=B\n"
                      "[%General]\nsetting/pname3=C\n");
    QTest::newRow("keys not as Qt writes them")
        << QByteArray("[setting]\n pname1 =A\n\tpname2\t=B\n\vpname3=C\n\"pscore1\"=1\n"
                      "pscore2\\==2\npscore3\"=\"=3\npname1x=D\npnam=E\n");
    QTest::newRow("ends inside quotes") << QByteArray("[setting]\npname1=\"A\n");
    QTest::newRow("ends on a backslash") << QByteArray("[setting]\npname1=A\\");
    QTest::newRow("ends on a taken line end") << QByteArray("[setting]\npname1=A\\\r\n");
    QTest::newRow("ends in a comment") << QByteArray("[setting]\npname1=A\n;c");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[setting]\npname1=A\n");
    // Lines across the 64-byte stretches the quick scan reads at once.
    QByteArray long1 = "[setting]\npname1=" + QByteArray(60, 'a') + "\"" + QByteArray(70, 'b') +
                       "\n[x]\"\npname2=B\n" + QByteArray(63, ' ') + "\\\npname3=C\n";
    QTest::newRow("across stretches") << long1;
    QByteArray runs;
    for (int n = 1; n < 140; ++n)
        runs += "[setting]\npname1=" + QByteArray(n, '\\') + "\npname2=" + QByteArray(n % 7, '"') +
                "\n";
    QTest::newRow("runs of backslashes and quotes") << runs;
    QByteArray pairs;
    for (int n = 0; n < 140; ++n)
        pairs += "pname1=" + QByteArray(n, 'a') + "\\\r\npname2=\\\n\r[setting]\n";
    QTest::newRow("taken line ends at every offset") << pairs;
    // Lines so many that a stretch drops the short ones at once, around a
    // header that opens the section in the middle of them.
    QTest::newRow("a header among many short lines")
        << "k=v\nk=v\n[setting]\npname1=Big\npscore1=9\n" + QByteArray("k=v\n").repeated(30) +
               "pname2=B\n";
}

void TestStore::quickScanReadsAsTheCarefulOne()
{
    QFETCH(QByteArray, file);
    const QString differ = scansDiffer(file);
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
    // And every start of the file, which ends each way a file can.
    for (qsizetype size = 0; size < file.size(); ++size) {
        const QString cut = scansDiffer(file.first(size));
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("cut at %1: %2").arg(size).arg(cut)));
    }
    // And read in chunks every way, each chunk starting wherever it falls.
    for (const ChunkWay& way : ChunkWays) {
        const QString chunks = scansDiffer(file, &way);
        QVERIFY2(
            chunks.isEmpty(),
            qPrintable(QStringLiteral("in chunks of %1 bytes: %2").arg(way.bytes).arg(chunks)));
    }
}

void TestStore::quickScanOnRandomFiles()
{
    // Files made of the pieces a line turns on, at random.
    const std::vector<QByteArray> pieces = {"\n",
                                            "\r",
                                            "\r\n",
                                            "\"",
                                            "\\",
                                            ";",
                                            "=",
                                            " ",
                                            "\t",
                                            "\v",
                                            "%",
                                            "%70",
                                            "[",
                                            "]",
                                            "[setting]",
                                            "[settingx]",
                                            "[General]",
                                            "pname1",
                                            "pscore2",
                                            "pname3=",
                                            "setting\\",
                                            "setting/",
                                            "x",
                                            "\0",
                                            "\xef\xbb\xbf",
                                            "@",
                                            "é",
                                            QByteArray(40, 'v'),
                                            "k=v\n",
                                            "pname1=Big\n",
                                            "pscore1 \t= 9\n",
                                            "%U0070",
                                            "%+f"};
    std::mt19937 random(20240611);
    for (int round = 0; round < 20000; ++round) {
        QByteArray file;
        const int count = static_cast<int>(random() % 120);
        for (int i = 0; i < count; ++i)
            file += pieces[random() % pieces.size()];
        const ChunkWay* way =
            round % 2 ? &ChunkWays[static_cast<size_t>(round / 2) % std::size(ChunkWays)] : nullptr;
        const QString differ = scansDiffer(file, way);
        QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("%1 (in chunks of %2): %3")
                                                  .arg(QString::fromLatin1(file.toHex()))
                                                  .arg(way ? way->bytes : 0)
                                                  .arg(differ)));
    }
}

void TestStore::bigFilesReadInChunksAsTheCarefulOne_data()
{
    QTest::addColumn<QByteArray>("filler");
    QTest::newRow("keys of ours") << QByteArray("pname2=Many\npscore2=8\nkey=value\n");
    QTest::newRow("quoted values over two lines") << QByteArray("k=\"a\nb\"\n");
    QTest::newRow("comments with a quote") << QByteArray(";\"\npname1=C\n");
    QTest::newRow("headers") << QByteArray("[setting]\npscore3=3\n[x]\npname3=X\n");
    QTest::newRow("continued lines") << QByteArray("pname1=a\\\npscore1=1\n");
}

void TestStore::bigFilesReadInChunksAsTheCarefulOne()
{
    // Big enough to be read in chunks side by side, with a line of ours last.
    QFETCH(QByteArray, filler);
    const QByteArray head = "[setting]\npname1=Aiko\npscore1=30\n";
    QByteArray file = head;
    file.reserve(9 << 20);
    while (file.size() < (9 << 20))
        file += filler;
    file += "\n[setting]\npname3=Last\n";
    const QString differ = scansDiffer(file);
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
}

namespace {
// head, then filler repeated, then tail: size bytes in all.
QByteArray sized(const QByteArray& head, const QByteArray& filler, const QByteArray& tail,
                 qsizetype size)
{
    QByteArray file = head;
    file.reserve(size);
    while (file.size() + filler.size() + tail.size() <= size)
        file += filler;
    file += QByteArray(size - file.size() - tail.size(), '\n');
    return file + tail;
}

// Whether after is before with one short stretch replaced, which holds text:
// the bytes ahead of it and behind it are the same, byte for byte.
bool onlyStretchChanged(const QByteArray& before, const QByteArray& after, const QByteArray& text)
{
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const QByteArray stretch = after.mid(head, after.size() - head - tail);
    return stretch.size() < 200 && stretch.contains(text);
}

// Cuts the file short the first time a file is mapped, and never again.
struct CutAfterMapping {
    CutAfterMapping(const QString& path, qint64 size)
    {
        storemap::forTests::setAfterMapping([this, path, size] {
            if (!cut)
                cut = ::truncate(QFile::encodeName(path).constData(), size) == 0;
        });
    }
    ~CutAfterMapping() { storemap::forTests::setAfterMapping({}); }
    bool cut = false;
};

const QByteArray Junk = "k=vvvvvvvvvvvvvvvvvvvvvvvvvvvvvv \"q\" \\\\\n";
const QByteArray LastTable = "[setting]\npname1=Aiko\npscore1=30\npname2=Ben\npscore2=12\n"
                             "pname3=Chie\npscore3=4\n";
} // namespace

void TestStore::bigFilesReadInPlace_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<Table>("expected");
    const Table old = {
        {QStringLiteral("Aiko"), 30}, {QStringLiteral("Ben"), 12}, {QStringLiteral("Chie"), 4}};
    const qsizetype edge = storefile::CopiedUpTo;
    QTest::newRow("junk, then the table")
        << sized("[junk]\n", Junk, LastTable, 3 << 20) << true << old;
    QTest::newRow("keys in the last lines, no final newline")
        << sized("[junk]\n", "key=value\n",
                 "[setting]\npname1=Big\npscore1=9\npname2=Last\npscore2=7\npname1=Late", 5 << 20)
        << true
        << Table{{QStringLiteral("Late"), 9},
                 {QStringLiteral("Last"), 7},
                 {QStringLiteral("NOTHING"), 0}};
    QTest::newRow("exactly at the threshold")
        << sized("[junk]\n", "k=v\n", LastTable, edge) << false << old;
    QTest::newRow("one byte over")
        << sized("[junk]\n", "k=v\n", LastTable, edge + 1) << true << old;
}

void TestStore::bigFilesReadInPlace()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, mapped);
    QFETCH(Table, expected);
    writeBytes(m_file, file);
    const QByteArray path = QFile::encodeName(m_file);
    {
        const storefile::Contents quickest = storefile::read(path);
        const storefile::Contents copied = storefile::read(path, storefile::Way::Copy);
        QCOMPARE(quickest.outcome, storefile::Outcome::Read);
        QCOMPARE(bool(quickest.mapping), mapped);
        QVERIFY(!copied.mapping);
        QVERIFY(quickest.bytes() == file);
        QVERIFY(copied.bytes() == file);
        QVERIFY(!quickest.changedMeanwhile());
    }
    ScoreStore store(m_file);
    QCOMPARE(tableOf(store.read()), expected);
    // A save from the mapping changes the game's lines and keeps every other byte.
    QVERIFY(store.insert(QStringLiteral("Hana"), FirstPlace).written);
    QCOMPARE(tableOf(store.read()),
             (Table{{QStringLiteral("Hana"), FirstPlace}, expected[0], expected[1]}));
    QVERIFY(onlyStretchChanged(file, readBytes(m_file), "Hana"));
}

void TestStore::fileCutWhileMapped_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("cutTo");
    QTest::addColumn<Table>("expected"); // what the cut file holds
    const Table old = {
        {QStringLiteral("Aiko"), 30}, {QStringLiteral("Ben"), 12}, {QStringLiteral("Chie"), 4}};
    const qint64 big = 4 << 20;
    QTest::newRow("to nothing") << big << qint64(0) << tableOf(freshTable());
    QTest::newRow("inside the first page") << big << qint64(LastTable.size() + 100) << old;
    QTest::newRow("to a page's edge") << big << qint64(8192) << old;
    QTest::newRow("still big") << big << qint64(2 << 20) << old;
    // Read in chunks side by side: the lost pages fault on other threads.
    QTest::newRow("read in chunks, cut in the middle")
        << qint64(12 << 20) << qint64(5 << 20) << old;
}

void TestStore::fileCutWhileMapped()
{
    QFETCH(qint64, size);
    QFETCH(qint64, cutTo);
    QFETCH(Table, expected);
    const QByteArray file = sized(LastTable + "[junk]\n", Junk, QByteArray(), size);
    const QByteArray path = QFile::encodeName(m_file);

    // The mapping reads zeros where the file lost its pages, and says so.
    writeBytes(m_file, file);
    {
        const CutAfterMapping cutter(m_file, cutTo);
        const storefile::Contents contents = storefile::read(path);
        QVERIFY(cutter.cut);
        QVERIFY(contents.mapping);
        const QByteArrayView bytes = contents.bytes();
        QCOMPARE(bytes.size(), file.size());
        QVERIFY(bytes.first(cutTo) == QByteArrayView(file).first(cutTo));
        QCOMPARE(bytes.sliced(cutTo).count('\0'), bytes.size() - cutTo);
        QVERIFY(contents.changedMeanwhile());
    }

    // The game reads what the file holds now.
    writeBytes(m_file, file);
    {
        const CutAfterMapping cutter(m_file, cutTo);
        QCOMPARE(tableOf(ScoreStore(m_file).read()), expected);
        QVERIFY(cutter.cut);
    }

    // And a save from the cut mapping is not made: the file stays as the other program left it.
    writeBytes(m_file, file);
    {
        const CutAfterMapping cutter(m_file, cutTo);
        const SaveResult saved = ScoreStore(m_file).insert(QStringLiteral("Hana"), FirstPlace);
        QVERIFY(cutter.cut);
        QVERIFY(!saved.written);
        QCOMPARE(tableOf(saved.table), expected);
        QVERIFY(readBytes(m_file) == file.first(cutTo));
    }
    // Nothing of the refused save left beside it.
    const QString name = QFileInfo(m_file).fileName();
    QCOMPARE(QDir(m_dir.path()).entryList({name + QStringLiteral(".*")}, QDir::Files),
             QStringList());
}

namespace {
volatile std::sig_atomic_t g_ownBusErrors = 0;
std::uintptr_t g_ownPage = 0;
std::uintptr_t g_pageSize = 4096;

// A handler of the program's own, which puts zeros over its own lost page.
void ownBusHandler(int, siginfo_t* info, void*)
{
    g_ownBusErrors = g_ownBusErrors + 1;
    const auto page = reinterpret_cast<std::uintptr_t>(info->si_addr) & ~(g_pageSize - 1);
    if (info->si_code > 0 && page == g_ownPage)
        ::mmap(reinterpret_cast<void*>(page), g_pageSize, PROT_READ,
               MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}
} // namespace

void TestStore::busErrorsElsewhereGoWhereTheyWent()
{
    struct sigaction own {};
    own.sa_sigaction = ownBusHandler;
    own.sa_flags = SA_SIGINFO;
    sigemptyset(&own.sa_mask);
    struct sigaction before {};
    QCOMPARE(::sigaction(SIGBUS, &own, &before), 0);

    // A file of the program's own, mapped and cut short outside the store.
    const QString other = m_dir.filePath(QStringLiteral("other"));
    writeBytes(other, QByteArray(8192, 'x'));
    const int fd = ::open(QFile::encodeName(other).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    void* theirs = ::mmap(nullptr, 8192, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    QVERIFY(theirs != MAP_FAILED);
    QCOMPARE(::truncate(QFile::encodeName(other).constData(), 0), 0);
    g_ownPage = reinterpret_cast<std::uintptr_t>(theirs);
    g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));

    writeBytes(m_file, sized(LastTable, Junk, QByteArray(), 2 << 20));
    {
        const storefile::Contents contents = storefile::read(QFile::encodeName(m_file));
        QVERIFY(contents.mapping);
        // A fault outside the store's mapping, and a bus error sent by kill():
        // both reach the program's handler.
        QCOMPARE(static_cast<const volatile char*>(theirs)[0], '\0');
        QCOMPARE(g_ownBusErrors, 1);
        ::raise(SIGBUS);
        QCOMPARE(g_ownBusErrors, 2);
        QVERIFY(!contents.changedMeanwhile());
    }
    // And once the store is done, its handler is gone.
    struct sigaction after {};
    QCOMPARE(::sigaction(SIGBUS, &before, &after), 0);
    QVERIFY((after.sa_flags & SA_SIGINFO) && after.sa_sigaction == ownBusHandler);
    ::munmap(theirs, 8192);
}

int main(int argc, char* argv[])
{
    const QString writerFile = qEnvironmentVariable("ZUNPO_STORE_WRITER");
    if (!writerFile.isEmpty())
        return writeForever(writerFile);
    QApplication app(argc, argv);
    TestStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store.moc"
