// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QLocale>
#include <QString>

namespace zunpo {

// The player's language. English is the source; under a Japanese locale the
// names read to assistive technology, the notices, --help and the refusals come
// from the Japanese translation built into the program (translations/). They
// are asked of the game's own translator, not the application's: --help and
// the refusals are printed before QApplication exists, when the application
// has none. Every other text (the seed's captions, the lines on standard
// error) stays as it is.

// Loads the translation for the locale's languages, if the program has one.
void loadTranslation(const QLocale& locale = QLocale());

// A source text, marked for lupdate with QT_TRANSLATE_NOOP("zunpo", ...), in
// the player's language.
QString translated(const char* source);

} // namespace zunpo
