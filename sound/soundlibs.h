// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// system
#include <canberra.h>
#include <pulse/pulseaudio.h>
#include <sndfile.h>

namespace zunpo::soundlibs {

// The desktop's sound libraries, opened once the first frame is up, when the
// game readies its sounds, instead of before the program starts: libpulse
// alone brings libsndfile and seven codec libraries. Linked directly, they put
// the first frame on Xvfb about 5 ms later, and the memory by then at 31.5 MB,
// 1.32 times a bare Qt window's 24.0 MB: more than the 1.3 the game allows itself.
// Each table is looked up once, whichever thread asks first; it is null when
// its library or one of its functions is missing, and the game stays silent.

#define ZUNPO_PULSE_FUNCTIONS(F)                                                                   \
    F(pa_context_connect)                                                                          \
    F(pa_context_disconnect)                                                                       \
    F(pa_context_errno)                                                                            \
    F(pa_context_get_state)                                                                        \
    F(pa_context_new_with_proplist)                                                                \
    F(pa_context_set_state_callback)                                                               \
    F(pa_context_unref)                                                                            \
    F(pa_operation_cancel)                                                                         \
    F(pa_operation_unref)                                                                          \
    F(pa_proplist_free)                                                                            \
    F(pa_proplist_new)                                                                             \
    F(pa_proplist_sets)                                                                            \
    F(pa_stream_connect_playback)                                                                  \
    F(pa_stream_cork)                                                                              \
    F(pa_stream_disconnect)                                                                        \
    F(pa_stream_drain)                                                                             \
    F(pa_stream_flush)                                                                             \
    F(pa_stream_get_state)                                                                         \
    F(pa_stream_new_with_proplist)                                                                 \
    F(pa_stream_set_state_callback)                                                                \
    F(pa_stream_unref)                                                                             \
    F(pa_stream_write)                                                                             \
    F(pa_strerror)                                                                                 \
    F(pa_threaded_mainloop_free)                                                                   \
    F(pa_threaded_mainloop_get_api)                                                                \
    F(pa_threaded_mainloop_lock)                                                                   \
    F(pa_threaded_mainloop_new)                                                                    \
    F(pa_threaded_mainloop_start)                                                                  \
    F(pa_threaded_mainloop_stop)                                                                   \
    F(pa_threaded_mainloop_unlock)                                                                 \
    F(pa_usec_to_bytes)

#define ZUNPO_SNDFILE_FUNCTIONS(F) F(sf_open_fd) F(sf_readf_float) F(sf_close)

#define ZUNPO_CANBERRA_FUNCTIONS(F)                                                                \
    F(ca_context_create) F(ca_context_change_props) F(ca_context_play) F(ca_context_destroy)

#define ZUNPO_SOUND_POINTER(name) decltype(&::name) name = nullptr;

// PulseSink reaches this through its pa() helper, which dereferences without a check; that holds
// because PulseSink::open() gives up before making a loop when the table is null.
struct Pulse {
    ZUNPO_PULSE_FUNCTIONS(ZUNPO_SOUND_POINTER)
};
// decodeClip() checks this table before opening a file, so readStereo() and CloseSndfile, which
// run only with an open file, can use it unchecked.
struct Sndfile {
    ZUNPO_SNDFILE_FUNCTIONS(ZUNPO_SOUND_POINTER)
};
struct Canberra {
    ZUNPO_CANBERRA_FUNCTIONS(ZUNPO_SOUND_POINTER)
};

#undef ZUNPO_SOUND_POINTER

// The first call loads the library on the calling thread, and other threads asking meanwhile wait
// for it. The table returned has static storage: callers don't free it, and may keep the pointer.
const Pulse* pulse();
const Sndfile* sndfile();
const Canberra* canberra();

} // namespace zunpo::soundlibs
