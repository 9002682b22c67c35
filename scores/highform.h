#pragma once

#include "app/form.h"

#include <array>

class QLabel;
class QPushButton;

namespace zunpo {

struct GameState;

// The high-score window: one line per rank, place, name, "さん", score, "個".
class HighForm : public Form {
    Q_OBJECT
public:
    explicit HighForm(QWidget* parent = nullptr);

    QLabel* pname(int rank) const { return m_pname[rank]; }
    QLabel* pscore(int rank) const { return m_pscore[rank]; }
    QPushButton* okButton() const { return m_ok; }

    void showTable(const GameState& state);

signals:
    void okClicked();

private:
    std::array<QLabel*, 4> m_pname{};  // [1..3]
    std::array<QLabel*, 4> m_pscore{}; // [1..3]
    QPushButton* m_ok = nullptr;
};

} // namespace zunpo
