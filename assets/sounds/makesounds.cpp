// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// makesounds OUTDIR: synthesises the game's four sounds and writes them as
// 16-bit mono WAV files at 44100 Hz. Every sample comes from the code below
// (the noise from a fixed seed), so each build writes the same bytes.

// system
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// How loud the game's cues are: the RMS of a sound's loudest 400 ms (or
// all of it, if shorter), in dBFS. The start jingle, the applause and the
// catch chime share one level, so none of them jumps out over the others.
constexpr double kCueLevel = -17.0;
// The click sits below the cues: it answers every press.
constexpr double kClickLevel = -19.5;
// No sound's loudest sample goes above this (about -1.4 dBFS), whatever its level.
constexpr double kCeiling = 0.85;
// The stretch over which a sound's level is measured.
constexpr double kLevelWindow = 0.4;
// Long enough that neither end of a sound pops, short enough not to blur it.
constexpr double kEdgeFade = 0.004;

using Samples = std::vector<double>;

std::size_t framesFor(double seconds)
{
    return static_cast<std::size_t>(seconds * kRate);
}

// A small fixed-seed generator of our own: std::uniform_real_distribution is
// not the same on every standard library, and the files must not change.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : m_state(seed) {}

    // Uniform in [0, 1). SplitMix64: good from the first draw, even for
    // neighbouring seeds, which the clappers' hands are.
    double fraction()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) / 9007199254740992.0;
    }
    double between(double low, double high) { return low + (high - low) * fraction(); }
    double white() { return between(-1.0, 1.0); }

private:
    std::uint64_t m_state;
};

// A band-pass biquad (constant peak gain), after the well-known audio EQ
// cookbook formulas: keeps the part of a noise burst that sounds like palms.
class BandPass {
public:
    BandPass(double centre, double q)
    {
        const double w = kTwoPi * centre / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        m_b0 = alpha / a0;
        m_b2 = -alpha / a0;
        m_a1 = -2.0 * std::cos(w) / a0;
        m_a2 = (1.0 - alpha) / a0;
    }

    double step(double x)
    {
        const double y = m_b0 * x + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_b0 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// A small hall: a few damped feedback echoes smeared by all-pass stages
// (the classic Schroeder layout). It fills the gaps between claps the way
// the room around a real crowd does.
Samples room(const Samples& dry, double feedback, double wet)
{
    Samples out(dry.size(), 0.0);
    for (std::size_t delay : {1116u, 1188u, 1277u, 1356u}) {
        std::vector<double> line(delay, 0.0);
        double damped = 0.0;
        for (std::size_t i = 0; i < dry.size(); ++i) {
            const double echo = line[i % delay];
            damped = 0.6 * echo + 0.4 * damped; // walls swallow the highs first
            line[i % delay] = dry[i] + feedback * damped;
            out[i] += echo / 4.0;
        }
    }
    for (std::size_t delay : {556u, 441u}) {
        std::vector<double> line(delay, 0.0);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double delayed = line[i % delay];
            const double in = out[i] + 0.5 * delayed;
            line[i % delay] = in;
            out[i] = delayed - 0.5 * in;
        }
    }
    for (std::size_t i = 0; i < dry.size(); ++i)
        out[i] = dry[i] + wet * out[i];
    return out;
}

// The RMS of the loudest kLevelWindow of the sound, or of all of it if shorter.
double loudestRms(const Samples& s)
{
    const std::size_t window = std::min(framesFor(kLevelWindow), s.size());
    if (window == 0)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < window; ++i)
        sum += s[i] * s[i];
    double loudest = sum;
    for (std::size_t i = window; i < s.size(); ++i) {
        sum += s[i] * s[i] - s[i - window] * s[i - window];
        loudest = std::max(loudest, sum);
    }
    return std::sqrt(std::max(0.0, loudest) / static_cast<double>(window));
}

struct Finish {
    double fadeIn = kEdgeFade;
    double fadeOut = kEdgeFade;
    double level = kCueLevel; // dBFS, as loudestRms measures it
};

// Fades both ends so nothing pops, then scales the sound to the wanted
// level; a sound too peaky for that level stops at the ceiling instead.
void finish(Samples& s, Finish how = {})
{
    const std::size_t in = std::min(framesFor(how.fadeIn), s.size() / 2);
    for (std::size_t i = 0; i < in; ++i)
        s[i] *= static_cast<double>(i) / static_cast<double>(in);
    const std::size_t out = std::min(framesFor(how.fadeOut), s.size() / 2);
    for (std::size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);

    double peak = 0.0;
    for (double v : s)
        peak = std::max(peak, std::abs(v));
    const double rms = loudestRms(s);
    if (peak <= 0.0 || rms <= 0.0)
        return;
    const double gain = std::min(std::pow(10.0, how.level / 20.0) / rms, kCeiling / peak);
    for (double& v : s)
        v *= gain;
}

// An attack-then-exponential-decay envelope, the shape of every struck sound here.
double strike(double t, double attack, double decay)
{
    if (t < 0.0)
        return 0.0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A UI click: a very short tick of a bright tone over a breath of noise.
Samples click()
{
    Samples s(framesFor(0.032));
    Noise noise(0xC11C);
    BandPass air(3500.0, 1.2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double tick = std::sin(kTwoPi * 1900.0 * t) * strike(t, 0.0008, 0.0045);
        const double body = 0.5 * std::sin(kTwoPi * 760.0 * t) * strike(t, 0.0008, 0.007);
        const double hiss = 0.6 * air.step(noise.white()) * strike(t, 0.0004, 0.003);
        s[i] = tick + body + hiss;
    }
    // The tick is the first millisecond: a longer fade-in would swallow it.
    finish(s, {.fadeIn = 0.0005, .fadeOut = 0.008, .level = kClickLevel});
    return s;
}

// Applause: a crowd of people, each clapping at their own pace with their own
// hands (pitch, sharpness, loudness), the crowd swelling in and dying away.
Samples claps()
{
    constexpr double length = 2.0;
    constexpr int people = 48;
    Samples s(framesFor(length));
    Noise chance(0xA991A05E);

    for (int p = 0; p < people; ++p) {
        BandPass hands(chance.between(1000.0, 2500.0), chance.between(1.2, 2.5));
        const double decay = chance.between(0.010, 0.020) / 3.0;
        const double loudness = chance.between(0.4, 1.0);
        const double pace = chance.between(0.16, 0.26);         // seconds between claps
        const double start = chance.between(0.0, 0.35);         // some join late
        const double stop = length - chance.between(0.05, 0.5); // some stop early
        Noise burst(0x5EED0000u + static_cast<std::uint64_t>(p));

        for (double at = start; at < stop; at += pace * chance.between(0.85, 1.15)) {
            const double gain = loudness * chance.between(0.5, 1.0);
            const std::size_t first = framesFor(at);
            const std::size_t count = framesFor(0.05);
            for (std::size_t k = 0; k < count && first + k < s.size(); ++k) {
                const double t = static_cast<double>(k) / kRate;
                s[first + k] += gain * hands.step(burst.white()) * strike(t, 0.0007, decay);
            }
        }
    }

    // The crowd: a swell over the first half second, a fade over the last 0.7 s.
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double in = std::min(1.0, t / 0.5);
        const double out = std::clamp((length - t) / 0.7, 0.0, 1.0);
        s[i] *= std::sin(in * std::numbers::pi / 2) * std::sin(out * std::numbers::pi / 2);
    }
    s = room(s, 0.55, 0.6);
    finish(s, {.fadeOut = 0.02});
    return s;
}

// A rise or fall that leaves and meets silence smoothly, so a note's edges
// do not click: 0 at x = 0, 1 at x = 1.
double smoothStep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

// The jingle's voice: a warm tone of four harmonics, bright as a note
// begins, its upper partials then settling (the higher, the sooner) to a
// soft remainder, so even the held note keeps some body without buzzing.
double chime(double phase, double t)
{
    struct Partial {
        int harmonic;
        double level, decay;
    };
    static constexpr Partial partials[] = {
        {1, 1.0, 0.0},
        {2, 0.30, 0.10},
        {3, 0.20, 0.06},
        {4, 0.08, 0.035},
    };
    constexpr double remainder = 0.3;
    double v = 0.0;
    for (const Partial& p : partials) {
        const double fall =
            p.decay > 0.0 ? remainder + (1.0 - remainder) * std::exp(-t / p.decay) : 1.0;
        v += p.level * fall * std::sin(phase * p.harmonic);
    }
    return v;
}

// The start jingle: a rising arpeggio C5-E5-G5 that lands on a held C6.
Samples start()
{
    constexpr double length = 1.0;
    struct Note {
        double pitch, at, length;
    };
    const Note notes[] = {
        {523.25, 0.00, 0.11},
        {659.25, 0.11, 0.11},
        {783.99, 0.22, 0.11},
        {1046.50, 0.33, 0.62},
    };
    Samples s(framesFor(length));
    for (const Note& n : notes) {
        const bool held = n.length > 0.3;
        const std::size_t first = framesFor(n.at);
        double phase = 0.0;
        for (std::size_t k = 0; first + k < s.size(); ++k) {
            const double t = static_cast<double>(k) / kRate;
            if (t > n.length)
                break;
            // Each note swells in over 10 ms and dies away to silence before
            // the next begins; the short ones fade a little as they sound,
            // the held one settles and leans on a gentle vibrato.
            const double attack = smoothStep(t / 0.010);
            const double release = smoothStep((n.length - t) / (held ? 0.25 : 0.025));
            const double body = held ? 0.8 + 0.2 * std::exp(-t / 0.08) : std::exp(-t / 0.25);
            const double vibrato =
                held ? 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.2) : 0.0;
            s[first + k] += chime(phase, t) * attack * release * body;
            phase += kTwoPi * n.pitch * (1.0 + vibrato) / kRate;
        }
    }
    finish(s);
    return s;
}

// A struck bell: partials at the inharmonic ratios of a small metal bar, the
// higher ones dying faster, which is what makes it ring rather than beep.
double bell(double pitch, double t)
{
    struct Partial {
        double ratio, level, decay;
    };
    static constexpr Partial partials[] = {
        {1.0, 1.0, 0.070},
        {2.76, 0.40, 0.035},
        {5.40, 0.15, 0.018},
        {8.93, 0.05, 0.010},
    };
    double v = 0.0;
    for (const Partial& p : partials)
        v += p.level * std::sin(kTwoPi * pitch * p.ratio * t) * strike(t, 0.001, p.decay);
    return v;
}

// The catch chime: two quick high bell notes, the second a fourth above.
Samples get()
{
    Samples s(framesFor(0.32));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        s[i] = bell(1567.98, t) + 0.9 * bell(2093.0, t - 0.075);
    }
    finish(s, {.fadeOut = 0.03});
    return s;
}

void putLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A canonical 44-byte RIFF/WAVE header followed by the 16-bit samples.
std::string wavBytes(const Samples& s)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    putLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVE";
    out += "fmt ";
    putLittleEndian(out, 16, 4);        // fmt chunk size
    putLittleEndian(out, 1, 2);         // PCM
    putLittleEndian(out, 1, 2);         // mono
    putLittleEndian(out, kRate, 4);     // frames per second
    putLittleEndian(out, kRate * 2, 4); // bytes per second
    putLittleEndian(out, 2, 2);         // bytes per frame
    putLittleEndian(out, 16, 2);        // bits per sample
    out += "data";
    putLittleEndian(out, dataBytes, 4);
    for (double v : s) {
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        putLittleEndian(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(q)) & 0xFFFF, 2);
    }
    return out;
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);

    const struct {
        const char* name;
        std::function<Samples()> make;
    } sounds[] = {
        {"click.wav", click}, {"claps.wav", claps}, {"start.wav", start}, {"get.wav", get}};

    for (const auto& sound : sounds) {
        if (!writeFile(dir / sound.name, wavBytes(sound.make()))) {
            std::fprintf(stderr, "makesounds: cannot write %s\n", (dir / sound.name).c_str());
            return 1;
        }
    }
    return 0;
}
