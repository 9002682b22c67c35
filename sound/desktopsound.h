// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "sound/alertbell.h"
#include "sound/clipcache.h"
#include "sound/pcmsink.h"
#include "sound/sounds.h"

// Qt
#include <QString>

// system
#include <memory>

namespace zunpo {

// The file name of a cue in the program's folder.
QString cueFileName(Cue cue);

// The game's cues played on the desktop: each cue is its file in the program's
// folder, decoded through the cache and handed to the sink; a file that can't be
// played rings the alert bell instead.
class DesktopSound : public Sounds {
public:
    // A missing sink or bell stays silent (tests and benchmarks).
    DesktopSound(QString programDir, std::unique_ptr<PcmSink> sink,
                 std::unique_ptr<AlertBell> bell);

    void playsound(Cue cue) override;
    // Opens the sink and decodes every cue; silent whatever the files hold.
    void prepare() override;
    QString pathOf(Cue cue) const;

private:
    QString m_programDir;
    ClipCache m_cache;
    std::unique_ptr<PcmSink> m_sink;
    std::unique_ptr<AlertBell> m_bell;
};

// The game's real sound, through the desktop's sound server and its alert: the
// files in programDir. Making it opens nothing; the first play or prepare() does.
std::unique_ptr<Sounds> makeDesktopSound(const QString& programDir);

} // namespace zunpo
