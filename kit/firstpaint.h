// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// system
#include <functional>

class QWidget;

namespace zunpo {

// The benchmark's stopwatch: with ZUNPO_REPORT_FIRST_PAINT set, the window
// prints the monotonic clock once, when it is first painted. Unset, nothing is made.
void reportFirstPaint(QWidget& window);

// Runs then once, from the event loop, after the window's first frame has been
// painted: for work that the first frame does not need.
void afterFirstFrame(QWidget& window, std::function<void()> then);

} // namespace zunpo
