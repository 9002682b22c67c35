// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "app/xdgpaths.h"

// Qt
#include <QList>

// system
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace zunpo {

std::optional<QByteArray> validXdgPaths(const QByteArray& value, bool isList)
{
    QList<QByteArray> kept;
    // A single path is taken whole, since a colon may be part of its name; the list "/a:b::/c"
    // becomes "/a:/c", losing its empty entry too.
    for (const QByteArray& entry : isList ? value.split(':') : QList<QByteArray>{value}) {
        if (entry.startsWith('/'))
            kept << entry;
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(':');
}

void dropRelativeXdgPaths()
{
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
        const char* value = std::getenv(name);
        if (!value)
            continue;
        // The two ..._DIRS variables are lists of folders.
        const std::optional<QByteArray> valid =
            validXdgPaths(value, QByteArrayView(name).endsWith("_DIRS"));
        if (!valid)
            unsetenv(name);
        else if (*valid != value)
            setenv(name, valid->constData(), 1);
    }
}

QByteArray scoreFilePath()
{
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (config.isEmpty()) {
        config = qgetenv("HOME");
        if (const passwd* user = ::getpwuid(::getuid()); config.isEmpty() && user && user->pw_dir)
            config = user->pw_dir;
        while (config.endsWith('/'))
            config.chop(1);
        config += "/.config";
    }
    while (config.size() > 1 && config.endsWith('/'))
        config.chop(1);
    return config + "/zunpo/zunpo.conf";
}

} // namespace zunpo
