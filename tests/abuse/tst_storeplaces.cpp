// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// What stands where the score file, its lock or its folder should be: links to
// devices, FIFOs, folders and other people's files, locks that cannot be taken,
// a file-size limit, a relative or undecodable configuration folder, a game run
// as root on a player's folder, and the folder exchanged for a link mid-save.
// The game never waits without end, never dies, never writes through a link
// into something that is not a score file, and never takes a player's file away. Each case runs the
// store's code in a child process, so a hang or a crash fails the case instead of stopping the test
// program.

// Zunpo
#include "app/xdgpaths.h"
#include "rules/scoretable.h"
#include "scores/scorestore.h"
#include "support/scorefiles.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// system
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <utime.h>

using namespace zunpo;
using namespace scorefiles;

namespace {

const Table PlainOld = {
    {QStringLiteral("Aiko"), 30}, {QStringLiteral("Ben"), 12}, {QStringLiteral("Chie"), 4}};
const Table Nothing = tableOf(freshTable());

struct stat lstatOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_mode = 0;
    return info;
}

QByteArray linkTarget(const QString& path)
{
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return n < 0 ? QByteArray() : QByteArray(target, n);
}

// Makes the kind of thing named at path: "device" (a private node like
// /dev/null, root only), "fifo", "folder", "socket", "nothing".
bool makeThing(const QString& kind, const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    if (kind == QLatin1String("device"))
        return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(p.constData(), 0644) == 0;
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("socket")) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (p.size() >= qsizetype(sizeof address.sun_path))
            return false;
        std::memcpy(address.sun_path, p.constData(), static_cast<size_t>(p.size()));
        const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return ok;
    }
    return kind == QLatin1String("nothing");
}

// Sets a file's times an hour back: an old lock.
void makeOld(const QString& path)
{
    const time_t hourAgo = time(nullptr) - 3600;
    const utimbuf times{hourAgo, hourAgo};
    ::utime(QFile::encodeName(path).constData(), &times);
}

// The child's verdict on a save that must not happen: refused, the table as
// the store holds it with the result placed in it for this run.
int refusedSave(const QString& file, const Table& holds)
{
    const SaveResult saved = ScoreStore(QFile::encodeName(file)).insert(QStringLiteral("Lost"), 99);
    if (saved.written)
        return 1;
    if (tableOf(saved.table) != Table{{QStringLiteral("Lost"), 99}, holds[0], holds[1]})
        return 2;
    return 0;
}

} // namespace

class TestStorePlaces : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void linkToSomethingElseIsLeftAlone_data();
    void linkToSomethingElseIsLeftAlone();
    void linksAsTheLinkRuleHasThem_data();
    void linksAsTheLinkRuleHasThem();
    void lockThatCannotBeTaken_data();
    void lockThatCannotBeTaken();
    void lockOfAnotherCopy_data();
    void lockOfAnotherCopy();
    void foreignLockInAFolderThePlayerCannotClean();
    void rootsLockInThePlayersFolder_data();
    void rootsLockInThePlayersFolder();
    void storeThatIsNoFile_data();
    void storeThatIsNoFile();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void userFileFollowsTheXdgRules_data();
    void userFileFollowsTheXdgRules();
    void savedUnderAFolderThatIsNoText();
    void rootKeepsThePlayersFile_data();
    void rootKeepsThePlayersFile();
    void rootLeavesThePlayersFolderAlone_data();
    void rootLeavesThePlayersFolderAlone();
    void folderExchangedForALink_data();
    void folderExchangedForALink();

private:
    QTemporaryDir m_dir;
    QString m_file;
};

void TestStorePlaces::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // So that a child running as nobody can reach the folders it is given.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                            QFile::ExeOther);
}

void TestStorePlaces::init()
{
    static int n = 0;
    const QString folder = m_dir.filePath(QStringLiteral("case%1").arg(++n));
    QVERIFY(QDir().mkpath(folder));
    m_file = folder + QStringLiteral("/zunpo.conf");
}

void TestStorePlaces::linkToSomethingElseIsLeftAlone_data()
{
    // What the score file links to.
    QTest::addColumn<QString>("kind");
    QTest::newRow("a device node") << "device";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a socket") << "socket";
    QTest::newRow("another user's file") << "foreign";
}

void TestStorePlaces::linkToSomethingElseIsLeftAlone()
{
    QFETCH(QString, kind);
    const QString thing = QFileInfo(m_file).absolutePath() + QStringLiteral("/thing");
    const QByteArray foreign = "[setting]\npname1=Root\npscore1=1\n";
    if (kind == QLatin1String("device") && geteuid() != 0)
        QSKIP("making a device node takes root");
    if (kind == QLatin1String("foreign")) {
        if (!nobody())
            QSKIP("a file of another user takes root to make");
        QVERIFY(writeBytes(thing, foreign));
        QCOMPARE(::chown(QFile::encodeName(thing).constData(), nobody()->pw_uid, nobody()->pw_gid),
                 0);
    } else {
        QVERIFY(makeThing(kind, thing));
    }
    QVERIFY(QFile::link(thing, m_file));
    const struct stat before = lstatOf(thing);

    // Run as root, Qt's settings replaced the device with a file of the table.
    // What the link rule does not allow is not even read.
    const ChildEnd end = inChild([&] {
        return tableOf(ScoreStore(QFile::encodeName(m_file)).read()) == Nothing
                   ? refusedSave(m_file, Nothing)
                   : 5;
    });
    QVERIFY2(end.ok(), describe(end).constData());

    QCOMPARE(linkTarget(m_file), QFile::encodeName(thing));
    const struct stat after = lstatOf(thing);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_rdev, before.st_rdev);
    if (kind == QLatin1String("foreign"))
        QCOMPARE(readBytes(thing), foreign);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(thing).isEmpty());
}

void TestStorePlaces::linksAsTheLinkRuleHasThem_data()
{
    // What the score file links to, as "link target" pairs made in order in its
    // folder; "zunpo.conf" last. real.conf, when named, holds the old table.
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<bool>(
        "followed"); // true: real.conf gets the table; false: a new file replaces the link
    QTest::newRow("a dangling link")
        << QStringList{QStringLiteral("zunpo.conf gone.conf")} << false;
    QTest::newRow("a link into a missing folder")
        << QStringList{QStringLiteral("zunpo.conf nowhere/zunpo.conf")} << false;
    QTest::newRow("a link to itself")
        << QStringList{QStringLiteral("zunpo.conf zunpo.conf")} << false;
    QTest::newRow("a loop of two") << QStringList{QStringLiteral("other.conf zunpo.conf"),
                                                  QStringLiteral("zunpo.conf other.conf")}
                                   << false;
    QTest::newRow("a link to the player's file")
        << QStringList{QStringLiteral("zunpo.conf real.conf")} << true;
    QTest::newRow("two links to the player's file")
        << QStringList{QStringLiteral("middle.conf real.conf"),
                       QStringLiteral("zunpo.conf middle.conf")}
        << true;
    QTest::newRow("a link through a folder's link")
        << QStringList{QStringLiteral("sub ."), QStringLiteral("zunpo.conf sub/real.conf")} << true;
}

void TestStorePlaces::linksAsTheLinkRuleHasThem()
{
    QFETCH(QStringList, links);
    QFETCH(bool, followed);
    const QString folder = QFileInfo(m_file).absolutePath();
    const QString real = folder + QStringLiteral("/real.conf");
    QVERIFY(putTable(real, PlainOld));
    for (const QString& pair : links) {
        const QStringList both = pair.split(u' ');
        QCOMPARE(::symlink(QFile::encodeName(both[1]).constData(),
                           QFile::encodeName(folder + u'/' + both[0]).constData()),
                 0);
    }
    const QByteArray linkBefore = linkTarget(m_file);
    const ChildEnd end = inChild([&] {
        const SaveResult saved =
            ScoreStore(QFile::encodeName(m_file)).insert(QStringLiteral("New"), 99);
        return saved.written ? 0 : 1;
    });
    QVERIFY2(end.ok(), describe(end).constData());
    const Table withNew = {{QStringLiteral("New"), 99},
                           followed ? PlainOld[0] : Nothing[0],
                           followed ? PlainOld[1] : Nothing[1]};
    if (followed) {
        QCOMPARE(linkTarget(m_file), linkBefore); // the link stays
        QCOMPARE(readFresh(real), withNew);
    } else {
        QVERIFY(S_ISREG(lstatOf(m_file).st_mode));
        QCOMPARE(readFresh(m_file), withNew);
        QCOMPARE(readFresh(real), PlainOld);
    }
}

void TestStorePlaces::lockThatCannotBeTaken_data()
{
    // What stands where the lock file goes.
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a dangling link") << "dangling";
    QTest::newRow("a link to the score file") << "link";
}

void TestStorePlaces::lockThatCannotBeTaken()
{
    QFETCH(QString, kind);
    QVERIFY(putTable(m_file, PlainOld));
    const QByteArray stored = readBytes(m_file);
    const QString lock = m_file + QStringLiteral(".lock");
    if (kind == QLatin1String("dangling"))
        QVERIFY(QFile::link(QStringLiteral("/nonexistent/zunpo-lock"), lock));
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(m_file, lock));
    else
        QVERIFY(makeThing(kind, lock));
    const struct stat before = lstatOf(lock);

    // Qt's settings waited in QLockFile for ever: no table, END dead.
    const ChildEnd end = inChild([&] { return refusedSave(m_file, PlainOld); });
    QVERIFY2(end.ok(), describe(end).constData());
    QCOMPARE(readBytes(m_file), stored);
    const struct stat after = lstatOf(lock);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
}

void TestStorePlaces::lockOfAnotherCopy_data()
{
    // "PID" stands for this process's number, "OTHER" for that of a running
    // program that is not the game.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("old");
    QTest::addColumn<bool>("saved");
    const QByteArray program =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    QTest::newRow("a running copy, just now") << "PID\n" + program + "\n" << false << false;
    QTest::newRow("a running copy, an hour ago") << "PID\n" + program + "\n" << true << true;
    QTest::newRow("Qt's lock, held, an hour old") << QByteArray("QLockFile") << true << false;
    QTest::newRow("a copy that died") << QByteArray("999999999\nzunpo\n\n") << false << true;
    QTest::newRow("a number now used by another program")
        << QByteArray("OTHER\nzunpo\n\n") << false << true;
    QTest::newRow("another machine's copy, just now")
        << QByteArray("999999999\nzunpo\nsome-other-host\n") << false << false;
    // Being written this very moment; left so by a killed copy once a second old.
    QTest::newRow("no owner yet, just now") << QByteArray() << false << true;
    QTest::newRow("no owner, an hour ago") << QByteArray() << true << true;
}

void TestStorePlaces::lockOfAnotherCopy()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, old);
    QFETCH(bool, saved);
    QVERIFY(putTable(m_file, PlainOld));
    const QString lock = m_file + QStringLiteral(".lock");
    QProcess other;
    // A copy saving through Qt's settings holds its lock this way.
    QLockFile held(lock);
    if (content == "QLockFile") {
        QVERIFY(held.tryLock(0));
    } else {
        if (content.contains("OTHER")) {
            other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
            QVERIFY(other.waitForStarted());
            content.replace("OTHER", QByteArray::number(other.processId()));
        }
        content.replace("PID", QByteArray::number(QCoreApplication::applicationPid()));
        QVERIFY(writeBytes(lock, content));
    }
    if (old)
        makeOld(lock);

    const ChildEnd end = inChild([&] {
        QElapsedTimer clock;
        clock.start();
        const SaveResult result =
            ScoreStore(QFile::encodeName(m_file)).insert(QStringLiteral("New"), 99);
        if (clock.elapsed() > 2500) // 1.5 s of patience, and time to spare
            return 3;
        if (result.written != saved)
            return 1;
        // Saved or not, the game shows the result.
        return result.table[0].name == QStringLiteral("New") ? 0 : 2;
    });
    if (other.state() == QProcess::Running) {
        other.kill();
        other.waitForFinished();
    }
    QVERIFY2(end.ok(), describe(end).constData());
    // A lock that is respected stays; one that is broken goes with the save.
    QCOMPARE(QFileInfo::exists(lock), !saved);
}

void TestStorePlaces::foreignLockInAFolderThePlayerCannotClean()
{
    if (!nobody())
        QSKIP("a lock of another user takes root to make");
    // A shared folder that nobody may add to but not clean up: the player's own
    // file in it, and an empty, old lock of root's beside it.
    const QString folder = QFileInfo(m_file).absolutePath();
    QVERIFY(putTable(m_file, PlainOld));
    QCOMPARE(::chown(QFile::encodeName(m_file).constData(), nobody()->pw_uid, nobody()->pw_gid), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    const QString lock = m_file + QStringLiteral(".lock");
    QVERIFY(writeBytes(lock, QByteArray()));
    makeOld(lock);

    const ChildEnd end = inChild([&] { return refusedSave(m_file, PlainOld); }, 30, true);
    QVERIFY2(end.ok(), describe(end).constData());
    QVERIFY(QFileInfo::exists(lock));
    QCOMPARE(tableOf(ScoreStore(QFile::encodeName(m_file)).read()), PlainOld);
}

void TestStorePlaces::rootsLockInThePlayersFolder_data()
{
    QTest::addColumn<bool>("old");
    QTest::addColumn<bool>("saved");
    QTest::newRow("left an hour ago") << true << true;
    QTest::newRow("made just now") << false << false;
}

void TestStorePlaces::rootsLockInThePlayersFolder()
{
    QFETCH(bool, old);
    QFETCH(bool, saved);
    const passwd* player = nobody();
    if (!player)
        QSKIP("a lock of another user takes root to make");
    // The player's folder and file, and a lock that a killed root run left there,
    // which the player cannot even open.
    const QString folder = QFileInfo(m_file).absolutePath();
    QVERIFY(putTable(m_file, PlainOld));
    QCOMPARE(::chown(QFile::encodeName(m_file).constData(), player->pw_uid, player->pw_gid), 0);
    QCOMPARE(::chown(QFile::encodeName(folder).constData(), player->pw_uid, player->pw_gid), 0);
    const QString lock = m_file + QStringLiteral(".lock");
    QVERIFY(writeBytes(lock, "999999999\nzunpo\n\n"));
    QCOMPARE(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
    if (old)
        makeOld(lock);

    const ChildEnd end = inChild(
        [&] {
            const SaveResult result =
                ScoreStore(QFile::encodeName(m_file)).insert(QStringLiteral("Player"), 99);
            return result.written == saved ? 0 : 1;
        },
        30, true);
    QVERIFY2(end.ok(), describe(end).constData());
    QCOMPARE(QFileInfo::exists(lock), !saved);
    QCOMPARE(tableOf(ScoreStore(QFile::encodeName(m_file)).read())[0].name,
             saved ? QStringLiteral("Player") : PlainOld[0].name);
}

void TestStorePlaces::storeThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("linked"); // the score file a link to it
    QTest::newRow("a FIFO") << "fifo" << false;
    QTest::newRow("a link to a FIFO") << "fifo" << true;
    QTest::newRow("a socket") << "socket" << false;
    QTest::newRow("a device node") << "device" << false;
}

void TestStorePlaces::storeThatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, linked);
    if (kind == QLatin1String("device") && geteuid() != 0)
        QSKIP("making a device node takes root");
    const QString thing =
        linked ? QFileInfo(m_file).absolutePath() + QStringLiteral("/thing") : m_file;
    QVERIFY(makeThing(kind, thing));
    if (linked)
        QVERIFY(QFile::link(thing, m_file));
    const struct stat before = lstatOf(thing);

    // Start-up and HIGH SCORE read it; Qt's settings waited in open() for ever.
    const ChildEnd end = inChild([&] {
        const ScoreStore store(QFile::encodeName(m_file));
        if (tableOf(store.read()) != Nothing)
            return 1;
        return refusedSave(m_file, Nothing) == 0 ? 0 : 2;
    });
    QVERIFY2(end.ok(), describe(end).constData());
    const struct stat after = lstatOf(thing);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
}

void TestStorePlaces::fileSizeLimit_data()
{
    QTest::addColumn<int>("limit"); // bytes; 0: one short of the new file
    QTest::newRow("60 bytes") << 60;
    QTest::newRow("one byte short of the new file") << 0;
}

void TestStorePlaces::fileSizeLimit()
{
    QFETCH(int, limit);
    // Names long enough that the file is larger than the lock beside it, so
    // that the limit can stop the file's write and not only the lock's.
    const Table longNames = {{QString(300, QLatin1Char('a')), 30}, PlainOld[1], PlainOld[2]};
    QVERIFY(putTable(m_file, longNames));
    const QByteArray stored = readBytes(m_file);
    if (limit == 0) {
        const QString scratch = m_file + QStringLiteral(".scratch");
        QVERIFY(writeBytes(scratch, stored));
        QVERIFY(ScoreStore(QFile::encodeName(scratch)).insert(QStringLiteral("Lost"), 99).written);
        limit = int(readBytes(scratch).size()) - 1;
        QFile::remove(scratch);
    }
    // The program as it starts: SIGXFSZ kills, as under `prlimit --fsize`.
    const ChildEnd end = inChild([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        ScoreStore store(QFile::encodeName(m_file));
        FileSizeLimit full(static_cast<rlim_t>(limit));
        return refusedSave(m_file, longNames);
    });
    QVERIFY2(end.ok(), describe(end).constData());
    QCOMPARE(readBytes(m_file), stored);
    const QStringList left = QDir(QFileInfo(m_file).absolutePath()).entryList(QDir::Files);
    QCOMPARE(left, QStringList{QStringLiteral("zunpo.conf")});
}

void TestStorePlaces::userFileFollowsTheXdgRules_data()
{
    QTest::addColumn<QByteArray>("xdg"); // "-": unset
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("expected"); // "~" stands for the user's home in the password file
    QTest::newRow("absolute") << QByteArray("/cfg") << QByteArray("/h")
                              << QByteArray("/cfg/zunpo/zunpo.conf");
    QTest::newRow("relative") << QByteArray("relcfg") << QByteArray("/h")
                              << QByteArray("/h/.config/zunpo/zunpo.conf");
    QTest::newRow("dot") << QByteArray(".") << QByteArray("/h")
                         << QByteArray("/h/.config/zunpo/zunpo.conf");
    QTest::newRow("empty") << QByteArray("") << QByteArray("/h")
                           << QByteArray("/h/.config/zunpo/zunpo.conf");
    QTest::newRow("unset") << QByteArray("-") << QByteArray("/h")
                           << QByteArray("/h/.config/zunpo/zunpo.conf");
    QTest::newRow("no HOME") << QByteArray("-") << QByteArray("-")
                             << QByteArray("~/.config/zunpo/zunpo.conf");
    QTest::newRow("empty HOME, relative")
        << QByteArray("relcfg") << QByteArray("") << QByteArray("~/.config/zunpo/zunpo.conf");
    QTest::newRow("trailing slashes")
        << QByteArray("/cfg//") << QByteArray("/h") << QByteArray("/cfg/zunpo/zunpo.conf");
    QTest::newRow("HOME is the root")
        << QByteArray("-") << QByteArray("/") << QByteArray("/.config/zunpo/zunpo.conf");
    // Paths are bytes: one that is not UTF-8 is the folder it names, not another.
    QTest::newRow("not UTF-8") << QByteArray("/x/\xff"
                                             "C")
                               << QByteArray("/h")
                               << QByteArray("/x/\xff"
                                             "C/zunpo/zunpo.conf");
    QTest::newRow("HOME not UTF-8") << QByteArray("-") << QByteArray("/h\xe9\xfe")
                                    << QByteArray("/h\xe9\xfe/.config/zunpo/zunpo.conf");
}

void TestStorePlaces::userFileFollowsTheXdgRules()
{
    QFETCH(QByteArray, xdg);
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, expected);
    const passwd* user = getpwuid(getuid());
    QVERIFY(user);
    expected.replace('~', QByteArray(user->pw_dir));
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    const auto set = [](const char* name, const QByteArray& value) {
        if (value == "-")
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("XDG_CONFIG_HOME", xdg);
    set("HOME", home);
    dropRelativeXdgPaths(); // as the program does first
    const QByteArray path = scoreFilePath();
    qputenv("XDG_CONFIG_HOME", savedXdg);
    qputenv("HOME", savedHome);
    QCOMPARE(path, expected);
}

void TestStorePlaces::savedUnderAFolderThatIsNoText()
{
    // The folder's name has a byte that is not UTF-8: the file goes there, and
    // nowhere else (a decoded name would have led to "\357\277\275" instead).
    const QByteArray config = QFile::encodeName(QFileInfo(m_file).absolutePath()) + "/\xff"
                                                                                    "C";
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config);
    const QByteArray path = scoreFilePath();
    qputenv("XDG_CONFIG_HOME", savedXdg);
    ScoreStore store(path);
    QVERIFY(insertAll(store, PlainOld));
    struct stat info {};
    QCOMPARE(::stat((config + "/zunpo/zunpo.conf").constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(tableOf(ScoreStore(path).read()), PlainOld);
    const QByteArray decoded = QFile::encodeName(QFile::decodeName(config));
    QVERIFY(decoded != config);
    QVERIFY(::stat(decoded.constData(), &info) != 0);
    // QTemporaryDir cannot remove what it cannot name.
    QCOMPARE(::unlink((config + "/zunpo/zunpo.conf").constData()), 0);
    QCOMPARE(::rmdir((config + "/zunpo").constData()), 0);
    QCOMPARE(::rmdir(config.constData()), 0);
}

void TestStorePlaces::rootKeepsThePlayersFile_data()
{
    QTest::addColumn<int>("mode");
    // Through a link of the player's, root would not save at all.
    QTest::newRow("0640") << 0640;
    QTest::newRow("0604") << 0604;
}

void TestStorePlaces::rootKeepsThePlayersFile()
{
    QFETCH(int, mode);
    const passwd* player = nobody();
    if (!player)
        QSKIP("a game run as root on another user's file takes root");
    // A folder of root's alone, with the player's file in it.
    const QString folder = QFileInfo(m_file).absolutePath();
    const QString real = m_file;
    QVERIFY(putTable(real, PlainOld));
    const auto give = [&](const QString& path) {
        return ::lchown(QFile::encodeName(path).constData(), player->pw_uid, player->pw_gid) == 0;
    };
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    QVERIFY(give(real));
    QCOMPARE(::chmod(QFile::encodeName(real).constData(), mode_t(mode)), 0);

    // The game run as root.
    QVERIFY(ScoreStore(QFile::encodeName(m_file)).insert(QStringLiteral("Root"), 50).written);
    const struct stat info = lstatOf(real);
    QCOMPARE(info.st_uid, player->pw_uid);
    QCOMPARE(info.st_gid, player->pw_gid);
    QCOMPARE(int(info.st_mode & 07777), mode);

    // And once the player may write in the folder, the player's next result is
    // stored as ever, the mode kept again.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const ChildEnd end = inChild(
        [&] {
            const SaveResult saved =
                ScoreStore(QFile::encodeName(m_file)).insert(QStringLiteral("Player"), 60);
            return saved.written && saved.table[0].name == QStringLiteral("Player") ? 0 : 1;
        },
        30, true);
    QVERIFY2(end.ok(), describe(end).constData());
    QCOMPARE(int(lstatOf(real).st_mode & 07777), mode);
    QCOMPARE(tableOf(ScoreStore(QFile::encodeName(m_file)).read()),
             (Table{{QStringLiteral("Player"), 60}, {QStringLiteral("Root"), 50}, PlainOld[0]}));
}

void TestStorePlaces::rootLeavesThePlayersFolderAlone_data()
{
    QTest::addColumn<QString>("has"); // what the player's folder holds
    QTest::newRow("the player's table") << "table";
    QTest::newRow("no file yet") << "nothing";
    QTest::newRow("no store folder yet, in the player's") << "no folder";
}

void TestStorePlaces::rootLeavesThePlayersFolderAlone()
{
    QFETCH(QString, has);
    const passwd* player = nobody();
    if (!player)
        QSKIP("a game run as root on another user's folder takes root");
    const QString folder = QFileInfo(m_file).absolutePath();
    const QString file =
        has == QLatin1String("no folder") ? folder + QStringLiteral("/zunpo/zunpo.conf") : m_file;
    if (has == QLatin1String("table")) {
        QVERIFY(putTable(m_file, PlainOld));
        QCOMPARE(::chown(QFile::encodeName(m_file).constData(), player->pw_uid, player->pw_gid), 0);
    }
    QCOMPARE(::chown(QFile::encodeName(folder).constData(), player->pw_uid, player->pw_gid), 0);
    const QByteArray before = readBytes(m_file);

    // Run as root with the player's HOME: the table shows, nothing is saved.
    ScoreStore store(QFile::encodeName(file));
    const Table holds = has == QLatin1String("table") ? PlainOld : Nothing;
    QCOMPARE(tableOf(store.read()), holds);
    const SaveResult saved = store.insert(QStringLiteral("Root"), 99);
    QVERIFY(!saved.written);
    QCOMPARE(tableOf(saved.table), (Table{{QStringLiteral("Root"), 99}, holds[0], holds[1]}));
    QCOMPARE(readBytes(m_file), before);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                    QDir::NoDotAndDotDot),
             has == QLatin1String("table") ? QStringList{QStringLiteral("zunpo.conf")}
                                           : QStringList());
}

void TestStorePlaces::folderExchangedForALink_data()
{
    QTest::addColumn<bool>("midSave"); // between the save's read and its write, or before the save
    QTest::newRow("between the save's read and its write") << true;
    QTest::newRow("after start-up, before the save") << false;
}

void TestStorePlaces::folderExchangedForALink()
{
    QFETCH(bool, midSave);
    // The store's folder, and a folder of someone's that a link leads to: a
    // player who owns the store's folder swaps the two names in one step.
    const QString base = QFileInfo(m_file).absolutePath();
    const QString store = base + QStringLiteral("/zunpo");
    const QString victim = base + QStringLiteral("/victim");
    const QString link = base + QStringLiteral("/link");
    QVERIFY(QDir().mkpath(store));
    QVERIFY(QDir().mkpath(victim));
    const QString file = store + QStringLiteral("/zunpo.conf");
    QVERIFY(putTable(file, PlainOld));
    const QByteArray secret = "root's own\n";
    QVERIFY(writeBytes(victim + QStringLiteral("/zunpo.conf"), secret));
    QCOMPARE(::chmod(QFile::encodeName(victim + QStringLiteral("/zunpo.conf")).constData(), 0600),
             0);
    QVERIFY(QFile::link(victim, link));
    const auto exchange = [&] {
        return ::renameat2(AT_FDCWD, QFile::encodeName(store).constData(), AT_FDCWD,
                           QFile::encodeName(link).constData(), RENAME_EXCHANGE) == 0;
    };

    ScoreStore game(QFile::encodeName(file));
    QCOMPARE(tableOf(game.read()), PlainOld); // start-up
    bool exchanged = false;
    if (midSave)
        ScoreStore::beforeWrite = [&] { exchanged = exchange(); };
    else
        exchanged = exchange();
    const SaveResult saved = game.insert(QStringLiteral("Hana"), 99);
    ScoreStore::beforeWrite = {};
    QVERIFY(exchanged);
    QCOMPARE(linkTarget(store), QFile::encodeName(victim)); // the swap took place

    // Nothing went through the link: the folder behind it is as it was, and
    // the save went where the game's folder now is.
    QCOMPARE(readBytes(victim + QStringLiteral("/zunpo.conf")), secret);
    QCOMPARE(int(lstatOf(victim + QStringLiteral("/zunpo.conf")).st_mode & 0777), 0600);
    QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                    QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("zunpo.conf")});
    QVERIFY(saved.written);
    QCOMPARE(readFresh(link + QStringLiteral("/zunpo.conf")),
             (Table{{QStringLiteral("Hana"), 99}, PlainOld[0], PlainOld[1]}));
}

QTEST_GUILESS_MAIN(TestStorePlaces)
#include "tst_storeplaces.moc"
