// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "sound/soundlibs.h"

// system
#include <dlfcn.h>

namespace zunpo::soundlibs {

namespace {

template <class Table, class Fill> const Table* open(const char* library, Fill fill)
{
    // Kept open for the rest of the program: its threads may still run in it.
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    // Each caller passes its own Table type, so each library gets a separate table.
    static Table table;
    if (!fill(handle, table)) {
        dlclose(handle);
        return nullptr;
    }
    return &table;
}

// Expands inside the fill lambdas, so it relies on their parameters being named handle and table;
// the first name not found makes the lambda return false.
#define ZUNPO_SOUND_LOOKUP(name)                                                                   \
    table.name = reinterpret_cast<decltype(table.name)>(dlsym(handle, #name));                     \
    if (!table.name)                                                                               \
        return false;

} // namespace

const Pulse* pulse()
{
    // Initialised once even when threads race here. A null is kept as well, so a library that
    // failed to load isn't tried again.
    static const Pulse* const opened = open<Pulse>("libpulse.so.0", [](void* handle, Pulse& table) {
        ZUNPO_PULSE_FUNCTIONS(ZUNPO_SOUND_LOOKUP)
        return true;
    });
    return opened;
}

const Sndfile* sndfile()
{
    static const Sndfile* const opened =
        open<Sndfile>("libsndfile.so.1", [](void* handle, Sndfile& table) {
            ZUNPO_SNDFILE_FUNCTIONS(ZUNPO_SOUND_LOOKUP)
            return true;
        });
    return opened;
}

const Canberra* canberra()
{
    static const Canberra* const opened =
        open<Canberra>("libcanberra.so.0", [](void* handle, Canberra& table) {
            ZUNPO_CANBERRA_FUNCTIONS(ZUNPO_SOUND_LOOKUP)
            return true;
        });
    return opened;
}

} // namespace zunpo::soundlibs
