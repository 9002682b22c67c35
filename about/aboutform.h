// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "kit/form.h"

class QPushButton;

namespace zunpo {

// The About window: the title between two shrimps, and who made the game and when.
class AboutForm : public Form {
    Q_OBJECT
public:
    static const QString Author;
    static const QString MadeOn; // year/month/day without leading zeros

    AboutForm();

    QPushButton* Command1() const { return m_command1; }

private:
    QPushButton* m_command1 = nullptr;
};

} // namespace zunpo
