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
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace zunpo {

// The file name of a cue in the program's folder.
QString cueFileName(Cue cue);

// The game's cues played on the desktop: each cue is its file in the program's
// folder, decoded through the cache and handed to the sink; a file that can't be
// played rings the alert bell instead. All of that happens on a worker thread
// of its own, so that no file and no decoding ever holds up the caller; a cue
// asked for while the worker is still busy replaces any other still waiting,
// as it would cut that one off anyway.
class DesktopSound : public Sounds {
public:
    // A missing sink or bell stays silent (tests and benchmarks).
    DesktopSound(QString programDir, std::unique_ptr<PcmSink> sink,
                 std::unique_ptr<AlertBell> bell);
    // Waits for the cue in hand, if any; drops those still waiting.
    ~DesktopSound() override;

    void playsound(Cue cue) override;
    // Opens the sink and decodes every cue; silent whatever the files hold.
    void prepare() override;
    QString pathOf(Cue cue) const;

private:
    void ask(std::optional<Cue> cue, bool prepare);
    void run();
    void playNow(Cue cue);

    const QString m_programDir;
    // The worker's alone once it runs.
    ClipCache m_cache;
    std::unique_ptr<PcmSink> m_sink;
    std::unique_ptr<AlertBell> m_bell;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::optional<Cue> m_asked;
    bool m_prepareAsked = false;
    bool m_closing = false;
    std::thread m_worker;
};

// The game's real sound, through the desktop's sound server and its alert: the
// files in programDir. Making it opens nothing; the first play or prepare() does.
std::unique_ptr<Sounds> makeDesktopSound(const QString& programDir);

} // namespace zunpo
