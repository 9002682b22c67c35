#pragma once

// Qt
#include <QMargins>

class QWidget;

namespace zunpo {

// The frame a window manager puts around a window: the window's own once it
// is shown, else that of any window already on the screen.
QMargins frameMarginsOf(const QWidget& window);

// Moves a top-level window so that its outer rectangle, frame included, is
// centred on the screen. Returns the frame margins it reckoned with.
QMargins centreOnScreen(QWidget& window);

} // namespace zunpo
