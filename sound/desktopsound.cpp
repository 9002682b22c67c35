#include "sound/desktopsound.h"

// Zunpo
#include "sound/alertbell.h"
#include "sound/clipplayer.h"
#include "sound/pulsesink.h"

// Qt
#include <QCoreApplication>

namespace zunpo {

namespace {
class DesktopSound : public Sounds {
public:
    explicit DesktopSound(const QString& programDir)
        : m_output(makeDesktopOutput()), m_files(*m_output, programDir)
    {
    }
    void playsound(Cue cue) override { m_files.playsound(cue); }
    void prepare() override { m_files.prepare(); }

private:
    std::unique_ptr<SoundOutput> m_output;
    FileSounds m_files;
};
} // namespace

std::unique_ptr<SoundOutput> makeDesktopOutput()
{
    return std::make_unique<ClipPlayer>(std::make_unique<PulseSink>(),
                                        std::make_unique<CanberraBell>());
}

std::unique_ptr<Sounds> makeDesktopSound(const QString& programDir)
{
    return std::make_unique<DesktopSound>(programDir);
}

std::unique_ptr<Sounds> makeDesktopSound()
{
    return makeDesktopSound(QCoreApplication::applicationDirPath());
}

} // namespace zunpo
