#pragma once

// Zunpo
#include "sound/filesounds.h"

// system
#include <memory>

namespace zunpo {

// Sound files played through the desktop's sound server, and the desktop's
// alert for a file that can't be played.
std::unique_ptr<SoundOutput> makeDesktopOutput();

// The game's real sound: its cues are the files in programDir, or beside the
// program when none is given.
std::unique_ptr<Sounds> makeDesktopSound();
std::unique_ptr<Sounds> makeDesktopSound(const QString& programDir);

} // namespace zunpo
