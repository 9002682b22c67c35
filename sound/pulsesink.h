// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "sound/pcmsink.h"

// system
#include <chrono>
#include <cstdint>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_operation;

namespace zunpo {

// Sound straight to the desktop's sound server (PulseAudio, or PipeWire
// speaking its protocol) on one stream that stays open for the whole game.
//
// Nothing is opened until open() or the first play, so the game's first frame
// waits for none of it. The stream sits corked while nothing plays: an idle game
// sends nothing and its loop thread sleeps, though a corked stream keeps the
// server a little busy until it suspends the idle sink (desktops do so after a
// few seconds). play() runs on the sound's own worker, never on the GUI thread:
// it takes the loop's lock, which the loop thread holds only while it handles
// what the server sent, and never waits for an answer: with no server the game
// is silent, and a server that freezes or vanishes mid-game cannot stall the
// game. When the server comes back, a later play reconnects.
class PulseSink : public PcmSink {
public:
    PulseSink() = default;
    ~PulseSink() override;
    PulseSink(const PulseSink&) = delete;
    PulseSink& operator=(const PulseSink&) = delete;

    void play(ClipPtr clip) override;
    void open() override;

private:
    // Everything below runs with the loop's lock held.
    void start(ClipPtr clip);
    void recover();
    bool mayTryAgain();
    void connectContext();
    void dropContext();
    void openStream();
    void dropStream();
    bool streamReady() const;

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onFlushed(pa_stream* stream, int success, void* self);
    static void onDrained(pa_stream* stream, int success, void* self);

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    pa_operation* m_drain = nullptr;
    // Counts the sounds started; a drain that ends after a newer sound
    // started must leave the stream playing.
    std::uint64_t m_generation = 0;
    std::uint64_t m_drainGeneration = 0;
    // Flushes the server has not answered yet: a frozen server would
    // otherwise have every play's samples pile up in this process.
    int m_unanswered = 0;
    // The newest sound asked for while too many were unanswered, or while the
    // stream was still being made: it starts as soon as the server catches up
    // or the stream is ready, so the last sound still wins.
    ClipPtr m_pending;
    std::chrono::steady_clock::time_point m_pendingSince;
    std::chrono::steady_clock::time_point m_lastAttempt;
    bool m_opened = false;
};

} // namespace zunpo
