// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "about/aboutform.h"

// Zunpo
#include "kit/accessibility.h"
#include "kit/captions.h"
#include "kit/fonts.h"
#include "kit/identity.h"
#include "kit/imagecontrol.h"
#include "kit/pictures.h"

// Qt
#include <QDate>

namespace zunpo {

// The team, as short as the credit line is narrow.
const QString AboutForm::Author = QStringLiteral("ずんぽ");
const QString AboutForm::MadeOn =
    QDate::fromString(QLatin1String(identity::releaseDate), Qt::ISODate).toString(u"yyyy/M/d");

AboutForm::AboutForm() : Form(QStringLiteral("ABOUT"), QSize(202, 145))
{
    setObjectName(QStringLiteral("aboutform"));
    const QPixmap shrimp = pictures::neta(9);
    for (int i = 0; i < 2; ++i) {
        auto* image = new ImageControl(this);
        image->setObjectName(QStringLiteral("Image1(%1)").arg(i));
        image->setGeometry(i == 0 ? 8 : 160, 8, 32, 32);
        image->setPicture(shrimp);
        accessibility::setDecoration(image); // the title says it all
    }
    makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Zunpo"), QRect(48, 16, 105, 25),
              fonts::rounded(18));
    const QColor lightGrey(192, 192, 192);
    // A size down from the other windows' captions, so that the date fits its line.
    const QFont plain = fonts::gothic(8.25, false);
    setColour(makeLabel(this, QStringLiteral("Label3"), QStringLiteral("作った人：") + Author,
                        QRect(56, 64, 81, 17), plain),
              QPalette::Window, lightGrey);
    setColour(makeLabel(this, QStringLiteral("Label4"), QStringLiteral("作った日：") + MadeOn,
                        QRect(56, 88, 113, 17), plain),
              QPalette::Window, lightGrey);
    m_command1 = addOkButton(QStringLiteral("Command1"), QRect(64, 120, 81, 17));
}

} // namespace zunpo
