// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "sound/desktopsound.h"

// Zunpo
#include "sound/pulsesink.h"

// system
#include <utility>

namespace zunpo {

QString cueFileName(Cue cue)
{
    switch (cue) {
    case Cue::Click:
        return QStringLiteral("click.wav");
    case Cue::Claps:
        return QStringLiteral("claps.wav");
    case Cue::Start:
        return QStringLiteral("start.wav");
    case Cue::Get:
        return QStringLiteral("get.wav");
    }
    return {};
}

DesktopSound::DesktopSound(QString programDir, std::unique_ptr<PcmSink> sink,
                           std::unique_ptr<AlertBell> bell)
    : m_programDir(std::move(programDir)), m_sink(std::move(sink)), m_bell(std::move(bell))
{
}

QString DesktopSound::pathOf(Cue cue) const
{
    // The folder comes without a trailing separator; the separator is added here.
    return m_programDir + QLatin1Char('/') + cueFileName(cue);
}

void DesktopSound::playsound(Cue cue)
{
    // One look at the file per play: a sound replaced while the game runs is
    // played as it now is.
    if (ClipPtr clip = m_cache.load(pathOf(cue))) {
        if (m_sink)
            m_sink->play(std::move(clip));
    } else if (m_bell) {
        m_bell->ring();
    }
}

void DesktopSound::prepare()
{
    if (m_sink)
        m_sink->open();
    for (Cue cue : {Cue::Click, Cue::Claps, Cue::Start, Cue::Get})
        m_cache.load(pathOf(cue));
}

std::unique_ptr<Sounds> makeDesktopSound(const QString& programDir)
{
    return std::make_unique<DesktopSound>(programDir, std::make_unique<PulseSink>(),
                                          std::make_unique<CanberraBell>());
}

} // namespace zunpo
