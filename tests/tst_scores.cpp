// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The score table in the settings store: where a new result goes, how stored
// values read back, and that a refused write loses nothing and shows no lie.

// Zunpo
#include "rules/gamestate.h"
#include "rules/scoretable.h"
#include "scores/highscores.h"
#include "support/recordingsound.h"
#include "support/scorefiles.h"

// Qt
#include <QFile>
#include <QLabel>
#include <QTest>

using namespace zunpo;
using namespace scorefiles;

class TestScores : public QObject {
    Q_OBJECT
private slots:
    void init();
    void placing_data();
    void placing();
    void storedScores_data();
    void storedScores();
    void namesRoundTrip_data();
    void namesRoundTrip();
    void handEditedListIsPassedOver();
    void refusedWriteKeepsTheOldTable();

private:
    StoreFolder m_files;
    QString m_file;
};

// Qt Test calls this before every data row, so no row sees a file written by an earlier one.
void TestScores::init()
{
    m_file = m_files.next();
}

void TestScores::placing_data()
{
    QTest::addColumn<Table>("stored"); // empty for a fresh store
    QTest::addColumn<int>("score");
    QTest::addColumn<Table>("after");
    // The gaps between the scores leave room for a new one to fall between, below or level with
    // each of them.
    const Table stored = {{"A", 10}, {"B", 5}, {"C", 3}};
    // What an unwritten store reads back as: three places, all with score 0.
    const Table nothing = {{"NOTHING", 0}, {"NOTHING", 0}, {"NOTHING", 0}};
    QTest::newRow("first game on a fresh store")
        << Table{} << 1 << Table{{"new", 1}, nothing[0], nothing[0]};
    // A result must beat the third score to enter, as the end of a game asks.
    QTest::newRow("fresh store, new 0 ties all and stays out") << Table{} << 0 << nothing;
    QTest::newRow("below the table") << stored << 2 << stored;
    QTest::newRow("equal to third stays out") << stored << 3 << stored;
    QTest::newRow("third place") << stored << 4 << Table{{"A", 10}, {"B", 5}, {"new", 4}};
    // The new 5 takes second place, B moves down to third and C drops out.
    QTest::newRow("equal to second goes above it")
        << stored << 5 << Table{{"A", 10}, {"new", 5}, {"B", 5}};
    QTest::newRow("second place") << stored << 9 << Table{{"A", 10}, {"new", 9}, {"B", 5}};
    QTest::newRow("equal to first goes above it")
        << stored << 10 << Table{{"new", 10}, {"A", 10}, {"B", 5}};
    QTest::newRow("first place") << stored << 40 << Table{{"new", 40}, {"A", 10}, {"B", 5}};
    // -2 beats the third score -3 and ties with B, so it enters above B. An empty place is not
    // taken to be worth more just because the scores are below zero.
    QTest::newRow("negative table")
        << Table{{"A", -1}, {"B", -2}, {"C", -3}} << -2 << Table{{"A", -1}, {"new", -2}, {"B", -2}};
}

void TestScores::placing()
{
    QFETCH(Table, stored);
    QFETCH(int, score);
    QFETCH(Table, after);
    if (!stored.isEmpty())
        QVERIFY(putTable(m_file, stored));
    ScoreStore store(QFile::encodeName(m_file));

    const SaveResult saved = store.insert(QStringLiteral("new"), static_cast<qint16>(score));
    const Table before = stored.isEmpty() ? tableOf(freshTable()) : stored;
    QCOMPARE(saved.written, after != before);
    QCOMPARE(tableOf(saved.table), after);
    GameState reread;
    intoState(ScoreStore(QFile::encodeName(m_file)).read(), reread);
    QCOMPARE(tableOf(reread), after);
    // Every value is stored as text, scores in decimal.
    if (saved.written)
        for (int rank = 1; rank <= 3; ++rank)
            QVERIFY(readBytes(m_file).contains(
                QStringLiteral("pscore%1=%2\n").arg(rank).arg(after[rank - 1].score).toUtf8()));
}

// Each text is put into the file as it stands, after "pscore1=". Whole numbers are held to
// -32768..32767, and anything else reads as 0.
void TestScores::storedScores_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("score");
    QTest::newRow("plain") << QByteArray("12") << 12;
    // The quotes are part of the stored text; they keep the blanks from being dropped before the
    // number is read.
    QTest::newRow("blanks around") << QByteArray("\"  7 \"") << 7;
    QTest::newRow("plus sign") << QByteArray("+3") << 3;
    QTest::newRow("negative") << QByteArray("-5") << -5;
    QTest::newRow("largest") << QByteArray("32767") << 32767;
    QTest::newRow("above the range") << QByteArray("32768") << 32767;
    QTest::newRow("below the range") << QByteArray("-40000") << -32768;
    // Too long for any built-in integer, so only the sign can tell which end of the range it
    // belongs to.
    QTest::newRow("past 64 bits") << QByteArray("99999999999999999999999") << 32767;
    QTest::newRow("past 64 bits, negative") << QByteArray("-99999999999999999999999") << -32768;
    // Cut to 32 bits this would turn into -2147483648 and end at the wrong limit.
    QTest::newRow("2^31 does not wrap") << QByteArray("2147483648") << 32767;
    QTest::newRow("word") << QByteArray("abc") << 0;
    QTest::newRow("empty") << QByteArray("") << 0;
    QTest::newRow("fraction") << QByteArray("3.9") << 0;
    QTest::newRow("exponent") << QByteArray("1e3") << 0;
    QTest::newRow("hex") << QByteArray("0x10") << 0;
    QTest::newRow("full-width digits") << QByteArray("１２") << 0;
    QTest::newRow("digits then text") << QByteArray("12abc") << 0;
    QTest::newRow("only a sign") << QByteArray("-") << 0;
}

void TestScores::storedScores()
{
    QFETCH(QByteArray, text);
    QFETCH(int, score);
    QVERIFY(writeBytes(m_file, "[setting]\npname1=Hana\npscore1=" + text + "\npscore2=8\n"));
    ScoreStore store(QFile::encodeName(m_file));
    GameState state;
    RecordingSound sound;
    HighScores high(state, store, sound);
    high.intoform();
    QCOMPARE(int(state.hscore[1]), score);
    QCOMPARE(high.highform().pscore(1)->text(), QString::number(score));
    // The rest of the table reads as it stands, and reading changed nothing on disk.
    QCOMPARE(int(state.hscore[2]), 8);
    QCOMPARE(state.hname[1], QStringLiteral("Hana"));
    QCOMPARE(state.hname[2], QStringLiteral("NOTHING"));
    QVERIFY(readBytes(m_file).contains("pscore1=" + text));
}

void TestScores::namesRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    for (const auto& [row, name] : awkwardNames())
        QTest::newRow(row.constData()) << name;
}

void TestScores::namesRoundTrip()
{
    QFETCH(QString, name);
    ScoreStore store(QFile::encodeName(m_file));
    QVERIFY(store.insert(name, 5).written);
    GameState state;
    RecordingSound sound;
    HighScores high(state, store, sound);
    high.intoform();
    QCOMPARE(state.hname[1], name);
    QLabel* label = high.highform().pname(1);
    QCOMPARE(label->text(), name);
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TestScores::handEditedListIsPassedOver()
{
    // Typed by hand without quotes, the commas make it a list for Qt's settings:
    // the store reads no part of it as the name, and says so once.
    QVERIFY(writeBytes(m_file, "[setting]\npname1=Ken, the great\npscore1=9\n"));
    ScoreStore store(QFile::encodeName(m_file));
    GameState state;
    const QByteArray said = stderrOf([&] {
        intoState(store.read(), state);
        store.read();
    });
    QCOMPARE(tableOf(state), (Table{{"NOTHING", 9}, {"NOTHING", 0}, {"NOTHING", 0}}));
    QCOMPARE(said, "zunpo: " + QFile::encodeName(m_file) +
                       " pname1 was passed over: line 2: Qt's settings read it as a list\n");
}

void TestScores::refusedWriteKeepsTheOldTable()
{
    QVERIFY(putTable(m_file, {{"A", 10}, {"B", 5}, {"C", 3}}));
    ScoreStore store(QFile::encodeName(m_file));
    const QByteArray before = readBytes(m_file);
    {
        FileSizeLimit full(1); // a full disk
        const SaveResult saved = store.insert(QStringLiteral("lost"), 50);
        QVERIFY(!saved.written);
        // The player still sees the result, for the rest of the run.
        QCOMPARE(tableOf(saved.table), (Table{{"lost", 50}, {"A", 10}, {"B", 5}}));
    }
    QCOMPARE(readBytes(m_file), before);
    GameState reread;
    intoState(store.read(), reread);
    QCOMPARE(tableOf(reread), (Table{{"lost", 50}, {"A", 10}, {"B", 5}}));
    intoState(ScoreStore(QFile::encodeName(m_file)).read(), reread);
    QCOMPARE(tableOf(reread), (Table{{"A", 10}, {"B", 5}, {"C", 3}}));
    // Once the disk takes writes again the next result is stored as usual,
    // and only that one; this run still shows the refused one among them.
    const SaveResult later = store.insert(QStringLiteral("later"), 40);
    QVERIFY(later.written);
    QCOMPARE(tableOf(later.table), (Table{{"lost", 50}, {"later", 40}, {"A", 10}}));
    intoState(ScoreStore(QFile::encodeName(m_file)).read(), reread);
    QCOMPARE(tableOf(reread), (Table{{"later", 40}, {"A", 10}, {"B", 5}}));
}

// The form's labels are widgets, which need a full application object.
QTEST_MAIN(TestScores)
#include "tst_scores.moc"
