// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QCoreApplication>
#include <QString>

// Where the build put the synthesised sounds: beside the test programs,
// unless told otherwise.
inline QString builtSoundDir()
{
    const QString fromEnvironment = qEnvironmentVariable("ZUNPO_SOUND_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
#ifdef ZUNPO_SOUND_DIR
    return QStringLiteral(ZUNPO_SOUND_DIR);
#else
    return QCoreApplication::applicationDirPath();
#endif
}
