// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The command line, read before any window exists: the game's own --help and
// --version, Qt's options let through with their values, everything else refused
// with one line and status 2. Also what start-up reads before the window
// system: the platforms Qt will try, the line for one that cannot serve, and
// the XDG folders that are kept.

// Zunpo
#include "app/commandline.h"
#include "app/displaycheck.h"
#include "app/xdgpaths.h"
#include "kit/identity.h"
#include "rules/translation.h"

// Qt
#include <QRegularExpression>
#include <QTest>

using namespace zunpo;
using Action = CommandLine::Action;

Q_DECLARE_METATYPE(CommandLine::Action)
Q_DECLARE_METATYPE(StartFault)

namespace {
// Builds the whole expected line, newline included, so the rows below compare a refusal to the
// last character: "unknown option '-x'" becomes "zunpo: unknown option '-x' (try 'zunpo --help')".
QString refused(const QString& what)
{
    return QStringLiteral("zunpo: %1 (try 'zunpo --help')\n").arg(what);
}
} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void decides_data();
    void decides();
    void qtValues_data();
    void qtValues();
    void refusalStaysOneShortLine_data();
    void refusalStaysOneShortLine();
    void versionNamesTheBuild();
    void helpTellsTheOptionsAndTheScoreFile();
    void japaneseBeforeTheApplication();
    void platformsQtTries_data();
    void platformsQtTries();
    void cannotServeLine_data();
    void cannotServeLine();
    void screenNumbersQtCanTake_data();
    void screenNumbersQtCanTake();
    void relativeXdgPathsDropped_data();
    void relativeXdgPathsDropped();
};

// The words are read from left to right and the first one that decides ends the reading. The rows
// pair up around that rule: the same word is accepted in one place and refused in another,
// depending on what stands before it.
void TestCommandLine::decides_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("status");
    // Checked whole when not empty.
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing starts the game") << QStringList{} << Action::Play << 0 << QString();
    QTest::newRow("--help") << QStringList{"--help"} << Action::ShowHelp << 0 << helpText();
    QTest::newRow("-h") << QStringList{"-h"} << Action::ShowHelp << 0 << helpText();
    // The text is left empty here, so it goes unchecked in this table; versionNamesTheBuild()
    // looks at it.
    QTest::newRow("--version") << QStringList{"--version"} << Action::ShowVersion << 0 << QString();
    // Reaching --help takes knowing which options have values: -platform takes "offscreen" with
    // it, while -reverse stands alone.
    QTest::newRow("help after Qt options")
        << QStringList{"-platform", "offscreen", "-reverse", "--help"} << Action::ShowHelp << 0
        << helpText();
    // Help comes first, so the bad word after it is not reported. With the two the other way
    // round, further down, the unknown option wins and the status is 2.
    QTest::newRow("help before a bad word")
        << QStringList{"--help", "--bogus"} << Action::ShowHelp << 0 << helpText();

    QTest::newRow("unknown long option")
        << QStringList{"--foo"} << Action::Refuse << 2 << refused("unknown option '--foo'");
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << Action::Refuse << 2 << refused("unknown option '-x'");
    QTest::newRow("unknown option before help") << QStringList{"--foo", "--help"} << Action::Refuse
                                                << 2 << refused("unknown option '--foo'");
    QTest::newRow("unknown after good Qt options")
        << QStringList{"-platform", "xcb", "-nosuch"} << Action::Refuse << 2
        << refused("unknown option '-nosuch'");
    QTest::newRow("stray word") << QStringList{"foo"} << Action::Refuse << 2
                                << refused("unexpected argument 'foo'");
    // An empty argument is a word like any other, not nothing: it is refused, and the empty quotes
    // show the user what was passed.
    QTest::newRow("empty argument")
        << QStringList{""} << Action::Refuse << 2 << refused("unexpected argument ''");
    // A dash with no name after it counts as a stray word, so the message differs from that for an
    // unknown option.
    QTest::newRow("lone dash") << QStringList{"-"} << Action::Refuse << 2
                               << refused("unexpected argument '-'");
    // The game's own long options need both dashes, unlike Qt's, which are accepted with one or
    // two.
    QTest::newRow("help spelt single-dash long")
        << QStringList{"-help"} << Action::Refuse << 2 << refused("unknown option '-help'");
    QTest::newRow("our option with a value") << QStringList{"--version=2"} << Action::Refuse << 2
                                             << refused("unknown option '--version=2'");

    QTest::newRow("Qt flag") << QStringList{"-reverse"} << Action::Play << 0 << QString();
    QTest::newRow("Qt flag with two dashes")
        << QStringList{"--reverse"} << Action::Play << 0 << QString();
    QTest::newRow("Qt option and value")
        << QStringList{"-platform", "offscreen"} << Action::Play << 0 << QString();
    // An option that needs a value takes the next word whatever it looks like. Here --help becomes
    // the session's value, so the game starts and no help is shown.
    QTest::newRow("value that looks like an option")
        << QStringList{"-session", "--help"} << Action::Play << 0 << QString();
    QTest::newRow("Qt option with no value") << QStringList{"-platform"} << Action::Refuse << 2
                                             << refused("option '-platform' needs a value");
    // The message quotes the option as it was typed, with both dashes.
    QTest::newRow("value missing after others")
        << QStringList{"-reverse", "--display"} << Action::Refuse << 2
        << refused("option '--display' needs a value");
    // The equals form is accepted for these three options, with one dash or two. The row for
    // -platform=offscreen below shows that it is not a general rule: there the whole word is an
    // unknown option.
    QTest::newRow("Qt's -NAME=VALUE")
        << QStringList{"-style=Fusion", "--stylesheet=a.qss", "-qmljsdebugger=port:1"}
        << Action::Play << 0 << QString();
    // Nothing after the equals sign still counts as a value given, unlike a bare -platform at the
    // end of the line.
    QTest::newRow("empty -style=") << QStringList{"-style="} << Action::Play << 0 << QString();
    QTest::newRow("-NAME=VALUE Qt does not read")
        << QStringList{"-platform=offscreen"} << Action::Refuse << 2
        << refused("unknown option '-platform=offscreen'");
    // Options with values and options without are mixed so that a wrong entry shows. If
    // -widgetcount were thought to take a value, it would swallow -qwindowgeometry and leave
    // "100x100+0+0" as a stray word; if -title were thought to take none, its "t" would be
    // refused.
    QTest::newRow("every kind of Qt option") << QStringList{"-platform",
                                                            "offscreen",
                                                            "-platformtheme",
                                                            "gtk3",
                                                            "-plugin",
                                                            "evdevmouse",
                                                            "-style",
                                                            "Fusion",
                                                            "-stylesheet",
                                                            "a.qss",
                                                            "-widgetcount",
                                                            "-qwindowgeometry",
                                                            "100x100+0+0",
                                                            "-geometry",
                                                            "1x1",
                                                            "-qwindowtitle",
                                                            "t",
                                                            "-title",
                                                            "t",
                                                            "-qwindowicon",
                                                            "i",
                                                            "-icon",
                                                            "i",
                                                            "-session",
                                                            "id_key",
                                                            "-display",
                                                            ":0",
                                                            "-name",
                                                            "zunpo",
                                                            "-visual",
                                                            "0x21",
                                                            "-nograb",
                                                            "-dograb",
                                                            "-testability",
                                                            "-platformpluginpath",
                                                            "/nowhere",
                                                            "-qmljsdebugger",
                                                            "port:1"}
                                             << Action::Play << 0 << QString();

    // The marker alone is harmless, but whatever follows it is a plain word. The game takes no
    // plain words, so the rows below are all refused, even for --help.
    QTest::newRow("end of options alone") << QStringList{"--"} << Action::Play << 0 << QString();
    QTest::newRow("word after end of options")
        << QStringList{"--", "foo"} << Action::Refuse << 2 << refused("unexpected argument 'foo'");
    QTest::newRow("option after end of options") << QStringList{"--", "--help"} << Action::Refuse
                                                 << 2 << refused("unexpected argument '--help'");
    // Only the first marker has a meaning; the second is already a plain word and is refused as
    // one.
    QTest::newRow("two ends of options")
        << QStringList{"--", "--"} << Action::Refuse << 2 << refused("unexpected argument '--'");
}

void TestCommandLine::decides()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(int, status);
    QFETCH(QString, text);

    const CommandLine line = readCommandLine(arguments);
    QCOMPARE(line.action, action);
    QCOMPARE(line.exitStatus, status);
    // An empty text means that the row does not state one, so the comparison is skipped instead of
    // demanding an empty string.
    if (!text.isEmpty())
        QCOMPARE(line.text, text);
    // Starting the game must leave nothing to print, and this holds for the Play rows although
    // their text column is empty.
    if (action == Action::Play)
        QVERIFY2(line.text.isEmpty(), qPrintable(line.text));
}

// These rows check that the platform and display remembered from the command line are the ones Qt
// itself would use, since the start-up messages are built from them.
void TestCommandLine::qtValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    // "-" stands for "not given".
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");

    QTest::newRow("none") << QStringList{"-reverse"} << "-"
                          << "-";
    // What follows the colon belongs to the value and is kept whole.
    QTest::newRow("platform") << QStringList{"-platform", "offscreen:configfile=a.json"}
                              << "offscreen:configfile=a.json"
                              << "-";
    QTest::newRow("display with two dashes") << QStringList{"--display", ":5.0"} << "-"
                                             << ":5.0";
    // Given but empty is different from not given: the expected value is an empty string, not the
    // dash. cannotServeLine() relies on that case too.
    QTest::newRow("an empty display is given") << QStringList{"-display", ""} << "-"
                                               << "";
    // Each option is given twice, and the later value replaces the earlier one.
    QTest::newRow("the last one counts") << QStringList{"-platform", "xcb",       "-display", ":1",
                                                        "-platform", "offscreen", "-display", ":2"}
                                         << "offscreen"
                                         << ":2";
    // The words pair off as -title with "-platform" and -display with "-platform". Both times the
    // name is a value, so no platform was chosen and the display is literally "-platform".
    QTest::newRow("a value is no option")
        << QStringList{"-title", "-platform", "-display", "-platform"} << "-"
        << "-platform";
}

void TestCommandLine::qtValues()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, display);

    const CommandLine line = readCommandLine(arguments);
    QCOMPARE(line.action, Action::Play);
    // An unset optional becomes the dash of the table, while an empty value stays empty, so the
    // two cannot be confused.
    QCOMPARE(line.platform.value_or(QStringLiteral("-")), platform);
    QCOMPARE(line.display.value_or(QStringLiteral("-")), display);
}

// Control characters are shown in escaped form, so an argument can neither break the line nor send
// codes to the terminal: newline and tab get their short names, others two hexadecimal digits, as
// \x0d for a carriage return (13) and \x1b for escape (27).
void TestCommandLine::refusalStaysOneShortLine_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("shown");

    QTest::newRow("newline") << QStringLiteral("a\nb") << QStringLiteral("'a\\nb'");
    QTest::newRow("tab and escape")
        << QStringLiteral("--x\t\x1b[31m") << QStringLiteral("'--x\\t\\x1b[31m'");
    QTest::newRow("carriage return") << QStringLiteral("-\r") << QStringLiteral("'-\\x0d'");
    // A long argument is cut after 80 characters and marked with three dots inside the quotes. The
    // whole line then has 134 characters with its newline, below the limit of 160 checked below.
    QTest::newRow("huge") << QString(100000, u'y') << QString(u'\'' + QString(80, u'y') + "...'");
}

void TestCommandLine::refusalStaysOneShortLine()
{
    QFETCH(QString, argument);
    QFETCH(QString, shown);

    const CommandLine line = readCommandLine(QStringList{argument});
    QCOMPARE(line.action, Action::Refuse);
    QVERIFY2(line.text.contains(shown), qPrintable(line.text));
    // One newline in all, together with the check that the text ends in one, means that none is
    // left inside the message.
    QCOMPARE(line.text.count(u'\n'), 1);
    QVERIFY(line.text.endsWith(u'\n'));
    QVERIFY2(line.text.size() < 160, qPrintable(line.text));
}

void TestCommandLine::versionNamesTheBuild()
{
    const CommandLine line = readCommandLine(QStringList{"--version"});
    QCOMPARE(line.text, QStringLiteral("zunpo %1\n").arg(QLatin1String(identity::version)));
    // The comparison above would pass with any version string, even an empty one. The pattern also
    // requires three numbers separated by dots.
    QVERIFY2(QRegularExpression(QStringLiteral("^zunpo \\d+\\.\\d+\\.\\d+\\n$"))
                 .match(line.text)
                 .hasMatch(),
             qPrintable(line.text));
}

void TestCommandLine::helpTellsTheOptionsAndTheScoreFile()
{
    const QString help = helpText();
    QVERIFY(help.startsWith(QLatin1String("Usage: zunpo ")));
    // Only the presence of each piece is checked, so the help may be reworded freely as long as it
    // still names these options, both places of the score file and its section. A failure prints
    // the missing piece.
    for (const char* needed :
         {"--help", "--version", "-platform", "-display", "~/.config/zunpo/zunpo.conf",
          "$XDG_CONFIG_HOME/zunpo/zunpo.conf", "[setting]", "https://"})
        QVERIFY2(help.contains(QLatin1String(needed)), needed);
    // Keeps the help within a terminal 80 columns wide. The final newline leaves an empty last
    // row, which passes.
    for (const QString& row : help.split(u'\n'))
        QVERIFY2(row.size() <= 80, qPrintable(row));
    QVERIFY(help.endsWith(u'\n'));
}

void TestCommandLine::platformsQtTries_data()
{
    QTest::addColumn<QString>("option"); // "-" when not given
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("session");
    QTest::addColumn<bool>("waylandDisplay");
    QTest::addColumn<QString>("tried");

    QTest::newRow("nothing chosen") << "-"
                                    << ""
                                    << "" << false << "xcb";
    QTest::newRow("X session") << "-"
                               << ""
                               << "x11" << false << "xcb";
    QTest::newRow("Wayland session") << "-"
                                     << ""
                                     << "wayland" << false << "wayland;xcb";
    QTest::newRow("a Wayland display") << "-"
                                       << ""
                                       << "" << true << "wayland;xcb";
    QTest::newRow("variable") << "-"
                              << "offscreen:configfile=a.json"
                              << "wayland" << true << "offscreen:configfile=a.json";
    QTest::newRow("a list") << "-"
                            << "wayland;xcb"
                            << "" << false << "wayland;xcb";
    QTest::newRow("option over variable") << "bogus"
                                          << "xcb"
                                          << "wayland" << false << "bogus";
    QTest::newRow("an empty option still counts") << ""
                                                  << "xcb"
                                                  << "" << false << "";
    QTest::newRow("an empty variable does not") << "-"
                                                << ""
                                                << "" << false << "xcb";
    QTest::newRow("blanks are a platform's name") << "-"
                                                  << " "
                                                  << "wayland" << false << " ";
    QTest::newRow("a session named otherwise") << "-"
                                               << ""
                                               << "Wayland" << false << "xcb";
    QTest::newRow("an X session with a Wayland display") << "-"
                                                         << ""
                                                         << "x11" << true << "wayland;xcb";
}

void TestCommandLine::platformsQtTries()
{
    QFETCH(QString, option);
    QFETCH(QString, variable);
    QFETCH(QString, session);
    QFETCH(bool, waylandDisplay);
    QFETCH(QString, tried);

    const std::optional<QString> given =
        option == QLatin1String("-") ? std::nullopt : std::optional<QString>(option);
    // The X display is ":0" in all rows, so a difference in the result comes from the option, the
    // variable or the Wayland signs.
    QCOMPARE(platformsTried(given, PlatformChoice{variable, session, waylandDisplay, ":0"}), tried);
}

void TestCommandLine::cannotServeLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("display");
    QTest::addColumn<StartFault>("fault");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("line");
    const StartFault refused = StartFault::Refused;
    const StartFault noAnswer = StartFault::NoAnswer;

    const QString needs = QStringLiteral(" (the game needs a graphical display; ");
    QTest::newRow("no DISPLAY")
        << QStringList{} << ""
        << ""
        << "" << refused << ""
        << "zunpo: no display to open: DISPLAY is not set (the game needs a graphical display)\n";
    QTest::newRow("refused, with the server's reason")
        << QStringList{} << ""
        << ""
        << ":7" << refused << "Authorization required"
        << "zunpo: cannot open the display ':7': Authorization required" + needs + "set DISPLAY)\n";
    QTest::newRow("-display never answers, an empty DISPLAY")
        << QStringList{"-display", "127.0.0.1:9"} << ""
        << ""
        << "" << noAnswer << ""
        << "zunpo: the display '127.0.0.1:9' did not answer within 5 s" + needs +
               "check -display)\n";
    QTest::newRow("an empty -display leaves it to DISPLAY")
        << QStringList{"-display", ""} << ""
        << ""
        << ":7" << refused << ""
        << "zunpo: cannot open the display ':7'" + needs + "set DISPLAY)\n";
    QTest::newRow("Wayland, then a silent X")
        << QStringList{} << ""
        << "wayland"
        << "127.0.0.1:9" << noAnswer << "ignored"
        << "zunpo: the window system did not answer within 5 s: tried 'wayland;xcb' on the "
           "display '127.0.0.1:9'" +
               needs + "set DISPLAY or WAYLAND_DISPLAY)\n";
    QTest::newRow("a list, no DISPLAY, no reason from one of them")
        << QStringList{} << "wayland;xcb"
        << ""
        << "" << refused << "ignored"
        << "zunpo: no window system would start: tried 'wayland;xcb', DISPLAY not set" + needs +
               "check QT_QPA_PLATFORM)\n";
    QTest::newRow("unknown -platform")
        << QStringList{"-platform", "bogus"} << "xcb"
        << ""
        << ":0" << refused << ""
        << "zunpo: no window system would start: tried 'bogus'" + needs + "check -platform)\n";
    QTest::newRow("hostile names stay on one short line")
        << QStringList{"-platform", "a\nb" + QString(200, u'x')} << ""
        << ""
        << ":0" << refused << "c\rd"
        << "zunpo: no window system would start: tried 'a b" + QString(77, u'x') + "': c d" +
               needs + "check -platform)\n";
    QTest::newRow("no screen at all")
        << QStringList{"-platform", "linuxfb:fb=/dev/null"} << ""
        << ""
        << "" << StartFault::NoScreen << ""
        << "zunpo: the window system has no screen: tried 'linuxfb:fb=/dev/null'" + needs +
               "check -platform)\n";
    QTest::newRow("a compositor, but no Wayland plugin")
        << QStringList{} << ""
        << "wayland"
        << "" << StartFault::NoWaylandPlugin << "wayland-1"
        << "zunpo: the Wayland compositor 'wayland-1' answers, but Qt has no plugin for it: tried "
           "'wayland;xcb', DISPLAY not set" +
               needs + "install qt6-wayland)\n";
}

void TestCommandLine::cannotServeLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(QString, session);
    QFETCH(QString, display);
    QFETCH(StartFault, fault);
    QFETCH(QString, reason);
    QFETCH(QString, line);

    const CommandLine given = readCommandLine(arguments);
    QCOMPARE(given.action, Action::Play);
    const PlatformChoice choice{variable, session, false, display};
    QCOMPARE(startProblem(fault, given, choice, reason), line);
}

void TestCommandLine::screenNumbersQtCanTake_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("fits");

    QTest::newRow("no screen number") << ":0" << true;
    QTest::newRow("screen 0") << ":0.0" << true;
    QTest::newRow("screen 1, which the server refuses itself") << ":0.1" << true;
    QTest::newRow("minus nought is nought") << ":0.-0" << true;
    QTest::newRow("the largest int") << "host:12.2147483647" << true;
    QTest::newRow("no number: libxcb refuses it") << ":0.1x" << true;
    QTest::newRow("a socket's path") << "/tmp/.X11-unix/X0.-1" << true;
    QTest::newRow("negative") << ":0.-1" << false;
    QTest::newRow("the smallest int") << ":3.-2147483648" << false;
    QTest::newRow("past the largest int") << ":0.2147483648" << false;
    QTest::newRow("past any integer") << "unix:0.99999999999999999999" << false;
}

void TestCommandLine::screenNumbersQtCanTake()
{
    QFETCH(QString, display);
    QFETCH(bool, fits);
    QCOMPARE(screenNumberFits(display), fits);
}

// Only absolute paths are kept, as the XDG base directory rules ask. A variable left with no path
// is reported as none rather than as an empty string, so the caller can remove it.
void TestCommandLine::relativeXdgPathsDropped_data()
{
    QTest::addColumn<bool>("list"); // XDG_DATA_DIRS and XDG_CONFIG_DIRS
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("kept"); // "-" for none: the variable goes

    QTest::newRow("absolute") << false << QByteArray("/home/a/.config")
                              << QByteArray("/home/a/.config");
    QTest::newRow("relative") << false << QByteArray("relcfg") << QByteArray("-");
    QTest::newRow("dot") << false << QByteArray("./cache") << QByteArray("-");
    QTest::newRow("empty") << false << QByteArray("") << QByteArray("-");
    // A single folder may have a colon in its name. Read as a list, this value would lose its
    // relative second part and become "/a".
    QTest::newRow("a colon is no list here") << false << QByteArray("/a:b") << QByteArray("/a:b");
    QTest::newRow("list, all absolute") << true << QByteArray("/usr/local/share:/usr/share")
                                        << QByteArray("/usr/local/share:/usr/share");
    // The value splits into "etc", "/etc/xdg", an empty entry, "~/x", "/opt/xdg" and another empty
    // one. Two of them start with a slash and are joined again in their old order; a tilde is not
    // expanded, so that entry is relative.
    QTest::newRow("list, relative entries and empty ones out")
        << true << QByteArray("etc:/etc/xdg::~/x:/opt/xdg:") << QByteArray("/etc/xdg:/opt/xdg");
    QTest::newRow("list, nothing absolute") << true << QByteArray("share:.") << QByteArray("-");
}

void TestCommandLine::relativeXdgPathsDropped()
{
    QFETCH(bool, list);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, kept);

    // The dash stands for no value, which keeps it distinct from an empty result: a function that
    // returned an empty string here would fail the rows that expect the variable to go.
    QCOMPARE(validXdgPaths(value, list).value_or("-"), kept);
}

void TestCommandLine::japaneseBeforeTheApplication()
{
    // --help and the refusals are made before QApplication exists, and read in
    // the player's language all the same; an English locale keeps them English.
    const QString english = readCommandLine(QStringList{"--bogus"}).text;
    loadTranslation(QLocale(QLocale::Japanese, QLocale::Japan));
    const CommandLine refused = readCommandLine(QStringList{"--bogus"});
    const QString help = helpText();
    loadTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(
        refused.text,
        QStringLiteral("zunpo: 知らないオプション '--bogus'（'zunpo --help' を見てください）\n"));
    QCOMPARE(refused.exitStatus, 2);
    QVERIFY(help.startsWith(QStringLiteral("使い方: zunpo [--help | --version]")));
    QVERIFY(help.contains(QStringLiteral("~/.config/zunpo/zunpo.conf")));
    QCOMPARE(readCommandLine(QStringList{"--bogus"}).text, english);
    QCOMPARE(english, QStringLiteral("zunpo: unknown option '--bogus' (try 'zunpo --help')\n"));
}

// Runs without an application object, as the code under test does at start-up: it has to decide
// before Qt connects to a window system.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
