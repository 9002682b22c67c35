// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// system
#include <functional>

class QWidget;

namespace zunpo {

// Calls gone(), from the event loop, once the X server has destroyed the
// window at another client's word (xdotool windowclose, say). Qt takes no
// notice of that by itself: the program would go on with nothing on the screen.
void onDestroyedFromOutside(QWidget& window, std::function<void()> gone);

} // namespace zunpo
