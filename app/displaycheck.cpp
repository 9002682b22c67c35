// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "app/displaycheck.h"

// Zunpo
#include "kit/identity.h"
#include "scores/storefile.h"

// Qt
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QtGlobal>

// system
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zunpo {

namespace {

// The platform's name without its options ("xcb:nograb" is xcb).
QString platformName(const QString& platform)
{
    return platform.section(u':', 0, 0).trimmed();
}

bool tries(const QString& tried, QLatin1String name)
{
    const QStringList platforms = tried.split(u';');
    return std::any_of(platforms.begin(), platforms.end(),
                       [name](const QString& platform) { return platformName(platform) == name; });
}

// The display X is opened on: -display, unless it is empty, else DISPLAY, as libxcb takes it.
QString displayUsed(const CommandLine& line, const PlatformChoice& choice)
{
    return line.display && !line.display->isEmpty() ? *line.display : choice.display;
}

// Whether Qt has a platform's plugin: its fatal message ends with those it
// has ("Available platform plugins are: eglfs, ..., xcb."), or without that
// part when it has none.
bool qtHasPlugin(const QString& fatal, const QString& name)
{
    const qsizetype at = fatal.indexOf(QLatin1String("Available platform plugins are:"));
    return at >= 0 &&
           fatal.mid(at).split(QRegularExpression(QStringLiteral("[:,.\\s]+"))).contains(name);
}

// Whether a compositor answers there: it is asked for one round trip
// (wl_display.sync, object 1, request 0, with the callback as object 2), and
// gets a second for its reply.
bool compositorAnswers(const QString& name)
{
    QByteArray path = QFile::encodeName(name);
    if (!path.startsWith('/'))
        path = qgetenv("XDG_RUNTIME_DIR") + '/' + path;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const quint32 sync[3] = {1, 12u << 16, 2};
    quint32 reply[2];
    pollfd wait{fd, POLLIN, 0};
    const bool answered =
        fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        write(fd, sync, sizeof sync) == ssize_t(sizeof sync) && poll(&wait, 1, 1000) == 1 &&
        read(fd, reply, sizeof reply) == ssize_t(sizeof reply);
    if (fd >= 0)
        close(fd);
    return answered;
}

// One line of at most 80 characters, whatever the text holds.
QString oneLine(const QString& text)
{
    QString line = text.simplified().left(80);
    for (QChar& c : line) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    }
    return line;
}

// What the watch keeps while the window system starts. Static, since the
// silence watch and Qt's fatal message reach it from wherever they happen.
struct Watch {
    CommandLine line;
    PlatformChoice choice;
    int terminal = STDERR_FILENO; // standard error as it was, while ours goes into the pipe
    int caught = -1;              // the pipe's end we read
    QByteArray noAnswer;

    std::thread silence;
    std::promise<void> started; // set once the window system is up

    std::mutex lock;
    struct Held {
        QtMsgType type;
        QByteArray category;
        QString text;
    };
    std::vector<Held> held;
};

Watch watch;

// Says why the window system cannot serve the game and ends it at once,
// from whichever thread finds out.
[[noreturn]] void endWith(int fd, const QByteArray& line)
{
    storefile::writeAll(fd, line);
    _exit(1);
}

QByteArray drain(int fd)
{
    QByteArray text;
    char part[4096];
    for (ssize_t length; fd >= 0 && (length = read(fd, part, sizeof part)) > 0;)
        text.append(part, length);
    return text;
}

// How often and how long the kernel has run a thread: it stands still while
// the thread waits. Empty where the kernel does not tell.
// Read with plain calls: a QObject made on this thread before QApplication
// would make it Qt's main thread.
QByteArray runCount(const QByteArray& schedstat)
{
    const int fd = open(schedstat.constData(), O_RDONLY | O_CLOEXEC);
    QByteArray count = drain(fd);
    if (fd >= 0)
        close(fd);
    return count;
}

// Runs beside QApplication's construction, in which the main thread either
// works or waits for the window system to answer a request of its own (the
// connection's set-up, a round trip); nothing else wakes it there. So while
// its run count stands still, the server is silent: after startSeconds of
// that the game gives up, however long a start that keeps answering takes.
// Counted in looks, not by the clock, so that a game stopped meanwhile
// (Ctrl+Z) or a machine asleep is not taken for a silent server.
void watchSilence(const QByteArray& schedstat)
{
    constexpr int looksPerSecond = 4;
    QByteArray seen = runCount(schedstat);
    int quiet = 0;
    const std::future<void> started = watch.started.get_future();
    while (started.wait_for(std::chrono::milliseconds(1000 / looksPerSecond)) ==
           std::future_status::timeout) {
        const QByteArray count = runCount(schedstat);
        quiet = count == seen ? quiet + 1 : 0;
        seen = count;
        if (quiet == startSeconds * looksPerSecond)
            endWith(watch.terminal, watch.noAnswer);
    }
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt gives up on every platform it tried; what the platform wrote
        // itself (libxcb's reason for a refusal, say) goes into the line.
        const QString reason = QString::fromLocal8Bit(drain(watch.caught));
        const QString tried = platformsTried(watch.line.platform, watch.choice);
        // The compositor that Qt's Wayland plugin would talk to: WAYLAND_DISPLAY
        // (a name under XDG_RUNTIME_DIR, or a path), wayland-0 when it is empty.
        QString compositor = qEnvironmentVariable("WAYLAND_DISPLAY");
        if (compositor.isEmpty())
            compositor = QStringLiteral("wayland-0");
        endWith(
            watch.terminal,
            (tries(tried, QLatin1String("wayland")) &&
                     !qtHasPlugin(text, QStringLiteral("wayland")) && compositorAnswers(compositor)
                 ? startProblem(StartFault::NoWaylandPlugin, watch.line, watch.choice, compositor)
                 : startProblem(StartFault::Refused, watch.line, watch.choice, reason))
                .toLocal8Bit());
    }
    const std::lock_guard guard(watch.lock);
    watch.held.push_back({type, QByteArray(context.category), text});
}

} // namespace

QString platformsTried(const std::optional<QString>& platformOption, const PlatformChoice& choice)
{
    // As Qt was seen to choose (QT_LOGGING_RULES=qt.qpa.plugin=true names it):
    // the last -platform, even an empty one, then QT_QPA_PLATFORM unless it is
    // empty; else X, after Wayland in a Wayland session or wherever
    // WAYLAND_DISPLAY is set at all.
    if (platformOption)
        return *platformOption;
    if (!choice.qpaPlatform.isEmpty())
        return choice.qpaPlatform;
    if (choice.sessionType == QLatin1String("wayland") || choice.waylandDisplay)
        return QStringLiteral("wayland;xcb");
    return QStringLiteral("xcb");
}

QString startProblem(StartFault fault, const CommandLine& line, const PlatformChoice& choice,
                     const QString& reason)
{
    const QString program = QLatin1String(identity::program);
    const QString tried = platformsTried(line.platform, choice);
    const bool displayGiven = line.display && !line.display->isEmpty();
    const QString display = displayUsed(line, choice);
    const bool xAlone = !tried.contains(u';') && platformName(tried) == QLatin1String("xcb");
    const QString because =
        reason.trimmed().isEmpty() ? QString() : QStringLiteral(": ") + oneLine(reason);

    if (xAlone && display.isEmpty())
        return QStringLiteral("%1: no display to open: DISPLAY is not set (the game needs a "
                              "graphical display)\n")
            .arg(program);
    QString what;
    QString hint;
    if (xAlone) {
        if (fault == StartFault::NoAnswer)
            what = QStringLiteral("the display '%1' did not answer within %2 s")
                       .arg(oneLine(display))
                       .arg(startSeconds);
        else if (fault == StartFault::NoScreen)
            what = QStringLiteral("the display '%1' has no screen").arg(oneLine(display));
        else
            what = QStringLiteral("cannot open the display '%1'%2").arg(oneLine(display), because);
        hint = displayGiven ? QStringLiteral("check -display") : QStringLiteral("set DISPLAY");
    } else {
        QString on;
        if (tries(tried, QLatin1String("xcb")))
            on = display.isEmpty() ? QStringLiteral(", DISPLAY not set")
                                   : QStringLiteral(" on the display '%1'").arg(oneLine(display));
        // A list's reason may come from any of its platforms: left out.
        if (fault == StartFault::NoAnswer)
            what = QStringLiteral("the window system did not answer within %1 s: tried '%2'%3")
                       .arg(startSeconds)
                       .arg(oneLine(tried), on);
        else if (fault == StartFault::NoScreen)
            what =
                QStringLiteral("the window system has no screen: tried '%1'").arg(oneLine(tried));
        else if (fault == StartFault::NoWaylandPlugin)
            what = QStringLiteral("the Wayland compositor '%1' answers, but Qt has no plugin for "
                                  "it: tried '%2'%3")
                       .arg(oneLine(reason), oneLine(tried), on);
        else
            what = QStringLiteral("no window system would start: tried '%1'%2%3")
                       .arg(oneLine(tried), on, tried.contains(u';') ? QString() : because);
        if (fault == StartFault::NoWaylandPlugin)
            hint = QStringLiteral("install qt6-wayland");
        else if (line.platform)
            hint = QStringLiteral("check -platform");
        else if (!choice.qpaPlatform.isEmpty())
            hint = QStringLiteral("check QT_QPA_PLATFORM");
        else
            hint = QStringLiteral("set DISPLAY or WAYLAND_DISPLAY");
    }
    return QStringLiteral("%1: %2 (the game needs a graphical display; %3)\n")
        .arg(program, what, hint);
}

bool screenNumberFits(const QString& display)
{
    // After the display's number: ".SCREEN". libxcb reads any number there,
    // a negative one too, and Qt's screen set-up crashes on one outside an
    // int's positive range; libxcb refuses what is no number by itself.
    const qsizetype colon = display.lastIndexOf(u':');
    const qsizetype dot = display.indexOf(u'.', colon + 1);
    if (colon < 0 || dot < 0)
        return true;
    const QString screen = display.mid(dot + 1);
    const QStringView digits = QStringView(screen).mid(screen.startsWith(u'-') ? 1 : 0);
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return true;
    bool ok = false;
    const int number = screen.toInt(&ok);
    return ok && number >= 0;
}

void watchWindowSystem(const CommandLine& line)
{
    watch.line = line;
    watch.choice = {qEnvironmentVariable("QT_QPA_PLATFORM"),
                    qEnvironmentVariable("XDG_SESSION_TYPE"),
                    qEnvironmentVariableIsSet("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY")};
    watch.noAnswer = startProblem(StartFault::NoAnswer, line, watch.choice).toLocal8Bit();

    if (tries(platformsTried(line.platform, watch.choice), QLatin1String("xcb")) &&
        !screenNumberFits(displayUsed(line, watch.choice)))
        endWith(STDERR_FILENO, startProblem(StartFault::Refused, line, watch.choice,
                                            QStringLiteral("no such screen"))
                                   .toLocal8Bit());

    // Standard error goes into a pipe until the window system is up: libxcb
    // and libwayland write their reasons there themselves, and a failure is
    // to be one line. The pipe never blocks a writer; past its 64 KiB the
    // text is lost.
    int pipeEnds[2] = {-1, -1};
    if (const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3); saved >= 0) {
        if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) == 0) {
            dup2(pipeEnds[1], STDERR_FILENO);
            close(pipeEnds[1]);
            watch.caught = pipeEnds[0];
            watch.terminal = saved;
        } else {
            close(saved);
        }
    }

    qInstallMessageHandler(onMessage);
    watch.silence =
        std::thread(watchSilence, "/proc/self/task/" + QByteArray::number(gettid()) + "/schedstat");
}

void windowSystemStarted()
{
    watch.started.set_value();
    watch.silence.join();
    qInstallMessageHandler(nullptr); // Qt's own again

    const bool screened = !QGuiApplication::screens().isEmpty();
    if (watch.caught >= 0) {
        const QByteArray text = drain(watch.caught);
        dup2(watch.terminal, STDERR_FILENO);
        close(watch.terminal);
        if (screened)
            std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        // The read end stays open: a helper that Qt started meanwhile (a
        // session bus, say) still writes into the pipe, and a closed one
        // would end it with SIGPIPE.
    }
    // What the platform said about a missing screen stays held: the line says it all.
    if (!screened)
        endWith(STDERR_FILENO,
                startProblem(StartFault::NoScreen, watch.line, watch.choice).toLocal8Bit());

    // Qt's own handler is back, so no new message joins these.
    const std::lock_guard guard(watch.lock);
    for (const Watch::Held& message : watch.held) {
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         message.category.isEmpty() ? nullptr
                                                                    : message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace zunpo
