// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// system
#include <functional>

class QWidget;

namespace zunpo {

// Runs then once, from the event loop, after the window's first frame has been
// painted: for work that the first frame does not need.
void afterFirstFrame(QWidget& window, std::function<void()> then);

} // namespace zunpo
