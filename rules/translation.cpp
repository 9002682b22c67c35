// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "rules/translation.h"

// Qt
#include <QTranslator>

namespace zunpo {

namespace {

QTranslator& translator()
{
    static QTranslator theTranslator;
    return theTranslator;
}

bool loaded = false;

} // namespace

void loadTranslation(const QLocale& locale)
{
    // An English locale, or one the game has no translation for, loads nothing
    // and leaves the source texts.
    loaded = translator().load(locale, QStringLiteral("zunpo"), QStringLiteral("_"),
                               QStringLiteral(":/translations"));
}

QString translated(const char* source)
{
    const QString text = loaded ? translator().translate("zunpo", source) : QString();
    return text.isEmpty() ? QString::fromUtf8(source) : text;
}

} // namespace zunpo
