#pragma once

#include "sound.h"

#include <memory>

namespace zunpo {

// The game's real sound: files played through the desktop's sound server,
// the desktop's alert bell for a file that can't be played.
std::unique_ptr<SoundOutput> makeDesktopSound();

} // namespace zunpo
