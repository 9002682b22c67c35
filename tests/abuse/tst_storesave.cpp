// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// Saving the score file under faults: a place that cannot be written, a full
// disk at every size, the program killed while it saves, a lock left behind,
// copies of the game saving at once, headers that end in escapes, sections that
// hide the table from Qt's settings, and no descriptors to spare. A save
// either stores the result where Qt's settings read it back, or stores nothing
// and shows what the file holds.

// Zunpo
#include "app/zunpo.h"
#include "kit/programend.h"
#include "rules/gamestate.h"
#include "rules/scoretable.h"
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
#include <QTest>
#include <QTimer>

// system
#include <csignal>
#include <cstdio>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zunpo;
using namespace scorefiles;

namespace {

const Table New = {
    {QStringLiteral("Daichi"), 99}, {QStringLiteral("Emi"), 50}, {QStringLiteral("Fumi"), 20}};
// Old with a new first place.
const Table Daichi = {{QStringLiteral("Daichi"), FirstPlace}, Old[0], Old[1]};

// The name that killedWhileWriting's writer saves with a score: every other one
// long enough that a save spends a while between making its new file and renaming it.
QString nameFor(int score)
{
    return (score % 2 ? QString(300000, QLatin1Char('L')) : QStringLiteral("Daichi")) +
           QString::number(score);
}

// Whether the table is one that the writer's saves leave, whole.
bool madeByTheWriter(const Table& table)
{
    for (int rank = 1; rank <= 3; ++rank)
        if (table[rank - 1].name != nameFor(table[rank - 1].score) ||
            table[rank - 1].score != table[0].score - (rank - 1))
            return false;
    return true;
}

// The files in the score file's folder.
QStringList filesBeside(const QString& file)
{
    return QDir(QFileInfo(file).absolutePath())
        .entryList(QDir::Files | QDir::System | QDir::Hidden);
}

// The child process of killedWhileWriting: saves a new first place, one above
// the last, forever.
int writeForever(const QString& path)
{
    ScoreStore store(QFile::encodeName(path));
    qint16 score = store.read()[0].score;
    for (long i = 0;; ++i) {
        ++score;
        if (!store.insert(nameFor(score), score).written)
            return 3;
        if (i == 0) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}

} // namespace

class TestStoreSave : public QObject {
    Q_OBJECT
private slots:
    void init();

    void unwritablePlace_data();
    void unwritablePlace();
    void fullDiskAtEverySize();
    void killedWhileWriting();
    void abandonedLockDoesNotHoldTheSave();
    void twoGamesOnOneStore();
    void manyGamesSavingAtOnce();
    void addedLinesStandAlone_data();
    void addedLinesStandAlone();
    void sectionsBelowOurs_data();
    void sectionsBelowOurs();
    void refusedSaveShowsTheFileWithNoDescriptorToSpare();

private:
    StoreFolder m_files;
    QString m_file;
};

void TestStoreSave::init()
{
    // A folder for each case, so that what a save leaves beside the file shows.
    const QString folder = m_files.next(QStringLiteral("case"));
    QVERIFY(QDir().mkpath(folder));
    m_file = folder + QStringLiteral("/zunpo.conf");
}

void TestStoreSave::unwritablePlace_data()
{
    QTest::addColumn<QString>("blocker"); // what stands where the file or its folder should be
    QTest::newRow("the folder is a regular file") << "file as folder";
    QTest::newRow("a folder where the file should be") << "folder as file";
}

void TestStoreSave::unwritablePlace()
{
    QFETCH(QString, blocker);
    QString path;
    QString blocking;
    if (blocker == QLatin1String("file as folder")) {
        blocking = QFileInfo(m_file).absolutePath() + QStringLiteral("/notafolder");
        QVERIFY(writeBytes(blocking, "I am a file.\n"));
        path = blocking + QStringLiteral("/zunpo.conf");
    } else {
        path = m_file;
        blocking = m_file;
        QVERIFY(QDir().mkpath(blocking));
    }

    RecordingSound sound;
    ProgramEnd end;
    Zunpo game(sound, end, QFile::encodeName(path));
    const Table nothing = {{QStringLiteral("NOTHING"), 0},
                           {QStringLiteral("NOTHING"), 0},
                           {QStringLiteral("NOTHING"), 0}};
    QCOMPARE(tableOf(game.state()), nothing);

    // The end of a game that would make first place: the write is refused, and
    // the table shows the result among what is stored, which is nothing.
    game.state().getcount = 7;
    game.state().newname = QStringLiteral("Lost");
    QString shownFirst;
    QTimer::singleShot(0, [&] { // inside the table's window, which supload shows modally
        shownFirst = game.highScores().highform().pname(1)->text();
        game.highScores().highform().hide();
    });
    game.highScores().supload(); // writes, reads the table again, shows it
    const Table withLost = {{QStringLiteral("Lost"), 7}, nothing[0], nothing[1]};
    QCOMPARE(tableOf(game.state()), withLost);
    QCOMPARE(shownFirst, QStringLiteral("Lost"));
    // And what stood in the way is as it was.
    if (blocker == QLatin1String("file as folder"))
        QCOMPARE(readBytes(blocking), QByteArray("I am a file.\n"));
    else
        QVERIFY(QDir(blocking).isEmpty());
}

void TestStoreSave::fullDiskAtEverySize()
{
    QVERIFY(putTable(m_file, Old));
    const QByteArray stored = readBytes(m_file);
    // How long the new table's file is, measured on a scratch copy.
    const QString scratch = m_files.next(QStringLiteral("scratch"));
    QVERIFY(putTable(scratch, Old));
    QVERIFY(ScoreStore(QFile::encodeName(scratch)).insert(Daichi[0].name, FirstPlace).written);
    const qsizetype newSize = readBytes(scratch).size();
    QFile::remove(scratch);

    for (qsizetype limit = 1; limit < newSize; ++limit) {
        {
            FileSizeLimit full(static_cast<rlim_t>(limit));
            // Each a run of its own, which keeps its refused result to itself.
            QVERIFY2(
                !ScoreStore(QFile::encodeName(m_file)).insert(Daichi[0].name, FirstPlace).written,
                qPrintable(QString::number(limit)));
        }
        QCOMPARE(readBytes(m_file), stored);
        // The next run is not shown the table that was not saved.
        GameState state;
        intoState(ScoreStore(QFile::encodeName(m_file)).read(), state);
        QCOMPARE(tableOf(state), Old);
    }
    // With room enough again it is stored.
    QVERIFY(ScoreStore(QFile::encodeName(m_file)).insert(Daichi[0].name, FirstPlace).written);
    QCOMPARE(readFresh(m_file), Daichi);
    // Nothing is left behind in the folder but the file itself.
    QCOMPARE(filesBeside(m_file), QStringList{QStringLiteral("zunpo.conf")});
}

void TestStoreSave::killedWhileWriting()
{
    QVERIFY(putTable(m_file, {{nameFor(3), 3}, {nameFor(2), 2}, {nameFor(1), 1}}));
    std::mt19937 random(20261220);
    int changed = 0;
    int last = 3;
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
        QVERIFY2(
            madeByTheWriter(onDisk),
            qPrintable(QStringLiteral("round %1: %2 / %3 / %4")
                           .arg(round)
                           .arg(describe(onDisk[0]), describe(onDisk[1]), describe(onDisk[2]))));
        changed += onDisk[0].score != std::exchange(last, onDisk[0].score);
        // A killed save leaves its one new file and its lock, and nothing else.
        for (const QString& left : filesBeside(m_file))
            QVERIFY2(QStringList({QStringLiteral("zunpo.conf"), QStringLiteral("zunpo.conf.new"),
                                  QStringLiteral("zunpo.conf.lock")})
                         .contains(left),
                     qPrintable(left));
    }
    qInfo("the table changed in %d rounds of 40, to first place %d", changed, last);
    // A lock left by a killed writer does not keep the game from storing, and
    // whatever the killed saves left beside the file is gone with the next one.
    ScoreStore store(QFile::encodeName(m_file));
    QVERIFY(store.insert(nameFor(last + 1), qint16(last + 1)).written);
    QCOMPARE(readFresh(m_file)[0].score, last + 1);
    QVERIFY(madeByTheWriter(readFresh(m_file)));
    QCOMPARE(filesBeside(m_file), QStringList{QStringLiteral("zunpo.conf")});
}

void TestStoreSave::abandonedLockDoesNotHoldTheSave()
{
    // What a copy of the game killed a moment ago, between making the lock and
    // writing its owner into it, leaves behind.
    QVERIFY(putTable(m_file, Old));
    const QString lock = m_file + QStringLiteral(".lock");
    QVERIFY(writeBytes(lock, QByteArray()));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(ScoreStore(QFile::encodeName(m_file)).insert(Daichi[0].name, FirstPlace).written);
    // Qt alone waits 30 s for such a lock: the game stood still that long.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    QCOMPARE(readFresh(m_file), Daichi);
}

void TestStoreSave::twoGamesOnOneStore()
{
    // Two copies of the game started on a fresh store, finishing one after the
    // other: each read the store at start-up, the second must not undo the first.
    RecordingSound sound;
    ProgramEnd end;
    Zunpo alpha(sound, end, QFile::encodeName(m_file));
    Zunpo bravo(sound, end, QFile::encodeName(m_file));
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
    QVERIFY(putTable(m_file, New));
    const QByteArray stored = readBytes(m_file);
    QCOMPARE(finish(alpha, "Late", 19), New);
    QCOMPARE(readBytes(m_file), stored);
    QCOMPARE(alpha.highScores().highform().pname(1)->text(), New[0].name);
}

void TestStoreSave::manyGamesSavingAtOnce()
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
                ScoreStore(QFile::encodeName(m_file))
                    .insert(QStringLiteral("P%1").arg(i), static_cast<qint16>(i));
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

void TestStoreSave::addedLinesStandAlone_data()
{
    QTest::addColumn<QByteArray>("file");
    const QList<std::pair<const char*, QByteArray>> endings = {{"a backslash", "\\"},
                                                               {"a backslash and CR", "\\\r"},
                                                               {"a lone CR", "\r"},
                                                               {"CRLF", "\r\n"},
                                                               {"no ending", ""},
                                                               {"a continuation", "\\\nx"},
                                                               {"a backslash and LF", "\\\n"}};
    for (const auto& [name, ending] : endings) {
        QTest::addRow("%s at the end of [setting]", name) << "[setting]" + ending;
        QTest::addRow("%s after [setting], mid-file", name)
            << "[setting]" + ending + "\r[other]\nk=v\n";
        QTest::addRow("%s after [setting], then keys", name)
            << "[a]\nb=c\n[setting]" + ending + "\rpscore3=1\n";
        QTest::addRow("%s at the end of the file", name)
            << "[setting]\npname2=B\npscore2=5\n" + ending;
    }
    // Nothing can follow a last line that goes on: the new section goes first.
    QTest::newRow("an open quote at the end, no [setting]") << QByteArray("[x]\nk=\"open\nmore\n");
    QTest::newRow("a backslash at the end, keys of no section first")
        << QByteArray("\xef\xbb\xbfk=v\n[x]\nj=w\\");
    QTest::newRow("an open quote in a key of no section") << QByteArray("; c\npname1=\"A");
}

// A first place saved into file: either Qt's settings read back every entry of
// the table the save hands back, and every other key as before, or the store
// passed over a value of its own, said so, and refused the save in one line
// that begins with what it names. What the save said is in said.
void savesOrSaysWhyNot(const QString& path, const QByteArray& names, QByteArray& said)
{
    const QByteArray file = readBytes(path);
    const QMap<QString, QVariant> before = everything(path);
    ScoreStore store(QFile::encodeName(path));
    SaveResult saved;
    said = stderrOf([&] {
        store.read();
        saved = store.insert(QStringLiteral("Hana"), FirstPlace);
    });
    if (!saved.written) {
        const QByteArrayList lines = said.trimmed().split('\n');
        QVERIFY2(said.contains(" passed over: ") &&
                     lines.last().contains("was not saved: " + names),
                 said.constData());
        QCOMPARE(said.count("was not saved"), 1);
        QCOMPARE(readBytes(path), file);
        return;
    }
    QCOMPARE(saved.table[0].name, QStringLiteral("Hana"));
    const QList<std::optional<QString>> qt = qtReading(readBytes(path));
    for (int rank = 1; rank <= 3; ++rank) {
        QCOMPARE(qt[2 * (rank - 1)], std::optional(saved.table[rank - 1].name));
        QCOMPARE(qt[2 * (rank - 1) + 1],
                 std::optional(QString::number(saved.table[rank - 1].score)));
    }
    const QMap<QString, QVariant> after = everything(path);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!it.key().startsWith(QStringLiteral("setting/p")))
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
}

void TestStoreSave::addedLinesStandAlone()
{
    QFETCH(QByteArray, file);
    QVERIFY(writeBytes(m_file, file));
    QByteArray said;
    savesOrSaysWhyNot(m_file, "pname1", said);
}

void TestStoreSave::sectionsBelowOurs_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("hiding"); // the section named when the save is refused
    const QByteArray table = "[setting]\npname1=A\npscore1=9\n";
    QTest::newRow("[setting/a] after ours") << table + "[setting/a]\nk=1\n"
                                            << QByteArray("[setting/a]");
    QTest::newRow("[setting/a] before ours")
        << "[setting/a]\n" + table << QByteArray("[setting/a]");
    QTest::newRow("[setting/a] alone")
        << QByteArray("[setting/a]\nk=1\n") << QByteArray("[setting/a]");
    QTest::newRow("escaped") << table + "[setting%2fa]\n" << QByteArray("[setting%2fa]");
    QTest::newRow("a capital sorts first") << table + "[setting/Pz]\n"
                                           << QByteArray("[setting/Pz]");
    QTest::newRow("blanks before it") << table + "[ setting/a]\n" << QByteArray("[setting/a]");
    QTest::newRow("two slashes") << table + "[setting//po]\n" << QByteArray("[setting//po]");
    QTest::newRow("[setting/po] after ours") << table + "[setting/po]\nk=1\n" << QByteArray();
    QTest::newRow("[setting/zzz] before ours") << "[setting/zzz]\nk=1\n" + table << QByteArray();
    QTest::newRow("[setting/pname1]") << table + "[setting/pname1]\n" << QByteArray();
    QTest::newRow("[setting/zzz] with no table")
        << QByteArray("[setting/zzz]\nk=1\n") << QByteArray();
    QTest::newRow("[Setting/a] is not below ours") << table + "[Setting/a]\n" << QByteArray();
}

void TestStoreSave::sectionsBelowOurs()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, hiding);
    QVERIFY(writeBytes(m_file, file));
    QByteArray said;
    savesOrSaysWhyNot(m_file, hiding.isEmpty() ? "" : "pname1, pname2", said);
    if (QTest::currentTestFailed())
        return;
    // Refused only where Qt's settings read none of the table, and the line names the section.
    QCOMPARE(said.contains("was not saved"), !hiding.isEmpty());
    if (!hiding.isEmpty()) {
        QVERIFY2(
            said.trimmed().split('\n').last().contains("the section " + hiding + " hides them"),
            said.constData());
        QCOMPARE(qtReading(file), QList<std::optional<QString>>(6));
    }
}

void TestStoreSave::refusedSaveShowsTheFileWithNoDescriptorToSpare()
{
    QVERIFY(putTable(m_file, Old));
    const ChildEnd end = inChild([&] {
        ScoreStore store(QFile::encodeName(m_file));
        if (tableOf(store.read()) != Old)
            return 1;
        // Room for one more descriptor: the lock's, and not the file's beside it.
        const int spare = ::dup(0);
        ::close(spare);
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = rlim_t(spare) + 1;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return 4;
        const SaveResult saved = store.insert(QStringLiteral("Lost"), FirstPlace);
        if (saved.written)
            return 2;
        const Table shown = {{QStringLiteral("Lost"), FirstPlace}, Old[0], Old[1]};
        return tableOf(saved.table) == shown ? 0 : 3;
    });
    QVERIFY2(end.ok(), describe(end).constData());
    QCOMPARE(readFresh(m_file), Old);
}

int main(int argc, char* argv[])
{
    const QString writerFile = qEnvironmentVariable("ZUNPO_STORE_WRITER");
    if (!writerFile.isEmpty())
        return writeForever(writerFile);
    QApplication app(argc, argv);
    TestStoreSave test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storesave.moc"
