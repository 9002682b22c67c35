/*
 * Builds the player with its sink and bell handed over, leaving the caller one object to own.
 */
#include "desktopsound.h"

#include "alertbell.h"
#include "clipplayer.h"
#include "pulsesink.h"

namespace zunpo {

std::unique_ptr<SoundOutput> makeDesktopSound()
{
    return std::make_unique<ClipPlayer>(std::make_unique<PulseSink>(),
                                        std::make_unique<CanberraBell>());
}

} // namespace zunpo
