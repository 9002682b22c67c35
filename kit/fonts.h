// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QFont>

// system
#include <thread>

namespace zunpo::fonts {

// The Japanese gothic face of the captions (IPA P Gothic where the first is missing).
QFont gothic(double points, bool bold = true);

// The rounded bold face of the About title (Motoya L Maruberi where the first is missing).
QFont rounded(double points);

// The system's fonts read beside the window system's start, so that the first
// frame's captions find them ready: fontconfig's files and caches (about 10 ms
// on the reference machine) from before QApplication exists, joined once it
// does; then Qt's list of families (about 2 ms) while the window is built.
std::jthread readSetUpAside();
std::jthread listFamiliesAside();

} // namespace zunpo::fonts
