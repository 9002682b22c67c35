// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "scores/nameinform.h"

// Zunpo
#include "kit/captions.h"
#include "kit/fonts.h"

// Qt
#include <QLineEdit>
#include <QPushButton>

// system
#include <limits>

namespace zunpo {

NameInForm::NameInForm() : Form(QStringLiteral("CONGRATULATION"), QSize(183, 67))
{
    setObjectName(QStringLiteral("nameinform"));
    QLabel* caption =
        makeLabel(this, QStringLiteral("Label1"), QStringLiteral("ハイスコアだ！ 名前入れてね"),
                  QRect(16, 0, 153, 17), fonts::gothic(9, false));
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(40, 24, 105, 18);
    m_text1->setMaxLength(std::numeric_limits<int>::max());
    m_text1->setFont(fonts::gothic(9, false));
    // The caption labels the field for assistive technology; it has no '&', so no shortcut.
    caption->setBuddy(m_text1);
    m_command1 = addOkButton(QStringLiteral("command1"), QRect(56, 48, 73, 17));
    m_command1->setEnabled(false);
    // Made before OK, the text box comes first in the tab order; it has the focus on opening.
    m_text1->setFocus();
    connect(m_text1, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_command1->setEnabled(!text.isEmpty()); });
}

} // namespace zunpo
