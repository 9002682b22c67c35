// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The game's sound seen from both ends.
//
//   zunpo_bench_sound calls SOUND_DIR absent|normal|slow|frozen [SERVER_PID]
// times each playsound call while the sound server is missing, answering,
// answering late (stopped and resumed in turns) or frozen (SIGSTOP) throughout,
// and between the calls, on the same thread, the bare hand-off that playsound
// rests on: a pointer put under a lock and a condition variable woken, which a
// thread of its own waits on, as the sound's worker does.
//
//   zunpo_bench_sound onset SOUND_DIR [TRIALS]
// plays get.wav through the game and, at the same instant, the same sound on a
// raw stream of its own, into the default sink, and records that sink's
// monitor. The game's sound has the same samples left and right; the raw one
// is on the left only: the right channel is the game's alone and the left
// minus the right the raw stream's alone, so both onsets come out of one
// recording, sample-exact against each other.

// Zunpo
#include "bench/benchclock.h"
#include "sound/clipcache.h"
#include "sound/desktopsound.h"
#include "sound/sounds.h"

// Qt
#include <QCoreApplication>

// system
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <pulse/pulseaudio.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zunpo;
using namespace std::chrono_literals;

namespace {

// The hand-off alone: what a playsound that never waits costs at the least.
class HandOff {
public:
    HandOff() : m_taker([this] { take(); }) {}
    ~HandOff()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_taker.join();
    }
    HandOff(const HandOff&) = delete;
    HandOff& operator=(const HandOff&) = delete;

    void give()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_handed = m_item;
        }
        m_wake.notify_one();
    }

private:
    void take()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            m_wake.wait(lock, [this] { return m_stop || m_handed; });
            m_handed.reset();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::shared_ptr<int> m_item = std::make_shared<int>(1);
    std::shared_ptr<int> m_handed;
    std::thread m_taker;
};

// Times one call, and tells whether the thread gave up its core during it: a
// voluntary switch means the call waited for something (a lock, the disk, a
// server); an involuntary one that the machine ran something else meanwhile.
struct Calls {
    std::vector<double> ms, unpreempted;
    int waited = 0, preempted = 0;

    template <typename F> void time(F&& call)
    {
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        const std::int64_t t = bench::nowNs();
        call();
        const double took = static_cast<double>(bench::nowNs() - t) / 1e6;
        getrusage(RUSAGE_THREAD, &after);
        ms.push_back(took);
        const bool pushedOff = after.ru_nivcsw != before.ru_nivcsw;
        waited += after.ru_nvcsw != before.ru_nvcsw ? 1 : 0;
        preempted += pushedOff ? 1 : 0;
        if (!pushedOff)
            unpreempted.push_back(took);
    }

    void print(const std::string& what, const std::string& condition) const
    {
        bench::printSpread((what + "_ms_" + condition).c_str(), ms);
        bench::printSpread((what + "_unpreempted_ms_" + condition).c_str(), unpreempted);
        bench::printValue((what + "_calls_that_waited_" + condition).c_str(), waited);
        bench::printValue((what + "_calls_preempted_" + condition).c_str(), preempted);
    }
};

int measureCalls(const QString& soundDir, const std::string& condition, pid_t server)
{
    if (condition != "absent" && condition != "normal" && server <= 0) {
        std::printf("error no server to stop\n"); // never kill(0, ...): that is the whole group
        return 1;
    }
    HandOff handOff;
    const auto desktop = makeDesktopSound(soundDir);
    Sounds& sounds = *desktop;
    sounds.prepare(); // as START does before any cue but its click
    const Cue cues[] = {Cue::Get, Cue::Click, Cue::Get, Cue::Start};
    if (condition != "absent") {
        // Time to connect and open the stream, as at the game's start.
        for (int i = 0; i < 10; ++i) {
            sounds.playsound(Cue::Click);
            std::this_thread::sleep_for(100ms);
        }
    }
    std::atomic<bool> stopToggling = false;
    std::thread toggler;
    if (condition == "frozen") {
        kill(server, SIGSTOP);
        std::this_thread::sleep_for(100ms);
    } else if (condition == "slow") {
        toggler = std::thread([&] {
            while (!stopToggling) {
                kill(server, SIGSTOP);
                std::this_thread::sleep_for(20ms);
                kill(server, SIGCONT);
                std::this_thread::sleep_for(5ms);
            }
        });
    }
    // The two take turns 5 ms apart, so both meet the same machine.
    Calls calls, bare;
    for (int i = 0; i < 300; ++i) {
        calls.time([&] { sounds.playsound(cues[i % 4]); });
        std::this_thread::sleep_for(5ms);
        bare.time([&] { handOff.give(); });
        std::this_thread::sleep_for(5ms);
    }
    std::vector<double> ending;
    if (condition == "frozen") {
        // The game ends while the server is still frozen: leaving must not wait either.
        const std::int64_t t = bench::nowNs();
        {
            const auto another = makeDesktopSound(soundDir);
            another->playsound(Cue::Get);
        }
        ending.push_back(static_cast<double>(bench::nowNs() - t) / 1e6);
        kill(server, SIGCONT);
    }
    if (toggler.joinable()) {
        stopToggling = true;
        toggler.join();
        kill(server, SIGCONT);
    }
    calls.print("playsound", condition);
    bare.print("handoff", condition);
    if (qEnvironmentVariableIsSet("ZUNPO_BENCH_DETAIL"))
        for (std::size_t i = 0; i < calls.ms.size(); ++i)
            if (calls.ms[i] > 0.5)
                std::fprintf(stderr, "slow call %zu (cue %d): %.3f ms\n", i,
                             static_cast<int>(cues[i % 4]), calls.ms[i]);
    if (!ending.empty())
        bench::printSpread(("open_play_close_ms_" + condition).c_str(), ending);
    return 0;
}

// --- onset ------------------------------------------------------------------

constexpr int Rate = 44100;

struct Recorder {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* record = nullptr;
    std::string sink;
    std::mutex mutex;
    std::vector<float> frames;                                // interleaved left, right
    std::vector<std::pair<std::size_t, std::int64_t>> stamps; // frames so far, when they came
};

void onContext(pa_context*, void* self)
{
    pa_threaded_mainloop_signal(static_cast<Recorder*>(self)->loop, 0);
}

void onServerInfo(pa_context*, const pa_server_info* info, void* self)
{
    auto* r = static_cast<Recorder*>(self);
    if (info && info->default_sink_name)
        r->sink = info->default_sink_name;
    pa_threaded_mainloop_signal(r->loop, 0);
}

void onRead(pa_stream* stream, size_t, void* self)
{
    auto* r = static_cast<Recorder*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 &&
           bytes > 0) {
        const std::int64_t t = bench::nowNs();
        std::lock_guard lock(r->mutex);
        const std::size_t n = bytes / sizeof(float);
        if (data) {
            const auto* f = static_cast<const float*>(data);
            r->frames.insert(r->frames.end(), f, f + n);
        } else {
            r->frames.insert(r->frames.end(), n, 0.0f);
        }
        r->stamps.emplace_back(r->frames.size() / 2, t);
        pa_stream_drop(stream);
    }
}

bool waitReady(Recorder& r, pa_stream* stream)
{
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY)
            return true;
        if (!PA_STREAM_IS_GOOD(state))
            return false;
        pa_threaded_mainloop_wait(r.loop);
    }
}

void onStreamState(pa_stream*, void* self)
{
    pa_threaded_mainloop_signal(static_cast<Recorder*>(self)->loop, 0);
}

int measureOnset(const QString& soundDir, int trials)
{
    Recorder r;
    r.loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_start(r.loop);
    pa_threaded_mainloop_lock(r.loop);
    r.context = pa_context_new(pa_threaded_mainloop_get_api(r.loop), "zunpo-bench");
    pa_context_set_state_callback(r.context, onContext, &r);
    pa_context_connect(r.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    while (pa_context_get_state(r.context) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(r.context))) {
            std::printf("error no sound server\n");
            return 1;
        }
        pa_threaded_mainloop_wait(r.loop);
    }
    pa_operation_unref(pa_context_get_server_info(r.context, onServerInfo, &r));
    while (r.sink.empty())
        pa_threaded_mainloop_wait(r.loop);

    const pa_sample_spec recordSpec{PA_SAMPLE_FLOAT32NE, Rate, 2};
    r.record = pa_stream_new(r.context, "zunpo-bench monitor", &recordSpec, nullptr);
    pa_stream_set_state_callback(r.record, onStreamState, &r);
    pa_stream_set_read_callback(r.record, onRead, &r);
    pa_buffer_attr recordAttr{};
    recordAttr.maxlength = static_cast<uint32_t>(-1);
    recordAttr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(2000, &recordSpec));
    const std::string monitor = r.sink + ".monitor";
    pa_stream_connect_record(r.record, monitor.c_str(), &recordAttr, PA_STREAM_ADJUST_LATENCY);
    if (!waitReady(r, r.record)) {
        std::printf("error cannot record %s\n", monitor.c_str());
        return 1;
    }
    pa_threaded_mainloop_unlock(r.loop);

    const auto desktop = makeDesktopSound(soundDir);
    Sounds& sounds = *desktop;
    sounds.prepare(); // as START does before any cue but its click
    ClipCache cache;
    const ClipPtr clip = cache.load(soundDir + QStringLiteral("/") + cueFileName(Cue::Get));
    if (!clip) {
        std::printf("error no get.wav\n");
        return 1;
    }
    std::vector<qint16> leftOnly(clip->samples().size());
    for (std::size_t i = 0; i + 1 < leftOnly.size(); i += 2) {
        leftOnly[i] = static_cast<qint16>(clip->samples()[i] / 4);
        leftOnly[i + 1] = 0;
    }
    // The raw stream: opened once and left idle, so that writing to it starts it at
    // once; it has no flush, cork or drain of its own, nor a thread to hand over to.
    const pa_sample_spec rawSpec{PA_SAMPLE_S16NE, Rate, 2};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(10000, &rawSpec));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    pa_threaded_mainloop_lock(r.loop);
    pa_stream* raw = pa_stream_new(r.context, "zunpo-bench raw", &rawSpec, nullptr);
    pa_stream_set_state_callback(raw, onStreamState, &r);
    pa_stream_connect_playback(raw, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr);
    if (!waitReady(r, raw)) {
        std::printf("error cannot play a raw stream\n");
        return 1;
    }
    pa_threaded_mainloop_unlock(r.loop);
    auto playRaw = [&] {
        pa_threaded_mainloop_lock(r.loop);
        pa_stream_write(raw, leftOnly.data(), leftOnly.size() * sizeof(qint16), nullptr, 0,
                        PA_SEEK_RELATIVE);
        pa_threaded_mainloop_unlock(r.loop);
    };

    // Let the game's stream connect, as it has long done by a game's first catch.
    for (int i = 0; i < 5; ++i) {
        sounds.playsound(Cue::Click);
        std::this_thread::sleep_for(200ms);
    }

    std::vector<double> lag, gameAbsolute, rawAbsolute;
    int missed = 0;
    for (int trial = 0; trial < trials; ++trial) {
        std::this_thread::sleep_for(300ms);
        std::size_t from;
        {
            std::lock_guard lock(r.mutex);
            from = r.frames.size() / 2;
        }
        const bool gameFirst = trial % 2 == 1;
        const std::int64_t t0 = bench::nowNs();
        if (gameFirst)
            sounds.playsound(Cue::Get);
        playRaw();
        if (!gameFirst)
            sounds.playsound(Cue::Get);
        std::this_thread::sleep_for(600ms);

        std::lock_guard lock(r.mutex);
        const std::size_t to = r.frames.size() / 2;
        auto game = [&](std::size_t i) { return r.frames[2 * i + 1]; };
        auto rawSide = [&](std::size_t i) { return r.frames[2 * i] - r.frames[2 * i + 1]; };
        auto onset = [&](auto signal) -> long {
            float peak = 0;
            for (std::size_t i = from; i < to; ++i)
                peak = std::max(peak, std::abs(signal(i)));
            if (peak < 0.01f)
                return -1;
            for (std::size_t i = from; i < to; ++i)
                if (std::abs(signal(i)) > 0.05f * peak)
                    return static_cast<long>(i);
            return -1;
        };
        auto timeOf = [&](long frame) {
            for (const auto& [count, t] : r.stamps)
                if (count > static_cast<std::size_t>(frame))
                    return static_cast<double>(t) -
                           static_cast<double>(count - static_cast<std::size_t>(frame)) * 1e9 /
                               Rate;
            return 0.0;
        };
        const long g = onset(game), w = onset(rawSide);
        if (g < 0 || w < 0) {
            ++missed;
            continue;
        }
        lag.push_back(static_cast<double>(g - w) * 1000.0 / Rate);
        gameAbsolute.push_back((timeOf(g) - static_cast<double>(t0)) / 1e6);
        rawAbsolute.push_back((timeOf(w) - static_cast<double>(t0)) / 1e6);
    }
    bench::printSpread("onset_game_minus_raw_ms", lag);
    bench::printSpread("onset_game_after_call_ms", gameAbsolute);
    bench::printSpread("onset_raw_after_call_ms", rawAbsolute);
    bench::printValue("onset_trials_missed", missed);

    pa_threaded_mainloop_lock(r.loop);
    pa_stream_disconnect(raw);
    pa_stream_unref(raw);
    pa_stream_disconnect(r.record);
    pa_stream_unref(r.record);
    pa_context_disconnect(r.context);
    pa_context_unref(r.context);
    pa_threaded_mainloop_unlock(r.loop);
    pa_threaded_mainloop_stop(r.loop);
    pa_threaded_mainloop_free(r.loop);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s calls|onset SOUND_DIR ...\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const QString soundDir = QString::fromLocal8Bit(argv[2]);
    if (mode == "calls" && argc >= 4)
        return measureCalls(soundDir, argv[3],
                            argc >= 5 ? static_cast<pid_t>(std::atol(argv[4])) : 0);
    if (mode == "onset")
        return measureOnset(soundDir, argc >= 4 ? std::atoi(argv[3]) : 30);
    return 2;
}
