// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "sound/desktopsound.h"

// Zunpo
#include "sound/pulsesink.h"

// system
#include <system_error>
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
    return m_programDir + QLatin1Char('/') + cueFileName(cue);
}

DesktopSound::~DesktopSound()
{
    {
        const std::lock_guard lock(m_lock);
        m_closing = true;
    }
    m_wake.notify_one();
    if (m_worker.joinable())
        m_worker.join();
}

void DesktopSound::playsound(Cue cue)
{
    ask(cue, false);
}

void DesktopSound::prepare()
{
    ask(std::nullopt, true);
}

void DesktopSound::ask(std::optional<Cue> cue, bool prepare)
{
    {
        const std::lock_guard lock(m_lock);
        if (cue)
            m_asked = cue;
        m_prepareAsked = m_prepareAsked || prepare;
    }
    if (!m_worker.joinable()) {
        // Started with the first cue or readying, so that making the sound
        // starts nothing.
        try {
            m_worker = std::thread(&DesktopSound::run, this);
        } catch (const std::system_error&) {
            return; // no thread to be had: silent this time
        }
    }
    m_wake.notify_one();
}

void DesktopSound::run()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_closing || m_asked || m_prepareAsked; });
        if (m_closing)
            return;
        const std::optional<Cue> cue = std::exchange(m_asked, std::nullopt);
        const bool prepare = std::exchange(m_prepareAsked, false);
        lock.unlock();
        // The cue first: readying the others can wait.
        if (cue)
            playNow(*cue);
        if (prepare) {
            if (m_sink)
                m_sink->open();
            for (Cue each : {Cue::Click, Cue::Claps, Cue::Start, Cue::Get})
                m_cache.load(pathOf(each));
        }
        lock.lock();
    }
}

void DesktopSound::playNow(Cue cue)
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

std::unique_ptr<Sounds> makeDesktopSound(const QString& programDir)
{
    return std::make_unique<DesktopSound>(programDir, std::make_unique<PulseSink>(),
                                          std::make_unique<CanberraBell>());
}

} // namespace zunpo
