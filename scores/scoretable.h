#pragma once

#include "scores/scorestore.h"

#include <QString>
#include <QtGlobal>

namespace zunpo {

struct GameState;

// A stored score as the game reads it: a whole decimal number, blanks around it
// allowed, held to -32768..32767; anything else is 0.
qint16 parseScore(const QString& text);

// Reads the three names and scores into the game's state (missing: "NOTHING" and 0).
void readScoreTable(const ScoreStore& store, GameState& state);

// Where the result getcount of newname goes, as the writes that put it there,
// shifting the entries below it down; empty when it does not reach the table.
// A new score equal to a stored one goes above it.
ScoreStore::Writes placeResult(const GameState& state);

} // namespace zunpo
