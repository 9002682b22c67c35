// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The score file read: random bytes, a file cut at every length, duplicate and
// missing keys, typed values, lazily read sections and files beyond the size
// limit. The game always starts, reads each key as Qt's settings read it or
// passes it over and says so, and never decodes a value into anything but text.

// Zunpo
#include "app/zunpo.h"
#include "kit/programend.h"
#include "rules/gamestate.h"
#include "rules/scoretable.h"
#include "scores/inifile.h"
#include "scores/initext.h"
#include "scores/storefile.h"
#include "support/recordingsound.h"
#include "support/scorefiles.h"

// Qt
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

// system
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

using namespace zunpo;
using namespace scorefiles;

namespace {

// Where the store's reading of the six keys differs from Qt's, empty when it
// does not. A key the store passes over agrees only when the store says so on
// standard error: in one line that names it and says why, once however often
// the file is read.
QString readingsDiffer(const QByteArray& file)
{
    const inifile::Reading reading = inifile::read(file);
    const QList<std::optional<QString>> qt = qtReading(file); // pname1, pscore1, pname2 ...
    QStringList differ;
    for (int k = 0; k < inifile::KeyCount; ++k) {
        const QByteArray key = inifile::KeyNames[size_t(k)];
        const std::optional<QString> theirs =
            qt[2 * (key.right(1).toInt() - 1) + (key.startsWith("pscore") ? 1 : 0)];
        const inifile::Key& ours = reading.keys[size_t(k)];
        if (ours.passedOver.isEmpty() && ours.value != theirs)
            differ << QStringLiteral("%1: ours %2, Qt's %3")
                          .arg(QLatin1String(key), ours.value.value_or(QStringLiteral("(none)")),
                               theirs.value_or(QStringLiteral("(none)")));
    }
    const FreshCopy copy(file);
    const QByteArray said = stderrOf([&] {
        ScoreStore store(QFile::encodeName(copy.path));
        store.read();
        store.read();
    });
    QByteArray expected;
    for (const QByteArray& line : reading.passedOver())
        expected += "zunpo: " + QFile::encodeName(copy.path) + ' ' + line + '\n';
    if (said != expected)
        differ << QStringLiteral("said %1, not %2")
                      .arg(QString::fromUtf8(said), QString::fromUtf8(expected));
    return differ.join(QStringLiteral("; "));
}

// head, then filler repeated, then tail: size bytes in all.
QByteArray sized(const QByteArray& head, const QByteArray& filler, const QByteArray& tail,
                 qsizetype size)
{
    // size must be at least head and tail together, or the result is longer than asked for. With a
    // head of 38 bytes, a filler of 11, no tail and a size of 100, five fillers reach 93 and seven
    // newlines make up the rest.
    QByteArray file = head;
    file.reserve(size);
    while (file.size() + filler.size() + tail.size() <= size)
        file += filler;
    // Padding with newlines adds empty lines only, so the remainder never leaves half a filler
    // line behind.
    file += QByteArray(size - file.size() - tail.size(), '\n');
    return file + tail;
}

} // namespace

class TestStoreRead : public QObject {
    Q_OBJECT
private slots:
    void gameStartsOnAnyFile_data();
    void gameStartsOnAnyFile();
    void fileCutAtEveryLength();
    void typedValuesAreNeverDecoded_data();
    void typedValuesAreNeverDecoded();
    void readsAndWritesAsQtSettings_data();
    void readsAndWritesAsQtSettings();
    void readsAsQtSettings_data();
    void readsAsQtSettings();
    void readsAsQtOnRandomFiles();
    void writesAsQtSettingsOnRandomNames();
    void sizeLimit_data();
    void sizeLimit();
    void bigFileWithLittleMemory();
    void passedOverOnceOnStandardError();

private:
    // Shared by all the tests, which ask next() for a path for every file they write, so that one
    // case does not read what another left.
    StoreFolder m_files;
};

// Each size of noise is used twice: alone, and behind a whole first entry, where the junk must
// neither hide the entry nor be lost by a save.
void TestStoreRead::gameStartsOnAnyFile_data()
{
    QTest::addColumn<QByteArray>("content");
    // The seed is fixed and the generator's sequence is laid down by the C++ standard, so the rows
    // hold the same bytes on every machine.
    std::mt19937 noise(20261220);
    for (int size : {1, 17, 300, 4096, 65536}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& c : bytes)
            c = static_cast<char>(noise() & 0xFF);
        QTest::addRow("%d random bytes", size) << bytes;
        QByteArray afterSection = "[setting]\npname1=Gin\npscore1=7\n" + bytes;
        QTest::addRow("table, then %d random bytes", size) << afterSection;
    }
    // The length is given because the constructor would otherwise stop at the NUL. The three lines
    // take 10, 11 and 10 bytes, 31 in all.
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
    // Nearly as much as the store takes, with room for the new entry.
    const int nearlyAll = storefile::MaxSize - 200;
    QTest::newRow("nearly a megabyte of name")
        << "[setting]\npname1=" + QByteArray(nearlyAll, 'n') + "\npscore1=10\n";
    QTest::newRow("nearly a megabyte of digits")
        << "[setting]\npname1=Big\npscore1=" + QByteArray(nearlyAll, '9') + "\n";
    // A header that is opened again and again and never closed, with no line end to stop a search
    // for one.
    QTest::newRow("nearly a megabyte without a newline") << QByteArray(nearlyAll, '[');
    QTest::newRow("empty") << QByteArray();
}

void TestStoreRead::gameStartsOnAnyFile()
{
    QFETCH(QByteArray, content);
    const QString file = m_files.next();
    QVERIFY(writeBytes(file, content));
    const QMap<QString, QVariant> before = everything(file);

    // The game starts on it and shows the table it reads, exactly as read.
    RecordingSound sound;
    ProgramEnd end;
    Zunpo game(sound, end, QFile::encodeName(file));
    const Table shown = tableOf(game.state());
    HighForm& form = game.highScores().highform();
    for (int rank = 1; rank <= 3; ++rank) {
        QCOMPARE(form.pname(rank)->text(), shown[rank - 1].name);
        QCOMPARE(form.pscore(rank)->text(), QString::number(shown[rank - 1].score));
        QCOMPARE(form.pname(rank)->textFormat(), Qt::PlainText);
    }
    QCOMPARE(readBytes(file), content); // reading changed nothing

    // A new first place is stored, and everything else in the file stays as it
    // read; a file in which the store passed over a value of its own, and said
    // so, may refuse it in one line, and the result then still shows for the run.
    const Table expected = {{QStringLiteral("Hana"), FirstPlace}, shown[0], shown[1]};
    SaveResult saved;
    const QByteArray said =
        stderrOf([&] { saved = game.store().insert(QStringLiteral("Hana"), FirstPlace); });
    if (!saved.written) {
        QVERIFY2(said.startsWith("zunpo: ") && said.count('\n') == 1 &&
                     said.contains("was not saved: ") && said.contains("passed over: "),
                 said.constData());
        QCOMPARE(readBytes(file), content);
        QCOMPARE(tableOf(saved.table), expected);
        return;
    }
    QCOMPARE(readFresh(file), expected);
    game.highScores().intoform();
    QCOMPARE(tableOf(game.state()), expected);
    // Qt's settings read the new entry too, and every other key as it did before, junk and all.
    const QMap<QString, QVariant> after = everything(file);
    QCOMPARE(after.value(QStringLiteral("setting/pname1")).toString(), QStringLiteral("Hana"));
    QCOMPARE(after.value(QStringLiteral("setting/pscore1")).toString(), QStringLiteral("32767"));
    static const QRegularExpression gameKey(QStringLiteral("^setting/p(name|score)[123]$"));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!gameKey.match(it.key()).hasMatch())
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
}

void TestStoreRead::fileCutAtEveryLength()
{
    const QString first = m_files.next();
    QVERIFY(putTable(first, Old));
    const QByteArray whole = readBytes(first);
    QVERIFY(whole.size() > 50);
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        const QString file = m_files.next(QStringLiteral("cut"));
        const QByteArray cut = whole.left(length);
        QVERIFY(writeBytes(file, cut));
        GameState state;
        ScoreStore store(QFile::encodeName(file));
        SaveResult saved;
        const QByteArray said = stderrOf([&] {
            intoState(store.read(), state);
            saved = store.insert(QStringLiteral("New"), FirstPlace);
        });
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
        // A result stored into the cut file leaves a whole table; only a file
        // cut inside a value, which the store passed over and said so, is not saved.
        if (said.contains("passed over")) {
            QVERIFY2(!saved.written && said.count("was not saved") == 1, said.constData());
            QCOMPARE(readBytes(file), cut);
            QFile::remove(file);
            continue;
        }
        QVERIFY2(saved.written && said.isEmpty(), said.constData());
        const Table expected = {{QStringLiteral("New"), FirstPlace},
                                {state.hname[1], state.hscore[1]},
                                {state.hname[2], state.hscore[2]}};
        QCOMPARE(readFresh(file), expected);
        QFile::remove(file);
    }
}

void TestStoreRead::typedValuesAreNeverDecoded_data()
{
    // A value nested 40,000 deep, as Qt would decode it: a stack overflow.
    QByteArray bomb = "@Variant(";
    for (int i = 0; i < 40000; ++i)
        bomb += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    bomb += ")";
    const QByteArray table = "pname1=Aiko\npscore1=30\n";
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Table>("reads");
    QTest::addColumn<bool>("saves"); // false: a value of ours was passed over
    const Table aiko = {{QStringLiteral("Aiko"), 30},
                        {QStringLiteral("NOTHING"), 0},
                        {QStringLiteral("NOTHING"), 0}};
    QTest::newRow("in the game's section") << "[setting]\n" + table + "note=" + bomb + "\n"
                                           << aiko << true;
    QTest::newRow("in another section")
        << "[other]\nnote=" + bomb + "\n\n[setting]\n" + table << aiko << true;
    QTest::newRow("as a name") << "[setting]\n" + table + "pname2=" + bomb + "\n" << aiko << false;
    QTest::newRow("a stored string as a name")
        << QByteArray("[setting]\npname1=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x4\\0X\\0Y)\npscore1=30\n")
        << Table{{QStringLiteral("NOTHING"), 30}, aiko[1], aiko[2]} << false;
    QTest::newRow("other typed values")
        << QByteArray("[setting]\npname1=@Rect(1 2 3 4)\npscore1=@Size(1 2)\n"
                      "pname2=@DateTime(\\0\\0)\npscore2=@Invalid()\npname3=@Point(1 2)\n")
        << Table{{QStringLiteral("NOTHING"), 0}, aiko[1], aiko[2]} << false;
    QTest::newRow("Qt's string forms")
        << QByteArray("[setting]\npname1=@String(a\\0\\x62)\npscore1=@ByteArray(12)\n"
                      "pname2=@@Variant(x)\npname3=\"@String(x)\", @@y\n")
        << Table{{QString::fromUtf16(u"a\0b", 3), 0},
                 {QStringLiteral("@Variant(x)"), 0},
                 {QStringLiteral("NOTHING"), 0}}
        << false;
}

void TestStoreRead::typedValuesAreNeverDecoded()
{
    QFETCH(QByteArray, content);
    QFETCH(Table, reads);
    QFETCH(bool, saves);
    const QString file = m_files.next();
    QVERIFY(writeBytes(file, content));
    // Start-up and a save, each in a child: with Qt's decoding one of them died.
    const ChildEnd end = inChild([&] {
        ScoreStore store(QFile::encodeName(file));
        if (tableOf(store.read()) != reads)
            return 1;
        const SaveResult saved = store.insert(QStringLiteral("Hana"), FirstPlace);
        if (!saves)
            return saved.written ? 3 : 0;
        return saved.written && saved.table[0].name == QStringLiteral("Hana") ? 0 : 2;
    });
    QVERIFY2(end.ok(), describe(end).constData());
    // Every line that was not the game's own is still there as it was.
    const QByteArray after = readBytes(file);
    static const QRegularExpression gameKey(QStringLiteral("^p(name|score)[123]="));
    for (const QByteArray& line : content.split('\n'))
        if (!gameKey.match(QString::fromUtf8(line)).hasMatch())
            QVERIFY2(after.contains(line + '\n') || after.endsWith(line), line.left(40));
}

void TestStoreRead::readsAndWritesAsQtSettings_data()
{
    QTest::addColumn<QString>("name");
    for (const auto& [row, name] : awkwardNames())
        QTest::newRow(row.constData()) << name;
    // The literal is in pieces because escapes run on into the characters behind them: "\01" would
    // be one octal escape, and "\x01f" one hexadecimal one.
    QTest::newRow("control characters") << QString::fromUtf16(u"a\0"
                                                              u"1b\x01"
                                                              u"f\x7f\t\r\v\a",
                                                              10);
    // Qt doubles a leading @ when it writes a text, to tell it from a typed value; the store has
    // to do the same and undo it on reading.
    QTest::newRow("starts with @") << QStringLiteral("@Variant(x)");
    QTest::newRow("starts with @@") << QStringLiteral("@@x");
    QTest::newRow("quotes and semicolons") << QStringLiteral("\"; x; \"");
    QTest::newRow("Latin-1 and beyond") << QStringLiteral("é ß \u00a0 \u2028 \ufeff");
}

void TestStoreRead::readsAndWritesAsQtSettings()
{
    QFETCH(QString, name);
    const Table table = {{name, 7}, {QStringLiteral("B"), 5}, {QStringLiteral("C"), 3}};
    // Written by Qt's settings (earlier versions of the game), read by the store.
    const QString byQt = m_files.next(QStringLiteral("byqt"));
    {
        QSettings settings(byQt, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("setting"));
        for (int rank = 1; rank <= 3; ++rank) {
            settings.setValue(QStringLiteral("pname%1").arg(rank), table[rank - 1].name);
            settings.setValue(QStringLiteral("pscore%1").arg(rank),
                              QString::number(table[rank - 1].score));
        }
    }
    QCOMPARE(tableOf(ScoreStore(QFile::encodeName(byQt)).read()), table);
    // Written by the store, read by Qt's settings: and byte for byte as Qt wrote it.
    const QString file = m_files.next();
    QVERIFY(ScoreStore(QFile::encodeName(file)).insert(name, 7).written);
    const QMap<QString, QVariant> all = everything(file);
    QCOMPARE(all.value(QStringLiteral("setting/pname1")).toString(), name);
    QCOMPARE(all.value(QStringLiteral("setting/pscore1")).toString(), QStringLiteral("7"));
    const auto lineOf = [](const QByteArray& file) {
        const qsizetype at = file.indexOf("pname1=");
        return file.mid(at, file.indexOf('\n', at) - at);
    };
    QCOMPARE(lineOf(readBytes(file)), lineOf(readBytes(byQt)));
}

void TestStoreRead::readsAsQtSettings_data()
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
    // Long lines, with quotes and continuations far from their start.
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
    // A header that opens the section in the middle of many short lines.
    QTest::newRow("a header among many short lines")
        << "k=v\nk=v\n[setting]\npname1=Big\npscore1=9\n" + QByteArray("k=v\n").repeated(30) +
               "pname2=B\n";
    // Qt reads the section only when no section "setting/..." sorts before the
    // first key asked for; one that sorts after it stops nothing.
    QTest::newRow("keys of ours in [General]")
        << QByteArray("[General]\nsetting/pname1=G\nsetting\\pscore1=1\n[setting]\npname2=B\n");
    QTest::newRow("keys of ours before any header") << QByteArray("setting/pname1=G\n[x]\nk=1\n");
    QTest::newRow("a section below ours first")
        << QByteArray("[setting]\npname1=A\npscore1=1\n[setting/a]\nk=1\n");
    QTest::newRow("a section below ours, spelt with a backslash")
        << QByteArray("[setting]\npname1=A\n[setting\\p]\nk=1\n");
    QTest::newRow("a section below ours, escaped")
        << QByteArray("[setting]\npname1=A\n[setting%2fb]\n");
    QTest::newRow("a section below ours after the keys")
        << QByteArray("[setting]\npname1=A\npscore1=1\n[setting/x]\nk=1\n");
    QTest::newRow("an empty section below ours") << QByteArray("[setting]\npname1=A\n[setting/]\n");
    QTest::newRow("a section beside ours") << QByteArray("[setting]\npname1=A\n[setting!]\n");
    QTest::newRow("keys with slashes")
        << QByteArray("[setting]\n\\pname1=B\npname1/=C\na/../pscore1=1\n");
    QTest::newRow("escaped CR after the header") << QByteArray("[setting]\\\r\npname1=X\n");
    // What a player writes in a text editor.
    QTest::newRow("hand edits") << QByteArray(
        "; scores\r\n[x]\r\nk=v\r\n[setting]\r\n  pname1 \t=\t Aiko Ito \r\n; c \"q\r\n"
        "pscore1 = 12 ; best\r\n[y]\r\nz = 1\r\n");
    QTest::newRow("the whole file counts")
        << QByteArray("[%73etting]\npname%31=A\np%U0073core1=1\n[setting]\npname2=B ; note\n"
                      "[Setting]\npname3=C\n[setting]\npname2=D\n");
    QTest::newRow("an open quote hides what follows")
        << QByteArray("[setting]\npname1=A\n[x]\nk=\"open\n[setting]\npname2=B\n");
    QTest::newRow("a comment line with a quote") << QByteArray("; \"\n[setting]\npname1=A\n");
    QTest::newRow("a # line with a quote") << QByteArray("# \"\n[setting]\npname1=A\n");
    QTest::newRow("quotes beside text")
        << QByteArray("[setting]\npname1=\"A\"x\npname2=\"A\" b\npname3=b \"A\"\npscore1=\"\"\n");
    QTest::newRow("lists") << QByteArray("[setting]\npname1=a,b\npname2=,\npname3=\"a,b\"\n");
    QTest::newRow("values that start with @")
        << QByteArray("[setting]\npname1=@foo\npname2=@\npname3=@String(x\npscore1=@String(a)b\n"
                      "pscore2=\\x40@x\npscore3=\"@@x\"\n");
    QTest::newRow("hex escapes") << QByteArray(
        "[setting]\npname1=\\x1\\x61\npname2=\"a\\x1fb\"\npname3=\\x0\npscore1=\\x01\n"
        "pscore2=\\x1F\npscore3=\\x41\n");
    QTest::newRow("other escapes")
        << QByteArray("[setting]\npname1=\\0\npname2=a\\0g\npname3=\\07\npscore1=\\q\n"
                      "pscore2=\\;\npscore3=\\ \n");
    QTest::newRow("byte order marks in values") << QByteArray(
        "[setting]\npname1=\xef\xbb\xbfx\npname2=a\\t\xef\xbb\xbf\npname3=\\t\xef\xbb\xbfx\n"
        "pscore1=\"\xef\xbb\xbfy\"\npscore2=\xef\xbb\xbf\xef\xbb\xbf\n");
    QTest::newRow("control characters as they stand")
        << QByteArray("[setting]\npname1=\x0b"
                      "A\x0c\n\x0bpname2=B\npname3=a\x7f\n");
    QTest::newRow("not UTF-8") << QByteArray("[setting]\npname1=\xe5\xaf\npname2=\xff\n[s\xff]\n");
    QTest::newRow("sections below ours that sort after the keys")
        << QByteArray("[setting/zzz]\n[setting]\npname1=A\n[setting/pname1]\n[setting/po]\n");
    QTest::newRow("sections below ours that hide them")
        << QByteArray("[setting]\npname1=A\n[setting/Pz]\n[setting//po]\n[ setting/a]\n");
}

void TestStoreRead::readsAsQtSettings()
{
    QFETCH(QByteArray, file);
    const QString differ = readingsDiffer(file);
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
    // And every start of the file, which ends each way a file can.
    for (qsizetype size = 0; size < file.size(); ++size) {
        // The whole file was compared above, so the loop stops one byte short of it. A cut can
        // fall inside a header, an escape, a quote or a line end of two bytes.
        const QString cut = readingsDiffer(file.first(size));
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("cut at %1: %2").arg(size).arg(cut)));
    }
}

void TestStoreRead::readsAsQtOnRandomFiles()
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
                                            "é",
                                            QByteArray(40, 'v'),
                                            "k=v\n",
                                            "pname1=Big\n",
                                            "pscore1 \t= 9\n",
                                            "%U0070",
                                            "%+f",
                                            "[setting/",
                                            "[setting\\",
                                            "a]",
                                            "[setting!]",
                                            ",",
                                            "@",
                                            "\\x1",
                                            "\\0",
                                            "\\t",
                                            "f",
                                            "#",
                                            "%73",
                                            "[setting/a]",
                                            "[setting/po]",
                                            "[%73etting]",
                                            "pname2=\"q\"\n",
                                            "pname1=@String(\\0)\n"};
    std::mt19937 random(20240611);
    for (int round = 0; round < 20000; ++round) {
        QByteArray file;
        const int count = static_cast<int>(random() % 120);
        for (int i = 0; i < count; ++i)
            file += pieces[random() % pieces.size()];
        const QString differ = readingsDiffer(file);
        QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(
                                       QString::fromLatin1(file.toHex()), differ)));
        // Every tenth file that the store read in full takes a first place,
        // where Qt's settings read it back, with every other key as it was.
        if (round % 10 != 0 || !inifile::read(file).passedOver().isEmpty())
            continue;
        const QString path = m_files.next(QStringLiteral("saved"));
        QVERIFY(writeBytes(path, file));
        const QMap<QString, QVariant> before = everything(path);
        const SaveResult saved =
            ScoreStore(QFile::encodeName(path)).insert(QStringLiteral("Hana"), FirstPlace);
        QVERIFY2(saved.written, file.toHex().constData());
        const QList<std::optional<QString>> qt = qtReading(readBytes(path));
        for (int rank = 1; rank <= 3; ++rank) {
            QCOMPARE(qt[2 * (rank - 1)], std::optional(saved.table[rank - 1].name));
            QCOMPARE(qt[2 * rank - 1], std::optional(QString::number(saved.table[rank - 1].score)));
        }
        const QMap<QString, QVariant> after = everything(path);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!it.key().startsWith(QStringLiteral("setting/p")))
                QVERIFY2(after.value(it.key()) == it.value(), file.toHex().constData());
        QFile::remove(path);
    }
}

void TestStoreRead::writesAsQtSettingsOnRandomNames()
{
    // Names made of what Qt's settings escape, quote or drop, at random: the
    // store writes the line Qt writes, and reads what Qt wrote as Qt reads it.
    const QList<QString> pieces = {u"a"_qs,
                                   u"f"_qs,
                                   u"g"_qs,
                                   u"0"_qs,
                                   u"9"_qs,
                                   u" "_qs,
                                   u","_qs,
                                   u";"_qs,
                                   u"="_qs,
                                   u"\""_qs,
                                   u"\\"_qs,
                                   u"@"_qs,
                                   u"%"_qs,
                                   u"["_qs,
                                   u"#"_qs,
                                   u"\t"_qs,
                                   u"\n"_qs,
                                   u"\r"_qs,
                                   u"\x7f"_qs,
                                   u"é"_qs,
                                   u"寿"_qs,
                                   u"🍣"_qs,
                                   QString(QChar(u'\0')),
                                   QString(QChar(u'\x01')),
                                   QString(QChar(u'\x1f')),
                                   QString(QChar(u'\ufeff')),
                                   QString(QChar(char16_t(0xd800))),
                                   QString(QChar(char16_t(0xdc00)))};
    std::mt19937 random(20261231);
    for (int round = 0; round < 1500; ++round) {
        QString name;
        const int count = static_cast<int>(random() % 8);
        for (int i = 0; i < count; ++i)
            name += pieces[random() % pieces.size()];
        const QString file = m_files.next(QStringLiteral("random"));
        {
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(QStringLiteral("setting/pname1"), name);
        }
        const QByteArray bytes = readBytes(file);
        const QByteArray described = QString(name).toUtf8().toHex();
        QCOMPARE(bytes, "[setting]\n" + initext::line("pname1", name) + '\n');
        const inifile::Reading reading = inifile::read(bytes);
        const inifile::Key& ours = reading.keys[0];
        // Passed over only where Qt's settings do not read back what they wrote
        // (a leading byte order mark is lost, and a '@' may follow it).
        const std::optional<QString> theirs = qtReading(bytes)[0];
        QVERIFY2(ours.passedOver.isEmpty() ? ours.value == theirs : theirs != name,
                 described.constData());
        QFile::remove(file);
    }
}

void TestStoreRead::sizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read"); // whether the file is taken at all
    const qint64 limit = storefile::MaxSize;
    QTest::newRow("room for the new entry") << limit - 4096 << true;
    // At the limit itself the file is still read, but there is no room left for a longer table, so
    // the save is refused.
    QTest::newRow("exactly 1 MiB") << limit << true;
    QTest::newRow("one byte beyond 1 MiB") << limit + 1 << false;
    QTest::newRow("99 MB") << qint64(99'000'000) << false;
}

void TestStoreRead::sizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    const QByteArray table = "[setting]\npname1=Big\npscore1=9\n[junk]\n";
    const QString file = m_files.next();
    QVERIFY(writeBytes(file, sized(table, "k=v \"q\" \\\\\n", QByteArray(), size)));
    const QByteArray original = readBytes(file);
    ScoreStore store(QFile::encodeName(file));
    const Table shown = tableOf(store.read());
    const Table nothing = tableOf(freshTable());
    const Table expected =
        read ? Table{{QStringLiteral("Big"), 9}, nothing[1], nothing[2]} : nothing;
    QCOMPARE(shown, expected);
    const SaveResult saved = store.insert(QStringLiteral("Hana"), FirstPlace);
    // A save that would take the file beyond the limit is refused too.
    const bool fits = size + 40 <= storefile::MaxSize;
    QCOMPARE(saved.written, read && fits);
    if (!saved.written) {
        QCOMPARE(tableOf(saved.table),
                 (Table{{QStringLiteral("Hana"), FirstPlace}, shown[0], shown[1]}));
        QVERIFY(readBytes(file) == original);
        return;
    }
    // Only the game's lines changed: the file is the old one with them in it.
    const QByteArray after = readBytes(file);
    QCOMPARE(tableOf(ScoreStore(QFile::encodeName(file)).read()),
             (Table{{QStringLiteral("Hana"), FirstPlace}, shown[0], shown[1]}));
    QVERIFY(after.size() - original.size() < 100);
    QVERIFY(after.endsWith(original.sliced(table.size())));
}

void TestStoreRead::bigFileWithLittleMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitiser's shadow memory does not fit under an address-space limit");
#endif
    // Under a limit that leaves room for the game but not for the file, a
    // 99 MB file asked for 100 MB and the game died at start-up.
    const QString file = m_files.next();
    QVERIFY(writeBytes(file, sized("[setting]\npname1=Big\n", "k=v\n", QByteArray(), 99'000'000)));
    // The limit is set inside the child, because it holds for the whole process and would starve
    // the tests that follow.
    const ChildEnd end = inChild([&] {
        const QByteArray statm = readBytes(QStringLiteral("/proc/self/statm"));
        // The first number in statm is the size of the process in pages. Adding 64 MiB, about 67
        // million bytes, to it leaves less than the 99 million that the file would need.
        const rlim_t used =
            statm.split(' ').value(0).toULongLong() * rlim_t(::sysconf(_SC_PAGESIZE));
        const rlimit limit{used + (64 << 20), used + (64 << 20)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            return 3;
        ScoreStore store(QFile::encodeName(file));
        // 3 means that the limit could not be set, 1 that something was read after all, 2 that the
        // save went through. Refusing both is the right outcome.
        if (tableOf(store.read()) != tableOf(freshTable()))
            return 1;
        return store.insert(QStringLiteral("Hana"), FirstPlace).written ? 2 : 0;
    });
    QVERIFY2(end.ok(), describe(end).constData());
}

void TestStoreRead::passedOverOnceOnStandardError()
{
    // A folder where the file should be, under a name with a byte that is no text.
    const QString folder = m_files.dir.filePath(QStringLiteral("odd"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray path = QFile::encodeName(folder) + "/zun\xff\npo.conf";
    QCOMPARE(::mkdir(path.constData(), 0755), 0);
    // Two reads and one save through the same store: the second read must not repeat the first
    // one's message.
    const QByteArray said = stderrOf([&] {
        ScoreStore store(path);
        store.read();
        store.read();
        store.insert(QStringLiteral("Hana"), FirstPlace);
    });
    // trimmed() takes off the last line end, which would otherwise count as an empty third line.
    const QList<QByteArray> lines = said.trimmed().split('\n');
    QCOMPARE(lines.size(), 2); // the read and the save, once each
    // The odd byte and the newline in the name appear as escapes. A raw newline would break the
    // message in two and upset the count above.
    QVERIFY2(
        lines[0].contains("/odd/zun\\xff\\x0apo.conf was passed over: it is not a regular file"),
        lines[0].constData());
    QVERIFY2(lines[1].contains("was not saved"), lines[1].constData());
    // Printable ASCII and nothing else. A byte from 0x80 up fails one of the two tests whether
    // char is signed or not.
    for (const QByteArray& line : lines)
        for (const char c : line)
            QVERIFY(c >= 0x20 && c < 0x7f);
    // Removed here by its raw bytes, because a path held as a QString cannot carry the byte that
    // is not UTF-8.
    QCOMPARE(::rmdir(path.constData()), 0);
}

int main(int argc, char* argv[])
{
    // Made before the tests run, since the game's labels are widgets and Qt allows none without a
    // QApplication.
    QApplication app(argc, argv);
    TestStoreRead test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storeread.moc"
