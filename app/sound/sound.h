#pragma once

#include <QString>

namespace zunpo {

// The four cues the game plays.
enum class Cue { Click, Claps, Start, Get };

// The file name of a cue as the game knows it, without the separator.
QString cueFileName(Cue cue);

// Where sound goes: starts playing a sound file and returns at once.
// A newer sound cuts off the one still playing. A file that cannot be
// played rings the desktop's alert instead; nothing here may block or throw.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void playFile(const QString& path) = 0;
    // Reads a file ahead of its first play, so that play has nothing left to
    // read or decode. Silent whatever the file holds.
    virtual void prepareFile(const QString& path) { Q_UNUSED(path); }
};

// playsound: the program's directory joined with the cue's file name.
class Sounds {
public:
    Sounds(SoundOutput& output, QString programDir);

    void playsound(Cue cue);
    QString pathOf(Cue cue) const;
    // Readies all four cues.
    void prepare();

private:
    SoundOutput& m_output;
    QString m_programDir;
};

} // namespace zunpo
