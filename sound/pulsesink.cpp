// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "sound/pulsesink.h"

// Zunpo
#include "kit/identity.h"
#include "sound/soundlibs.h"

// Qt
#include <QtDebug>

// system
#include <algorithm>
#include <atomic>

namespace zunpo {

namespace {

using namespace std::chrono_literals;

// A storm of plays with no server must not turn into a storm of connects.
constexpr auto kRetryGap = 500ms;
// More plays than this in a row without an answer means the server is not
// listening; later plays stay silent until it answers again.
constexpr int kMaxUnanswered = 8;
// A sound that waited longer than this for the stream to be made is dropped:
// it would no longer go with what the player did.
constexpr auto kMaxWait = 1s;

// Set once the player has been told the game is silent: one line per game,
// however many times the server is missed or sinks are made.
std::atomic<bool> g_toldSilent = false;

const pa_sample_spec kSpec = {
    // The clip's samples are native-endian: S16LE on every machine the game runs on.
    PA_SAMPLE_S16NE,
    SoundClip::kRate,
    SoundClip::kChannels,
};

// libpulse, once open() has found it.
const soundlibs::Pulse& pa()
{
    return *soundlibs::pulse();
}

void release(pa_operation* operation)
{
    if (operation)
        pa().pa_operation_unref(operation);
}

} // namespace

void PulseSink::open()
{
    if (m_opened)
        return;
    m_opened = true;
    if (!soundlibs::pulse())
        return; // no libpulse: the game is silent
    m_loop = pa().pa_threaded_mainloop_new();
    if (!m_loop)
        return;
    if (pa().pa_threaded_mainloop_start(m_loop) < 0) {
        pa().pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        return;
    }
    pa().pa_threaded_mainloop_lock(m_loop);
    // The first attempt: later ones keep their distance from it as from each other.
    m_lastAttempt = std::chrono::steady_clock::now();
    connectContext();
    pa().pa_threaded_mainloop_unlock(m_loop);
}

PulseSink::~PulseSink()
{
    if (m_loop) {
        pa().pa_threaded_mainloop_lock(m_loop);
        // Disconnecting only closes the socket and cancels what is pending, so
        // it cannot wait on a frozen server; after it none of our callbacks run.
        dropStream();
        dropContext();
        pa().pa_threaded_mainloop_unlock(m_loop);
        // The loop thread is then only ever in poll(), which stop() wakes.
        pa().pa_threaded_mainloop_stop(m_loop);
        pa().pa_threaded_mainloop_free(m_loop);
    }
}

void PulseSink::play(ClipPtr clip)
{
    if (!clip || clip->frames() == 0)
        return;
    open();
    if (!m_loop)
        return;
    pa().pa_threaded_mainloop_lock(m_loop);
    if (streamReady()) {
        start(std::move(clip));
    } else {
        recover();
        // Still connecting, or the stream still being made, as for a START pressed
        // right after the window showed: the sound waits for the stream.
        if (m_context && PA_CONTEXT_IS_GOOD(pa().pa_context_get_state(m_context))) {
            m_pending = std::move(clip);
            m_pendingSince = std::chrono::steady_clock::now();
        }
    }
    pa().pa_threaded_mainloop_unlock(m_loop);
}

bool PulseSink::streamReady() const
{
    return m_context && pa().pa_context_get_state(m_context) == PA_CONTEXT_READY && m_stream &&
           pa().pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

void PulseSink::start(ClipPtr clip)
{
    if (m_unanswered >= kMaxUnanswered) {
        m_pending = std::move(clip);
        return;
    }
    ++m_generation;
    if (m_drain) {
        pa().pa_operation_cancel(m_drain);
        pa().pa_operation_unref(m_drain);
        m_drain = nullptr;
    }
    // Flush first: the server drops what is left of the last sound, then
    // takes the new one, in the order the requests were sent.
    if (pa_operation* flush = pa().pa_stream_flush(m_stream, &PulseSink::onFlushed, this)) {
        ++m_unanswered;
        pa().pa_operation_unref(flush);
    }
    // No free callback: libpulse copies the samples, so the server may take
    // its time with them whatever becomes of the clip.
    if (pa().pa_stream_write(m_stream, clip->samples().data(), clip->bytes(), nullptr, 0,
                             PA_SEEK_RELATIVE) < 0)
        return;
    release(pa().pa_stream_cork(m_stream, 0, nullptr, nullptr));
    m_drain = pa().pa_stream_drain(m_stream, &PulseSink::onDrained, this);
    m_drainGeneration = m_generation;
}

void PulseSink::recover()
{
    const pa_context_state_t state =
        m_context ? pa().pa_context_get_state(m_context) : PA_CONTEXT_UNCONNECTED;
    if (!PA_CONTEXT_IS_GOOD(state)) {
        if (mayTryAgain())
            connectContext();
        return;
    }
    // Connected, but the stream failed (its device went away, say).
    if (state == PA_CONTEXT_READY &&
        (!m_stream || !PA_STREAM_IS_GOOD(pa().pa_stream_get_state(m_stream)))) {
        if (mayTryAgain())
            openStream();
    }
    // Otherwise still connecting, or stuck with a frozen server: silence.
}

bool PulseSink::mayTryAgain()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastAttempt < kRetryGap)
        return false;
    m_lastAttempt = now;
    return true;
}

void PulseSink::connectContext()
{
    dropStream();
    dropContext();
    pa_proplist* props = pa().pa_proplist_new();
    // The desktop entry's icon, so mixers show the game's shrimp beside its sounds.
    pa().pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, identity::appId);
    m_context = pa().pa_context_new_with_proplist(pa().pa_threaded_mainloop_get_api(m_loop),
                                                  "Zunpo", props);
    pa().pa_proplist_free(props);
    if (!m_context)
        return;
    pa().pa_context_set_state_callback(m_context, &PulseSink::onContextState, this);
    // Non-blocking: the answer comes to onContextState on the loop thread.
    // A failure here has already set the context FAILED; a later play retries.
    pa().pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
}

void PulseSink::dropContext()
{
    if (!m_context)
        return;
    pa().pa_context_set_state_callback(m_context, nullptr, nullptr);
    if (PA_CONTEXT_IS_GOOD(pa().pa_context_get_state(m_context)))
        pa().pa_context_disconnect(m_context);
    pa().pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseSink::openStream()
{
    // A sound waiting for this stream keeps waiting.
    ClipPtr waiting = std::move(m_pending);
    dropStream();
    m_pending = std::move(waiting);
    pa_proplist* props = pa().pa_proplist_new();
    pa().pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    pa().pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, identity::appId);
    // Two channels map to front left and right by default.
    m_stream = pa().pa_stream_new_with_proplist(m_context, "Zunpo sounds", &kSpec, nullptr, props);
    pa().pa_proplist_free(props);
    if (!m_stream)
        return;
    pa().pa_stream_set_state_callback(m_stream, &PulseSink::onStreamState, this);

    // A short target latency so a cue sounds when the player acts; the
    // rest is left to the server.
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(pa().pa_usec_to_bytes(10 * PA_USEC_PER_MSEC, &kSpec));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    if (pa().pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        pa().pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
}

void PulseSink::dropStream()
{
    if (m_drain) {
        pa().pa_operation_cancel(m_drain);
        pa().pa_operation_unref(m_drain);
        m_drain = nullptr;
    }
    m_unanswered = 0;
    m_pending.reset();
    if (!m_stream)
        return;
    pa().pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa().pa_stream_get_state(m_stream)))
        pa().pa_stream_disconnect(m_stream);
    pa().pa_stream_unref(m_stream);
    m_stream = nullptr;
}

void PulseSink::onContextState(pa_context* context, void* self)
{
    auto* sink = static_cast<PulseSink*>(self);
    if (context != sink->m_context)
        return;
    switch (pa().pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        sink->openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        sink->dropStream();
        if (!g_toldSilent.exchange(true)) {
            qInfo("zunpo: sound server unavailable (%s); the game stays silent until it answers",
                  pa().pa_strerror(pa().pa_context_errno(context)));
        }
        break;
    default:
        break;
    }
}

void PulseSink::onStreamState(pa_stream* stream, void* self)
{
    auto* sink = static_cast<PulseSink*>(self);
    if (stream != sink->m_stream || pa().pa_stream_get_state(stream) != PA_STREAM_READY ||
        !sink->m_pending)
        return;
    ClipPtr clip = std::move(sink->m_pending);
    if (std::chrono::steady_clock::now() - sink->m_pendingSince < kMaxWait)
        sink->start(std::move(clip));
}

void PulseSink::onFlushed(pa_stream* stream, int, void* self)
{
    auto* sink = static_cast<PulseSink*>(self);
    if (stream != sink->m_stream)
        return;
    sink->m_unanswered = std::max(0, sink->m_unanswered - 1);
    if (sink->m_pending && sink->streamReady())
        sink->start(std::move(sink->m_pending));
}

void PulseSink::onDrained(pa_stream* stream, int, void* self)
{
    auto* sink = static_cast<PulseSink*>(self);
    if (stream != sink->m_stream)
        return;
    release(sink->m_drain);
    sink->m_drain = nullptr;
    // The stream goes quiet only if this drain belongs to the newest sound.
    if (sink->m_drainGeneration == sink->m_generation)
        release(pa().pa_stream_cork(stream, 1, nullptr, nullptr));
}

} // namespace zunpo
