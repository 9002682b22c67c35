#pragma once

// Zunpo
#include "sound/alertbell.h"
#include "sound/clipcache.h"
#include "sound/filesounds.h"
#include "sound/pcmsink.h"

// system
#include <memory>

namespace zunpo {

// Plays sound files: decoded (once) through the cache and handed to the
// sink; a file that can't be played rings the alert bell instead.
class ClipPlayer : public SoundOutput {
public:
    ClipPlayer(std::unique_ptr<PcmSink> sink, std::unique_ptr<AlertBell> bell);

    void playFile(const QString& path) override;
    void prepareFile(const QString& path) override { m_cache.load(path); }

private:
    ClipCache m_cache;
    std::unique_ptr<PcmSink> m_sink;
    std::unique_ptr<AlertBell> m_bell;
};

} // namespace zunpo
