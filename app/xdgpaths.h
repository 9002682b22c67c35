// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QByteArray>

// system
#include <optional>

namespace zunpo {

// An XDG base-directory variable's value with what the XDG rules call invalid
// taken out: a relative path, or a list's relative entries. Nothing (unset the
// variable) when no valid path is left.
std::optional<QByteArray> validXdgPaths(const QByteArray& value, bool isList);

// Unsets or trims every XDG base-directory variable of this process that holds
// a relative path, before any library reads them: libpulse and fontconfig
// would otherwise make their folders under the current one.
void dropRelativeXdgPaths();

// The score file: $XDG_CONFIG_HOME/zunpo/zunpo.conf, or ~/.config/zunpo/zunpo.conf
// when that is unset or empty (or was relative, and dropped).
QByteArray scoreFilePath();

} // namespace zunpo
