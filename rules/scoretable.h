#pragma once

// Qt
#include <QList>
#include <QString>
#include <QtGlobal>

// system
#include <array>
#include <utility>

namespace zunpo {

struct GameState;

// The keys of rank 1..3 in the store's "setting" section.
QString nameKey(int rank);
QString scoreKey(int rank);

// A stored score as the game reads it: a whole decimal number, blanks around it
// allowed, held to -32768..32767; anything else is 0.
qint16 parseScore(const QString& text);

// Whether a result makes the table: it must beat the third score.
bool entersTable(int score, const std::array<qint16, 4>& hscore);

// Key and value pairs, written in order.
using ScoreWrites = QList<std::pair<QString, QString>>;

// Where the result getcount of newname goes, as the writes that put it there,
// shifting the entries below it down; empty when it does not enter the table.
// A new score equal to a stored one goes above it.
ScoreWrites placeResult(const GameState& state);

} // namespace zunpo
