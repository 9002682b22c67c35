// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "app/commandline.h"

// Zunpo
#include "kit/identity.h"
#include "rules/translation.h"

// system
#include <algorithm>
#include <iterator>

namespace zunpo {

namespace {

// Qt's own options as QGuiApplication, QApplication and the X platform read
// them, without the leading dash: Qt takes each with one dash or two, and a few
// also as -NAME=VALUE.
struct QtOption {
    const char* name;
    bool takesValue;
    bool takesEquals = false;
};

// An option missing here is refused as unknown. takesValue has to agree with Qt: a wrong false
// would leave the value to be refused as a stray word, a wrong true would swallow the argument
// after it.
constexpr QtOption qtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"reverse", false},
    {"session", true},
    {"testability", false},
    {"qmljsdebugger", true, true},
    {"style", true, true},
    {"stylesheet", true, true},
    {"widgetcount", false},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"nograb", false},
    {"dograb", false},
};

// An argument as the refusal quotes it: on one line, control characters
// written out, and a very long one cut short.
QString quoted(const QString& argument)
{
    constexpr int longest = 80;
    QString shown;
    // The limit counts characters before they are written out, so 80 tabs still show as 160
    // characters.
    for (const QChar c : argument.left(longest)) {
        if (c == u'\n')
            shown += QStringLiteral("\\n");
        else if (c == u'\t')
            shown += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            shown += c;
    }
    if (argument.size() > longest)
        shown += QStringLiteral("...");
    return u'\'' + shown + u'\'';
}

CommandLine refusal(const QString& what)
{
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.exitStatus = 2;
    line.text = translated(QT_TRANSLATE_NOOP("zunpo", "%1: %2 (try '%1 --help')\n"))
                    .arg(QLatin1String(identity::program), what);
    return line;
}

} // namespace

QString helpText()
{
    const QString program = QLatin1String(identity::program);
    return translated(
               QT_TRANSLATE_NOOP(
                   "zunpo",
                   "Usage: %1 [--help | --version] [QT-OPTION]...\n"
                   "\n"
                   "%2, a %3. Nine pieces of sushi rise and sink in\n"
                   "a field of holes; click the raised ones that match the TARGET before\n"
                   "the minute runs out. The three best results are kept in a table.\n"
                   "\n"
                   "Options:\n"
                   "  -h, --help     print this help and exit\n"
                   "      --version  print the name and version and exit\n"
                   "\n"
                   "Qt's own options are passed on to Qt, among them:\n"
                   "  -platform NAME[:OPTIONS]  the window system (xcb, wayland, offscreen)\n"
                   "  -display HOST:N           the X display to open instead of $DISPLAY\n"
                   "  -style NAME, -reverse, -session ID\n"
                   "\n"
                   "The scores are kept in $XDG_CONFIG_HOME/%1/%1.conf (by default\n"
                   "~/.config/%1/%1.conf), section [setting]. The game needs a graphical\n"
                   "display. More in the manual page %1(6); homepage: %4\n"))
        .arg(program, QLatin1String(identity::name), QLatin1String(identity::summary),
             QLatin1String(identity::homepage));
}

CommandLine readCommandLine(const QStringList& arguments)
{
    CommandLine line;
    bool endOfOptions = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // The game takes no file or word, so nothing may follow "--".
        if (endOfOptions || !argument.startsWith(u'-') || argument.size() == 1)
            return refusal(translated(QT_TRANSLATE_NOOP("zunpo", "unexpected argument %1"))
                               .arg(quoted(argument)));
        if (argument == QLatin1String("--")) {
            endOfOptions = true;
            continue;
        }
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            line.action = CommandLine::Action::ShowHelp;
            line.text = helpText();
            return line;
        }
        if (argument == QLatin1String("--version")) {
            line.action = CommandLine::Action::ShowVersion;
            line.text = QStringLiteral("%1 %2\n").arg(QLatin1String(identity::program),
                                                      QLatin1String(identity::version));
            return line;
        }

        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(u'=');
        const QtOption* option =
            std::find_if(std::begin(qtOptions), std::end(qtOptions), [&](const QtOption& qt) {
                return name.left(equals) == QLatin1String(qt.name);
            });
        if (option == std::end(qtOptions) || (equals >= 0 && !option->takesEquals))
            return refusal(
                translated(QT_TRANSLATE_NOOP("zunpo", "unknown option %1")).arg(quoted(argument)));
        if (equals >= 0 || !option->takesValue)
            continue;
        // Qt takes whatever follows as the value, even a word with a dash.
        if (i + 1 == arguments.size())
            return refusal(translated(QT_TRANSLATE_NOOP("zunpo", "option %1 needs a value"))
                               .arg(quoted(argument)));
        const QString& value = arguments.at(++i);
        if (name == QLatin1String("platform"))
            line.platform = value;
        else if (name == QLatin1String("display"))
            line.display = value;
    }
    return line;
}

CommandLine readCommandLine(int argc, const char* const* argv)
{
    QStringList arguments;
    // Starts at 1 to skip the program's name; with no further arguments the list is empty and the
    // action stays Play.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return readCommandLine(arguments);
}

} // namespace zunpo
