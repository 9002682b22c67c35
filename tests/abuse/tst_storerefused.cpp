// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// Saves that must not happen, and what the player is told. A game run as root
// with a player's HOME (the player's links to system folders, to root's own
// home, into a shared sticky folder) writes, makes and removes nothing; a
// player's own run still follows the player's links. Every refused save, for
// whatever cause (a full disk, a read-only mount or folder, a busy lock, a
// lock that is a folder, a file-size limit), says why in one line each time,
// and the result stays on screen for the rest of the run.

// Zunpo
#include "rules/scoretable.h"
#include "scores/scorestore.h"
#include "support/scorefiles.h"

// Qt
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

// system
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zunpo;
using namespace scorefiles;

namespace {

const QByteArray PlainFile = "[setting]\npname1=Aiko\npscore1=30\npname2=Ben\npscore2=12\n"
                             "pname3=Chie\npscore3=4\n";
const Table Plain = {
    {QStringLiteral("Aiko"), 30}, {QStringLiteral("Ben"), 12}, {QStringLiteral("Chie"), 4}};

// Every entry under a folder, links not followed: its name, kind, owner, mode,
// and its content or target, for "nothing changed".
QStringList snapshot(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        const QString what = S_ISREG(info.st_mode)   ? QString::fromLatin1(readBytes(path).toHex())
                             : S_ISLNK(info.st_mode) ? QFileInfo(path).symLinkTarget()
                                                     : QString();
        entries << QStringLiteral("%1 %2 %3 %4")
                       .arg(path)
                       .arg(info.st_mode, 0, 8)
                       .arg(info.st_uid)
                       .arg(what);
    }
    entries.sort();
    return entries;
}

// What a child wrote on standard error (a pipe, which no file-size limit
// stops) while body ran there, one line a line, and whether body returned 0.
struct Said {
    bool ok = false;
    QByteArrayList lines;
    QByteArray why;
};

Said saidBy(const std::function<int()>& body, bool asPlayer = false)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {};
    const ChildEnd end = inChild(
        [&] {
            ::dup2(pipe[1], 2);
            return body();
        },
        30, asPlayer);
    ::close(pipe[1]);
    QByteArray text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(pipe[0]);
    Said said{end.ok(), text.trimmed().split('\n'), describe(end)};
    if (said.lines == QByteArrayList{QByteArray()})
        said.lines.clear();
    return said;
}

uid_t uidOf(const QString& who)
{
    return who == QLatin1String("root") ? 0 : who == QLatin1String("player") ? nobody()->pw_uid : 1;
}

} // namespace

class TestStoreRefused : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void rootOnAPlayersPath_data();
    void rootOnAPlayersPath();
    void everyRefusalSaysWhy_data();
    void everyRefusalSaysWhy();

private:
    // Makes what each step says, under m_base: "d PATH OWNER MODE" a folder,
    // "f PATH OWNER MODE" a file that holds the plain table, "l PATH OWNER
    // TARGET" a link to TARGET under m_base.
    bool build(const QStringList& steps);

    QTemporaryDir m_dir;
    QString m_base;
};

void TestStoreRefused::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // So that a player's run can reach the folders it is given.
    QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
}

void TestStoreRefused::init()
{
    static int n = 0;
    m_base = m_dir.filePath(QStringLiteral("case%1").arg(++n));
    QVERIFY(QDir().mkpath(m_base));
}

bool TestStoreRefused::build(const QStringList& steps)
{
    for (const QString& step : steps) {
        const QStringList word = step.split(u' ');
        const QByteArray path = QFile::encodeName(m_base + u'/' + word[1]);
        const uid_t owner = uidOf(word[2]);
        bool made = false;
        if (word[0] == QLatin1String("d"))
            made = ::mkdir(path.constData(), 0700) == 0;
        else if (word[0] == QLatin1String("f"))
            made = writeBytes(QFile::decodeName(path), PlainFile);
        else
            made = ::symlink(QFile::encodeName(m_base + u'/' + word[3]).constData(),
                             path.constData()) == 0;
        if (!made || ::lchown(path.constData(), owner, owner) != 0)
            return false;
        if (word[0] != QLatin1String("l") &&
            ::chmod(path.constData(), mode_t(word[3].toUInt(nullptr, 8))) != 0)
            return false;
    }
    return true;
}

void TestStoreRefused::rootOnAPlayersPath_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("store");   // the score file's path under the case's folder
    QTest::addColumn<bool>("asPlayer");   // run as the player, else as root
    QTest::addColumn<QString>("savedIn"); // where the table goes; empty: nothing is written
    const QStringList home = {"d home player 755", "d home/.config player 755"};
    const QString store = QStringLiteral("home/.config/zunpo/zunpo.conf");
    // Root wrote zunpo.conf into apt's folder, and apt-config then failed.
    QTest::newRow("~/.config/zunpo a link to a system folder")
        << home + QStringList{"d etc-apt root 755", "f etc-apt/apt.conf root 644",
                              "l home/.config/zunpo player etc-apt"}
        << store << false << QString();
    QTest::newRow("~/.config/zunpo a link into root's own 0700 home")
        << home + QStringList{"d root root 700", "d root/.config root 755",
                              "d root/.config/zunpo root 755",
                              "l home/.config/zunpo player root/.config/zunpo"}
        << store << false << QString();
    // Root made a zunpo folder in the system's configuration folder.
    QTest::newRow("~/.config a link to the system's folder")
        << QStringList{"d home player 755", "d etc root 755", "l home/.config player etc"} << store
        << false << QString();
    // Root's clean-up of NAME.new beside the link's target took another user's file.
    QTest::newRow("zunpo.conf a link into a shared sticky folder")
        << home + QStringList{"d shared root 1777", "f shared/report player 644",
                              "f shared/report.new other 644", "d home/.config/zunpo player 755",
                              "l home/.config/zunpo/zunpo.conf player shared/report"}
        << store << false << QString();
    QTest::newRow("XDG_CONFIG_HOME a shared sticky folder")
        << QStringList{"d shared root 1777"} << QStringLiteral("shared/zunpo/zunpo.conf") << false
        << QString();
    QTest::newRow("the store folder a player's link in root's folder")
        << QStringList{"d etc root 755", "d etc/real root 755", "l etc/zunpo player etc/real"}
        << QStringLiteral("etc/zunpo/zunpo.conf") << false << QString();
    QTest::newRow("the score file a player's link in root's folder")
        << QStringList{"d etc root 755", "f etc/real.conf player 644",
                       "l etc/zunpo.conf player etc/real.conf"}
        << QStringLiteral("etc/zunpo.conf") << false << QString();
    QTest::newRow("root's own links in root's folders")
        << QStringList{"d etc root 755", "d etc/real root 755", "l etc/zunpo root etc/real",
                       "f etc/real/real.conf root 644",
                       "l etc/real/zunpo.conf root etc/real/real.conf"}
        << QStringLiteral("etc/zunpo/zunpo.conf") << false << QStringLiteral("etc/real/real.conf");
    // A dotfile manager's link, in the player's own run.
    QTest::newRow("the player's run through the player's link")
        << home + QStringList{"d home/dotfiles player 755", "d home/dotfiles/zunpo player 755",
                              "l home/.config/zunpo player home/dotfiles/zunpo"}
        << store << true << QStringLiteral("home/dotfiles/zunpo/zunpo.conf");
}

void TestStoreRefused::rootOnAPlayersPath()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, store);
    QFETCH(bool, asPlayer);
    QFETCH(QString, savedIn);
    if (!nobody())
        QSKIP("a player's folders take root to make");
    QVERIFY(build(steps));
    const QStringList before = snapshot(m_base);
    const QByteArray path = QFile::encodeName(m_base + u'/' + store);

    const Said said = saidBy(
        [&] {
            ScoreStore game(path);
            game.read(); // start-up
            const SaveResult saved = game.insert(QStringLiteral("Root"), 99);
            if (saved.written != !savedIn.isEmpty())
                return 1;
            // Saved or not, the table shows the result.
            return saved.table[0] == ScoreEntry{QStringLiteral("Root"), 99} ? 0 : 2;
        },
        asPlayer);
    QVERIFY2(said.ok, said.why.constData());
    if (savedIn.isEmpty()) {
        QCOMPARE(snapshot(m_base), before);
        QCOMPARE(said.lines.size(), 1);
        QVERIFY2(said.lines[0].contains("was not saved: ") && said.lines[0].contains("root"),
                 said.lines[0].constData());
    } else {
        QCOMPARE(said.lines, QByteArrayList());
        QCOMPARE(readFresh(m_base + u'/' + savedIn)[0], (Entry{QStringLiteral("Root"), 99}));
    }
}

void TestStoreRefused::everyRefusalSaysWhy_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QByteArray>("says");
    QTest::newRow("a full disk") << "full" << QByteArray("No space left on device");
    QTest::newRow("a read-only mount") << "read-only mount" << QByteArray("Read-only file system");
    QTest::newRow("a read-only folder") << "read-only folder" << QByteArray("Permission denied");
    QTest::newRow("a busy lock") << "busy" << QByteArray("held its lock for 1.5 s");
    QTest::newRow("a lock that is a folder") << "lock folder" << QByteArray("not a regular file");
    QTest::newRow("a file-size limit") << "limit" << QByteArray("File too large");
    QTest::newRow("root, with no store folder in a player's folder")
        << "root" << QByteArray("runs as root");
    // Before this, the table read after the refusal said the file was passed over.
    QTest::newRow("a save before any read, of a file that is no file")
        << "fifo" << QByteArray("not a regular file");
}

void TestStoreRefused::everyRefusalSaysWhy()
{
    QFETCH(QString, cause);
    QFETCH(QByteArray, says);
    const bool asPlayer = cause == QLatin1String("read-only folder");
    if ((asPlayer || cause == QLatin1String("root")) && !nobody())
        QSKIP("a player's folder takes root to make");
    const QString folder = m_base + QStringLiteral("/zunpo");
    QString file = folder + QStringLiteral("/zunpo.conf");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeBytes(file, PlainFile));
    struct Unmount {
        QByteArray at;
        ~Unmount()
        {
            if (!at.isEmpty())
                ::umount2(at.constData(), MNT_DETACH);
        }
    } mounted;
    const QByteArray where = QFile::encodeName(folder);
    QLockFile held(file + QStringLiteral(".lock"));
    if (cause == QLatin1String("full")) {
        QFile::remove(file);
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=8k,mode=755") != 0)
            QSKIP("a small tmpfs takes root to mount");
        mounted.at = where;
        QVERIFY(writeBytes(file, PlainFile));
        QFile filler(folder + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(4096, 'x')) > 0 && filler.flush()) {
        }
    } else if (cause == QLatin1String("read-only mount")) {
        if (::mount(where.constData(), where.constData(), nullptr, MS_BIND, nullptr) != 0)
            QSKIP("a bind mount takes root");
        mounted.at = where;
        QCOMPARE(
            ::mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
            0);
    } else if (asPlayer) {
        QCOMPARE(::chown(QFile::encodeName(file).constData(), nobody()->pw_uid, 0), 0);
        QCOMPARE(::chown(where.constData(), nobody()->pw_uid, 0), 0);
        QCOMPARE(::chmod(where.constData(), 0555), 0);
    } else if (cause == QLatin1String("busy")) {
        QVERIFY(held.tryLock(0)); // another copy, saving through Qt's settings
    } else if (cause == QLatin1String("lock folder")) {
        QVERIFY(QDir().mkdir(file + QStringLiteral(".lock")));
    } else if (cause == QLatin1String("root")) {
        QCOMPARE(::chown(QFile::encodeName(m_base).constData(), nobody()->pw_uid, 0), 0);
        QVERIFY(QDir(folder).removeRecursively());
    } else if (cause == QLatin1String("fifo")) {
        QFile::remove(file);
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    }
    const QStringList before = snapshot(m_base);

    // Two results in one run, both refused for the same cause: each says so.
    const Said said = saidBy(
        [&] {
            ScoreStore game(QFile::encodeName(file));
            FileSizeLimit limit(cause == QLatin1String("limit") ? 1 : RLIM_INFINITY);
            const bool first = game.insert(QStringLiteral("First"), 99).written;
            const SaveResult second = game.insert(QStringLiteral("Second"), 98);
            if (first || second.written)
                return 1;
            // Both stay on screen for the run, among what the file holds.
            const Table holds = cause == QLatin1String("root") || cause == QLatin1String("fifo")
                                    ? tableOf(freshTable())
                                    : Plain;
            const Table shown = {
                {QStringLiteral("First"), 99}, {QStringLiteral("Second"), 98}, holds[0]};
            return tableOf(second.table) == shown ? 0 : 2;
        },
        asPlayer);
    QVERIFY2(said.ok, said.why.constData());
    QCOMPARE(said.lines.size(), 2);
    for (const QByteArray& line : said.lines)
        QVERIFY2(line.contains("was not saved: ") && line.contains(says), line.constData());
    QCOMPARE(said.lines[0], said.lines[1]);
    QCOMPARE(snapshot(m_base), before);
}

QTEST_GUILESS_MAIN(TestStoreRefused)
#include "tst_storerefused.moc"
