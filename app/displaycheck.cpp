// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "app/displaycheck.h"

// Zunpo
#include "kit/identity.h"

// Qt
#include <QByteArray>
#include <QtGlobal>

// system
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace zunpo {

namespace {

// The platform's name without its options ("xcb:nograb" is xcb).
QString platformName(const QString& platform)
{
    return platform.section(u':', 0, 0).trimmed();
}

bool triesX(const QString& tried)
{
    for (const QString& platform : tried.split(u';')) {
        if (platformName(platform) == QLatin1String("xcb"))
            return true;
    }
    return false;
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
// alarm and Qt's fatal message reach it from wherever they happen.
struct Watch {
    CommandLine line;
    PlatformChoice choice;
    int terminal = STDERR_FILENO; // standard error as it was, while ours goes into the pipe
    int caught = -1;              // the pipe's end we read
    QByteArray noAnswer;
    QtMessageHandler previous = nullptr;
    struct sigaction previousAlarm {};

    std::mutex lock;
    struct Held {
        QtMsgType type;
        QByteArray category;
        QString text;
    };
    std::vector<Held> held;
};

Watch watch;

// Only calls that a signal handler may make.
void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= size_t(written);
    }
}

QByteArray drain(int fd)
{
    QByteArray text;
    char part[4096];
    for (ssize_t length; fd >= 0 && (length = read(fd, part, sizeof part)) > 0;)
        text.append(part, length);
    return text;
}

void onAlarm(int)
{
    writeAll(watch.terminal, watch.noAnswer.constData(), size_t(watch.noAnswer.size()));
    _exit(1);
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt gives up on every platform it tried; what the platform wrote
        // itself (libxcb's reason for a refusal, say) goes into the line.
        const QString reason = QString::fromLocal8Bit(drain(watch.caught));
        const QByteArray line =
            startProblem(StartFault::Refused, watch.line, watch.choice, reason).toLocal8Bit();
        writeAll(watch.terminal, line.constData(), size_t(line.size()));
        _exit(1);
    }
    const std::lock_guard guard(watch.lock);
    watch.held.push_back({type, QByteArray(context.category), text});
}

} // namespace

PlatformChoice PlatformChoice::fromEnvironment()
{
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("XDG_SESSION_TYPE"),
            !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY")};
}

QString platformsTried(const std::optional<QString>& platformOption, const PlatformChoice& choice)
{
    // Qt takes -platform over QT_QPA_PLATFORM, and either over its own guess.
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
    // An empty -display leaves the choice to DISPLAY, in libxcb as here.
    const bool displayGiven = line.display && !line.display->isEmpty();
    const QString display = displayGiven ? *line.display : choice.display;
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
        what =
            fault == StartFault::NoAnswer
                ? QStringLiteral("the display '%1' did not answer within %2 s")
                      .arg(oneLine(display))
                      .arg(startSeconds)
                : QStringLiteral("cannot open the display '%1'%2").arg(oneLine(display), because);
        hint = displayGiven ? QStringLiteral("check -display") : QStringLiteral("set DISPLAY");
    } else {
        QString on;
        if (triesX(tried))
            on = display.isEmpty() ? QStringLiteral(", DISPLAY not set")
                                   : QStringLiteral(" on the display '%1'").arg(oneLine(display));
        // A list's reason may come from any of its platforms: left out.
        what = fault == StartFault::NoAnswer
                   ? QStringLiteral("the window system did not answer within %1 s: tried '%2'%3")
                         .arg(startSeconds)
                         .arg(oneLine(tried), on)
                   : QStringLiteral("no window system would start: tried '%1'%2%3")
                         .arg(oneLine(tried), on, tried.contains(u';') ? QString() : because);
        if (line.platform)
            hint = QStringLiteral("check -platform");
        else if (!choice.qpaPlatform.isEmpty())
            hint = QStringLiteral("check QT_QPA_PLATFORM");
        else
            hint = QStringLiteral("set DISPLAY or WAYLAND_DISPLAY");
    }
    return QStringLiteral("%1: %2 (the game needs a graphical display; %3)\n")
        .arg(program, what, hint);
}

void watchWindowSystem(const CommandLine& line)
{
    watch.line = line;
    watch.choice = PlatformChoice::fromEnvironment();
    watch.noAnswer = startProblem(StartFault::NoAnswer, line, watch.choice).toLocal8Bit();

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

    watch.previous = qInstallMessageHandler(onMessage);
    struct sigaction onTime {};
    onTime.sa_handler = onAlarm;
    sigemptyset(&onTime.sa_mask);
    onTime.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &onTime, &watch.previousAlarm);
    alarm(startSeconds);
}

void windowSystemStarted()
{
    alarm(0);
    sigaction(SIGALRM, &watch.previousAlarm, nullptr);
    qInstallMessageHandler(watch.previous);

    if (watch.caught >= 0) {
        const QByteArray text = drain(watch.caught);
        dup2(watch.terminal, STDERR_FILENO);
        close(watch.terminal);
        writeAll(STDERR_FILENO, text.constData(), size_t(text.size()));
        // The read end stays open: a helper that Qt started meanwhile (a
        // session bus, say) still writes into the pipe, and a closed one
        // would end it with SIGPIPE.
    }

    std::vector<Watch::Held> held;
    {
        const std::lock_guard guard(watch.lock);
        held.swap(watch.held);
    }
    for (const Watch::Held& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         message.category.isEmpty() ? nullptr
                                                                    : message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace zunpo
