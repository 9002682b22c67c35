// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "kit/form.h"

class QLineEdit;
class QPushButton;

namespace zunpo {

// The name entry after a qualifying game. OK can be pressed only while a name
// is typed; Enter in the text box does not press it.
class NameInForm : public Form {
    Q_OBJECT
public:
    NameInForm();

    QLineEdit* text1() const { return m_text1; }
    QPushButton* command1() const { return m_command1; }

private:
    QLineEdit* m_text1 = nullptr;
    QPushButton* m_command1 = nullptr;
};

} // namespace zunpo
