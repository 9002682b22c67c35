#include "app/displaycheck.h"

// Zunpo
#include "app/identity.h"

// Qt
#include <QByteArray>

// system
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace zunpo {

namespace {

// The platform's name without its options ("xcb:nograb" is xcb).
QString platformName(const QString& platform)
{
    return platform.section(u':', 0, 0).trimmed();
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

// Opens the display and keeps it in held; returns whether it opened. A server
// that refuses gives its reason, which libxcb writes on standard error: it is
// caught into reason so that the game still says one line.
bool opens(const QByteArray* display, QString& reason, HeldDisplay& held)
{
    int caught[2] = {-1, -1};
    const int savedError = dup(STDERR_FILENO);
    if (savedError >= 0 && pipe2(caught, O_NONBLOCK | O_CLOEXEC) == 0) {
        dup2(caught[1], STDERR_FILENO);
        close(caught[1]);
    }
    // With no name xcb_connect() reads DISPLAY, as Qt's X platform does.
    xcb_connection_t* connection = xcb_connect(display ? display->constData() : nullptr, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    if (opened)
        held.hold(connection);
    else
        xcb_disconnect(connection);
    if (savedError >= 0) {
        dup2(savedError, STDERR_FILENO);
        close(savedError);
    }
    if (caught[0] >= 0) {
        // The reason is at most 255 bytes, far less than a pipe holds.
        char text[512];
        const ssize_t length = read(caught[0], text, sizeof text);
        if (length > 0)
            reason = oneLine(QString::fromLocal8Bit(text, length));
        close(caught[0]);
    }
    return opened;
}

} // namespace

void HeldDisplay::hold(void* connection)
{
    release();
    m_connection = connection;
}

void HeldDisplay::release()
{
    if (m_connection)
        xcb_disconnect(static_cast<xcb_connection_t*>(m_connection));
    m_connection = nullptr;
}

PlatformChoice PlatformChoice::fromEnvironment()
{
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("XDG_SESSION_TYPE")};
}

bool runsOnXAlone(const std::optional<QString>& platformOption, const PlatformChoice& choice)
{
    // Qt takes -platform over QT_QPA_PLATFORM, and either over its own guess;
    // a list ("wayland;xcb") is tried in turn, so Qt alone knows its outcome.
    QString chosen;
    if (platformOption)
        chosen = *platformOption;
    else if (!choice.qpaPlatform.isEmpty())
        chosen = choice.qpaPlatform;
    else
        return choice.sessionType != QLatin1String("wayland");
    return !chosen.contains(u';') && platformName(chosen) == QLatin1String("xcb");
}

QString displayProblem(const CommandLine& line, HeldDisplay& held)
{
    if (!runsOnXAlone(line.platform, PlatformChoice::fromEnvironment()))
        return {};
    const QByteArray fromOption = line.display ? line.display->toLocal8Bit() : QByteArray();
    QString reason;
    if (opens(line.display ? &fromOption : nullptr, reason, held))
        return {};

    const QString program = QLatin1String(identity::program);
    const QString display = line.display ? *line.display : qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("%1: no display to open: DISPLAY is not set (the game needs a "
                              "graphical display)\n")
            .arg(program);
    return QStringLiteral("%1: cannot open the display '%2'%3 (the game needs a graphical "
                          "display; %4)\n")
        .arg(program, oneLine(display),
             reason.isEmpty() ? QString() : QStringLiteral(": ") + reason,
             line.display ? QStringLiteral("check -display") : QStringLiteral("set DISPLAY"));
}

} // namespace zunpo
