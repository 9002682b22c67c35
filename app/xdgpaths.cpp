#include "app/xdgpaths.h"

// Qt
#include <QList>

// system
#include <cstdlib>
#include <cstring>

namespace zunpo {

namespace {

constexpr const char* singlePaths[] = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                       "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};
constexpr const char* pathLists[] = {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};

bool isList(const char* name)
{
    for (const char* list : pathLists) {
        if (std::strcmp(name, list) == 0)
            return true;
    }
    return false;
}

} // namespace

std::optional<QByteArray> validXdgPaths(const char* name, const QByteArray& value)
{
    if (!isList(name))
        return value.startsWith('/') ? std::optional(value) : std::nullopt;
    QList<QByteArray> kept;
    for (const QByteArray& entry : value.split(':')) {
        if (entry.startsWith('/'))
            kept << entry;
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(':');
}

void dropRelativeXdgPaths()
{
    auto check = [](const char* name) {
        const char* value = std::getenv(name);
        if (!value)
            return;
        const QByteArray given(value);
        const std::optional<QByteArray> valid = validXdgPaths(name, given);
        if (!valid)
            unsetenv(name);
        else if (*valid != given)
            setenv(name, valid->constData(), 1);
    };
    for (const char* name : singlePaths)
        check(name);
    for (const char* name : pathLists)
        check(name);
}

} // namespace zunpo
