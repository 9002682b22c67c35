// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "rules/pic.h"

// Qt
#include <QString>
#include <QtGlobal>

// system
#include <array>

namespace zunpo {

constexpr int LaneCount = 9;

// Lanes 7 to 9 rest on the top row, 1 to 3 on the middle row, 4 to 6 on the bottom row.
constexpr int restLine(int lane)
{
    return lane >= 7 ? 32 : lane <= 3 ? 80 : 128;
}

// The field as the screen shows it: its rows from the top, each from the left.
constexpr int LaneGrid[3][3] = {{9, 7, 8}, {1, 2, 3}, {4, 6, 5}};

// One lane: its state in the rise-and-sink cycle and its piece, together.
struct Lane {
    qint16 sstate = 0; // 0..8
    int y = 0;         // the piece's top in field pixels
    int kind = 0;      // 0 until the lane first draws; stays when the picture is blanked
    Pic picture;       // what the piece shows
};

// The record every window shares, alive until exit. Arrays are indexed from 1
// so that lane n is lane[n] and rank r is hscore[r]. Every piece starts on its
// rest line with no kind.
struct GameState {
    GameState()
    {
        for (int n = 1; n <= LaneCount; ++n)
            lane[n].y = restLine(n);
    }

    qint16 snum = 0;                      // the lane handed to movesushi
    std::array<Lane, LaneCount + 1> lane; // [1..9]
    qint16 target = 0;                    // 0 until the first draw, then 1..9
    qint16 getcount = 0;                  // the tally of the current game
    qint16 timeleft = 0;                  // seconds left in the game
    std::array<QString, 4> hname;         // stored names by rank, [1..3]
    std::array<qint16, 4> hscore{};       // stored scores by rank, [1..3]
    QString newname;                      // typed in the name entry
};

} // namespace zunpo
