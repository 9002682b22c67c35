#pragma once

// Zunpo
#include "rules/scoretable.h"

// Qt
#include <QString>

namespace zunpo {

// The per-user settings store of the score table: one INI file, section "setting",
// every value a string.
class ScoreStore {
public:
    using Writes = ScoreWrites;

    // Tests point the store at a file of their own.
    explicit ScoreStore(QString filePath);

    // ~/.config/zunpo/zunpo.conf, or under $XDG_CONFIG_HOME.
    static QString userFilePath();

    QString read(const QString& key, const QString& fallback) const;

    // Writes the values in order and puts them on disk in one step, so the file
    // holds the old table or the new one, never a mix. When the disk refuses,
    // nothing changes: later reads return what the file really holds.
    bool write(const Writes& writes);

private:
    QString m_filePath;
};

struct GameState;

// Reads the three names and scores into the game's state (missing: "NOTHING" and 0).
void readScoreTable(const ScoreStore& store, GameState& state);

} // namespace zunpo
