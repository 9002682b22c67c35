// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QtGlobal>

// system
#include <random>

namespace zunpo {

// The one random generator of the game: uniform fractions in [0, 1).
class Random {
public:
    virtual ~Random() = default;
    virtual double fraction() = 0;
};

class SeededRandom : public Random {
public:
    void seed(quint64 seed) { m_engine.seed(seed); }
    void seedFromClock();
    double fraction() override;

private:
    std::mt19937_64 m_engine;
};

} // namespace zunpo
