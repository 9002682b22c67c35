// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QString>
#include <QtGlobal>

// system
#include <array>

namespace zunpo {

struct GameState;

// One line of the score table.
struct ScoreEntry {
    QString name;
    qint16 score = 0;
    friend bool operator==(const ScoreEntry&, const ScoreEntry&) = default;
};

// The three best results, rank 1 first.
using ScoreTable = std::array<ScoreEntry, 3>;

// What a store that holds nothing reads as: three "NOTHING" entries of 0.
ScoreTable freshTable();

// A stored score as the game reads it: a whole decimal number, blanks around it
// allowed, held to -32768..32767; anything else is 0.
qint16 parseScore(const QString& text);

// Whether a result makes the table: it must beat the third score.
bool entersTable(int score, qint16 thirdScore);

// Where a result goes: the rank it takes (1 to 3; 0 when it stays out of the
// table) and the table with it in place, the entries below shifted down and the
// old third dropped. A new score equal to a stored one goes above it.
struct Placement {
    int rank = 0;
    ScoreTable table;
};
Placement placeResult(const ScoreTable& table, const QString& name, qint16 count);

// The table into the game's state.
void intoState(const ScoreTable& table, GameState& state);

} // namespace zunpo
