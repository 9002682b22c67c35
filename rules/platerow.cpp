// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "rules/platerow.h"

namespace zunpo {

void PlateRow::update(int c, Pic p)
{
    if (c < 1 || c > 100)
        return; // past a hundred the row stays as it was
    if (c <= 9) {
        m_plates[c] = p;
        return;
    }
    const int k = c / 10;
    if (c % 10 == 0) {
        // A full ten: the boxes so far, then this piece, and the plates after it cleared.
        for (int i = k + 2; i <= k + 9; ++i)
            m_plates[i] = Pic::Empty;
        m_plates[k + 1] = p;
        m_plates[k] = Pic::Box;
        return;
    }
    m_plates[c - 9 * k + 1] = p;
}

} // namespace zunpo
