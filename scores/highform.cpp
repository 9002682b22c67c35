// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "scores/highform.h"

// Zunpo
#include "kit/accessibility.h"
#include "kit/captions.h"
#include "kit/fonts.h"
#include "rules/gamestate.h"

// Qt
#include <QPushButton>

namespace zunpo {

HighForm::HighForm() : Form(QStringLiteral("HIGH SCORE"), QSize(313, 129))
{
    setObjectName(QStringLiteral("highform"));
    const QFont plain = fonts::gothic(9, false);
    makeLabel(this, QStringLiteral("Label4"), QStringLiteral("名前"), QRect(88, 8, 25, 17), plain);
    makeLabel(this, QStringLiteral("Label5"), QStringLiteral("食った寿司の数"),
              QRect(208, 8, 89, 17), plain);
    const char* const places[] = {"1st", "2nd", "3rd"};
    for (int rank = 1; rank <= 3; ++rank) {
        const int top = 24 * rank;
        QLabel* place =
            makeLabel(this, QStringLiteral("Label%1").arg(rank), QLatin1String(places[rank - 1]),
                      QRect(8, top, 33, 17), fonts::gothic(rank == 1 ? 14.25 : 12));
        QLabel* name = makeLabel(this, QStringLiteral("pname(%1)").arg(rank), QString(),
                                 QRect(48, top, 121, 17), plain);
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLabel* san = makeLabel(this, QStringLiteral("Label%1").arg(5 + rank),
                                QStringLiteral("さん"), QRect(176, top, 33, 17), fonts::gothic(12));
        QLabel* score = makeLabel(this, QStringLiteral("pscore(%1)").arg(rank), QString(),
                                  QRect(224, top, 57, 17), plain);
        score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLabel* ko = makeLabel(this, QStringLiteral("Label%1").arg(8 + rank), QStringLiteral("個"),
                               QRect(288, top, 17, 17), fonts::gothic(12));
        m_row[rank] = {place, name, san, score, ko};
        // A row reads as one line, through its name's label; its other parts
        // would read as loose words.
        QRect row;
        for (QLabel* part : m_row[rank]) {
            row |= part->geometry();
            if (part != name)
                accessibility::setDecoration(part);
        }
        accessibility::setSpan(name, row);
    }
    m_command1 = addOkButton(QStringLiteral("Command1"), QRect(112, 104, 81, 17));
}

void HighForm::showTable(const GameState& state)
{
    for (int rank = 1; rank <= 3; ++rank) {
        pname(rank)->setText(state.hname[rank]);
        pscore(rank)->setText(QString::number(state.hscore[rank]));
        // "1st Ebi さん 7 個", the captions as they stand.
        QStringList parts;
        for (const QLabel* part : m_row[rank])
            parts << part->text();
        accessibility::setName(pname(rank), parts.join(QLatin1Char(' ')));
    }
}

} // namespace zunpo
