// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "sound/soundclip.h"

// Qt
#include <QDateTime>
#include <QHash>
#include <QString>

namespace zunpo {

// Decoded sounds by path. A replayed cue costs one look at the file's size
// and modification time; a file changed on disk is decoded afresh. A file
// that can't be played is remembered too, so it is not read again either.
// Used from one thread (the GUI's).
class ClipCache {
public:
    // Larger files are not read at all: no game cue comes near this.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    // Null when the file is missing, not a plain file, too large, or not
    // a playable sound.
    ClipPtr load(const QString& path);

private:
    struct Entry {
        qint64 size = -1;
        QDateTime modified;
        ClipPtr clip;
    };

    static ClipPtr readAndDecode(const QString& path);

    QHash<QString, Entry> m_entries;
};

} // namespace zunpo
