/*
 * Turns each cue into a path in the program's folder and passes it to the SoundOutput, which does
 * the reading and playing.
 */
#include "sound/filesounds.h"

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
    // Reached only by a value outside the cases above; pathOf() then gives just the folder and its
    // slash.
    return {};
}

// Only a reference to output is kept, so it must outlive this object.
FileSounds::FileSounds(SoundOutput& output, QString programDir)
    : m_output(output), m_programDir(std::move(programDir))
{
}

QString FileSounds::pathOf(Cue cue) const
{
    // The folder comes without a trailing separator; the separator is added here.
    return m_programDir + QLatin1Char('/') + cueFileName(cue);
}

void FileSounds::playsound(Cue cue)
{
    m_output.playFile(pathOf(cue));
}

void FileSounds::prepare()
{
    for (Cue cue : {Cue::Click, Cue::Claps, Cue::Start, Cue::Get})
        m_output.prepareFile(pathOf(cue));
}

} // namespace zunpo
