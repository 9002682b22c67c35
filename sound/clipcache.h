// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "sound/soundclip.h"

// Qt
#include <QHash>
#include <QSet>
#include <QString>

// system
#include <ctime>

namespace zunpo {

// Decoded sounds by path. A replayed cue costs opening the file and one look
// at its size and modification time as opened; a file changed on disk is
// decoded afresh. A file that can't be played is remembered too, so it is not
// read again either. Used from one thread at a time.
class ClipCache {
public:
    // Larger files are not read at all, and said so once on standard error:
    // the game's cues are a few hundred kilobytes, and SoundClip's longest
    // sound comes to 3.5 MB.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // Null when the file is missing, not a plain file, too large, or not
    // a playable sound.
    ClipPtr load(const QString& path);

private:
    struct Entry {
        qint64 size = -1;
        timespec modified{};
        ClipPtr clip;
    };

    void tellTooLarge(const QString& path);

    QHash<QString, Entry> m_entries;
    QSet<QString> m_toldTooLarge;
};

} // namespace zunpo
