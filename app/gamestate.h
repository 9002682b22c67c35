#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace zunpo {

// The record every window shares, zeroed at start-up and alive until exit.
// Arrays are indexed from 1 so that lane n is sstate[n] and rank r is hscore[r].
struct GameState {
    qint16 snum = 0;                 // the lane handed to movesushi
    std::array<qint16, 10> sstate{}; // lane states 0..8, [1..9]
    qint16 target = 0;               // 0 until the first draw, then 1..9
    qint16 getcount = 0;             // the tally of the current game
    qint16 timeleft = 0;             // seconds left in the game
    std::array<QString, 4> hname;    // stored names by rank, [1..3]
    std::array<qint16, 4> hscore{};  // stored scores by rank, [1..3]
    QString newname;                 // typed in the name entry
};

} // namespace zunpo
