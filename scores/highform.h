// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "kit/form.h"

// system
#include <array>

class QLabel;
class QPushButton;

namespace zunpo {

struct GameState;

// The high-score window: one line per rank, place, name, "さん", score, "個".
class HighForm : public Form {
    Q_OBJECT
public:
    HighForm();

    QLabel* pname(int rank) const { return m_row[rank][1]; }
    QLabel* pscore(int rank) const { return m_row[rank][3]; }
    QPushButton* Command1() const { return m_command1; }

    void showTable(const GameState& state);

private:
    std::array<std::array<QLabel*, 5>, 4> m_row{}; // [1..3]: place, name, さん, score, 個
    QPushButton* m_command1 = nullptr;
};

} // namespace zunpo
