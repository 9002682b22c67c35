// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QFont>

namespace zunpo::fonts {

// The Japanese gothic face of the captions (IPA P Gothic where the first is missing).
QFont gothic(double points, bool bold = true);

// The rounded bold face of the About title (Motoya L Maruberi where the first is missing).
QFont rounded(double points);

} // namespace zunpo::fonts
