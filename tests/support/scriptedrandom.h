// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "rules/random.h"

// Qt
#include <QList>

// Hands out the fractions it is given, in turn, then repeats the last one.
class ScriptedRandom : public zunpo::Random {
public:
    explicit ScriptedRandom(QList<double> fractions = {0.0}) : m_fractions(std::move(fractions)) {}

    double fraction() override
    {
        const double r = m_fractions.at(qMin(m_next, m_fractions.size() - 1));
        ++m_next;
        return r;
    }
    int drawn() const { return static_cast<int>(m_next); }

    // The fraction that draws a given kind 1..9.
    static double forKind(int kind) { return (kind - 1 + 0.5) / 9.0; }

private:
    QList<double> m_fractions;
    qsizetype m_next = 0;
};
