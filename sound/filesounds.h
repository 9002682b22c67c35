#pragma once

// Zunpo
#include "sound/sound.h"

// Qt
#include <QString>

namespace zunpo {

// The file name of a cue in the program's folder.
QString cueFileName(Cue cue);

// Plays a sound file and returns at once; a file that cannot be played rings
// the desktop's alert instead.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void playFile(const QString& path) = 0;
    // Reads a file ahead of its first play. Silent whatever the file holds.
    virtual void prepareFile(const QString& path) { (void)path; }
};

// The cues as the files beside the program: each cue is its file in programDir.
class FileSounds : public Sounds {
public:
    FileSounds(SoundOutput& output, QString programDir);

    void playsound(Cue cue) override;
    void prepare() override;
    QString pathOf(Cue cue) const;

private:
    SoundOutput& m_output;
    QString m_programDir;
};

} // namespace zunpo
