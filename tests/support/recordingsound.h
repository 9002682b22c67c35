#pragma once

#include "app/sound/sound.h"

#include <QFileInfo>
#include <QStringList>

// Records the file name of every sound played, in order.
class RecordingSound : public zunpo::SoundOutput {
public:
    void playFile(const QString& path) override
    {
        paths << path;
        played << QFileInfo(path).fileName();
    }
    void prepareFile(const QString& path) override { prepared << QFileInfo(path).fileName(); }
    void clear()
    {
        paths.clear();
        played.clear();
    }

    QStringList paths;
    QStringList played;
    QStringList prepared;
};
