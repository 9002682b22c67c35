// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "rules/pic.h"

// system
#include <array>

namespace zunpo {

// The row of 20 plates under the field: the pieces caught in this game,
// each ten packed into a box at the left.
class PlateRow {
public:
    static constexpr int Plates = 20;

    using Pictures = std::array<Pic, Plates + 1>; // [1..20]

    const Pictures& pictures() const { return m_plates; }
    void clear() { m_plates.fill(Pic::Empty); }

    // Shows catch number c (its piece's picture p) with boxes for each full ten.
    void update(int c, Pic p);

private:
    Pictures m_plates{};
};

} // namespace zunpo
