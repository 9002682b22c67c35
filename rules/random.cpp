// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "rules/random.h"

// system
#include <chrono>

namespace zunpo {

void SeededRandom::seedFromClock()
{
    seed(static_cast<quint64>(std::chrono::system_clock::now().time_since_epoch().count()));
}

double SeededRandom::fraction()
{
    // 53 random bits make a double in [0, 1) with every value equally likely.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

} // namespace zunpo
