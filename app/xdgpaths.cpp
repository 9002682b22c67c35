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
    constexpr struct {
        const char* name;
        bool isList;
    } variables[] = {{"XDG_CONFIG_HOME", false}, {"XDG_CACHE_HOME", false},
                     {"XDG_DATA_HOME", false},   {"XDG_STATE_HOME", false},
                     {"XDG_RUNTIME_DIR", false}, {"XDG_DATA_DIRS", true},
                     {"XDG_CONFIG_DIRS", true}};
    for (const auto& variable : variables) {
        const char* value = std::getenv(variable.name);
        if (!value)
            continue;
        const std::optional<QByteArray> valid = validXdgPaths(value, variable.isList);
        if (!valid)
            unsetenv(variable.name);
        else if (*valid != value)
            setenv(variable.name, valid->constData(), 1);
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
