// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "sound/soundclip.h"

// Zunpo
#include "sound/soundlibs.h"

// system
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace zunpo {

namespace {

// The file's bytes as libsndfile sees them: a read-only file in memory, so
// nothing that happens to the file on disk during decoding can reach here.
struct MemoryFile {
    const QByteArray& bytes;
    sf_count_t position = 0;

    sf_count_t size() const { return static_cast<sf_count_t>(bytes.size()); }
};

sf_count_t memoryLength(void* file)
{
    return static_cast<MemoryFile*>(file)->size();
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* file)
{
    auto* f = static_cast<MemoryFile*>(file);
    sf_count_t base = 0;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = f->position;
        break;
    case SEEK_END:
        base = f->size();
        break;
    default:
        return -1;
    }
    const sf_count_t target = base + offset;
    if (target < 0)
        return -1;
    // Past the end is allowed, as with a real file: reads there find nothing.
    f->position = target;
    return target;
}

sf_count_t memoryRead(void* destination, sf_count_t count, void* file)
{
    auto* f = static_cast<MemoryFile*>(file);
    if (count <= 0 || f->position >= f->size())
        return 0;
    const sf_count_t n = std::min(count, f->size() - f->position);
    std::memcpy(destination, f->bytes.constData() + f->position, static_cast<std::size_t>(n));
    f->position += n;
    return n;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t memoryTell(void* file)
{
    return static_cast<MemoryFile*>(file)->position;
}

struct CloseSndfile {
    void operator()(SNDFILE* file) const { soundlibs::sndfile()->sf_close(file); }
};

// Reads every frame, keeping the first two channels as left and right
// (a mono file plays the same on both). False past the length limit or
// when there is no frame at all.
bool readStereo(SNDFILE* file, const SF_INFO& info, std::vector<float>& stereo)
{
    const sf_count_t limit = static_cast<sf_count_t>(info.samplerate) * SoundClip::kMaxSeconds;
    constexpr sf_count_t chunk = 4096;
    std::vector<float> buffer(static_cast<std::size_t>(chunk * info.channels));
    sf_count_t total = 0;
    for (;;) {
        const sf_count_t got = soundlibs::sndfile()->sf_readf_float(file, buffer.data(), chunk);
        if (got <= 0)
            break;
        total += got;
        if (total > limit)
            return false;
        for (sf_count_t i = 0; i < got; ++i) {
            const float* frame = buffer.data() + i * info.channels;
            stereo.push_back(frame[0]);
            stereo.push_back(info.channels > 1 ? frame[1] : frame[0]);
        }
    }
    return total > 0;
}

qint16 toSample(float value)
{
    // A float file may hold values past full scale, or even NaN.
    if (!std::isfinite(value))
        return 0;
    return static_cast<qint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

// Straight-line interpolation between neighbouring frames: plenty for
// short game cues, and cheap.
std::vector<qint16> toClipRate(const std::vector<float>& stereo, int rate)
{
    const std::size_t inFrames = stereo.size() / 2;
    if (rate == SoundClip::kRate) {
        std::vector<qint16> out(stereo.size());
        std::transform(stereo.begin(), stereo.end(), out.begin(), toSample);
        return out;
    }
    const double step = static_cast<double>(rate) / SoundClip::kRate;
    const auto outFrames = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::llround(static_cast<double>(inFrames) / step)));
    std::vector<qint16> out(outFrames * 2);
    for (std::size_t j = 0; j < outFrames; ++j) {
        const double position = static_cast<double>(j) * step;
        const std::size_t i = std::min(static_cast<std::size_t>(position), inFrames - 1);
        const std::size_t next = std::min(i + 1, inFrames - 1);
        const float t = static_cast<float>(position - static_cast<double>(i));
        for (std::size_t c = 0; c < 2; ++c) {
            const float a = stereo[i * 2 + c];
            const float b = stereo[next * 2 + c];
            out[j * 2 + c] = toSample(a + (b - a) * t);
        }
    }
    return out;
}

} // namespace

ClipPtr decodeClip(const QByteArray& bytes)
{
    const soundlibs::Sndfile* sf = soundlibs::sndfile();
    if (!sf)
        return nullptr;
    try {
        MemoryFile memory{bytes};
        SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
        SF_INFO info{};
        std::unique_ptr<SNDFILE, CloseSndfile> file(
            sf->sf_open_virtual(&io, SFM_READ, &info, &memory));
        if (!file || info.channels < 1 || info.samplerate < 1 || info.frames <= 0)
            return nullptr;

        std::vector<float> stereo;
        if (!readStereo(file.get(), info, stereo))
            return nullptr;
        return std::make_shared<const SoundClip>(toClipRate(stereo, info.samplerate));
    } catch (const std::bad_alloc&) {
        // A file that claims more than memory holds is one that can't be played.
        return nullptr;
    }
}

} // namespace zunpo
