// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "sound/soundclip.h"

// Zunpo
#include "sound/soundlibs.h"

// system
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace zunpo {

namespace {

// The bytes as a file of their own in memory, which libsndfile reads as it reads
// any file: nothing that happens to the file on disk during decoding reaches
// here. -1 when no such file can be had.
int memoryFile(const QByteArray& bytes)
{
    const int fd = ::memfd_create("zunpo-cue", MFD_CLOEXEC);
    const char* data = bytes.constData();
    for (qsizetype left = bytes.size(); fd >= 0 && left > 0;) {
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        data += n;
        left -= n;
    }
    if (fd >= 0 && ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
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
    const int fd = sf ? memoryFile(bytes) : -1;
    if (fd < 0)
        return nullptr;
    ClipPtr clip;
    try {
        SF_INFO info{};
        std::unique_ptr<SNDFILE, CloseSndfile> file(sf->sf_open_fd(fd, SFM_READ, &info, SF_FALSE));
        std::vector<float> stereo;
        if (file && info.channels >= 1 && info.samplerate >= 1 && info.frames > 0 &&
            readStereo(file.get(), info, stereo))
            clip = std::make_shared<const SoundClip>(toClipRate(stereo, info.samplerate));
    } catch (const std::bad_alloc&) {
        // A file that claims more than memory holds is one that can't be played.
    }
    ::close(fd);
    return clip;
}

} // namespace zunpo
