// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QByteArray>
#include <QtGlobal>

// system
#include <memory>
#include <utility>
#include <vector>

namespace zunpo {

// A sound ready for the speakers: interleaved left/right signed 16-bit
// samples at 44100 frames a second, whatever the file it came from.
// It never changes once made, so one clip can be played again and again
// while the cache and the sink both hold it.
class SoundClip {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    // The longest sound accepted. The sound server queues at most 4 MB of
    // a stream (about 23 s of this format), and the sink hands over a
    // whole clip at once; the game's cues last a second or two.
    static constexpr int kMaxSeconds = 20;

    explicit SoundClip(std::vector<qint16> samples) : m_samples(std::move(samples)) {}

    const std::vector<qint16>& samples() const { return m_samples; }
    qsizetype frames() const { return static_cast<qsizetype>(m_samples.size()) / kChannels; }
    std::size_t bytes() const { return m_samples.size() * sizeof(qint16); }

private:
    std::vector<qint16> m_samples;
};

using ClipPtr = std::shared_ptr<const SoundClip>;

// Decodes a whole sound file held in memory (any format libsndfile reads).
// Null when the bytes are not a sound, hold no frames, or last longer
// than kMaxSeconds. Never throws.
ClipPtr decodeClip(const QByteArray& bytes);

} // namespace zunpo
