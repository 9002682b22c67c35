// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QPushButton>

namespace zunpo {

// A command button: never the window's default, reached by Tab and by a click,
// and showing a dotted focus frame inside its edge while it has the focus, so
// that the player sees which button Space would press. The toolkit's own hint
// (a tinted edge) is lost against the main window's navy.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    CommandButton(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zunpo
