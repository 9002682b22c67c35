/*
 * Loads a path through the cache, then uses one of two owned outputs, either of which may be null.
 */
#include "sound/clipplayer.h"

// system
#include <utility>

namespace zunpo {

ClipPlayer::ClipPlayer(std::unique_ptr<PcmSink> sink, std::unique_ptr<AlertBell> bell)
    : m_sink(std::move(sink)), m_bell(std::move(bell))
{
}

void ClipPlayer::playFile(const QString& path)
{
    if (ClipPtr clip = m_cache.load(path)) {
        // Without a sink, a playable clip is dropped silently; the bell does not ring.
        if (m_sink)
            m_sink->play(std::move(clip));
    } else if (m_bell) {
        m_bell->ring();
    }
}

} // namespace zunpo
