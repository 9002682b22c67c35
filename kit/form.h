// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QDialog>
#include <QMargins>

class QPushButton;

namespace zunpo {

// A secondary window: a fixed single border with only a close box, no default
// or cancel button (Enter and Escape do nothing), shown modally. Its close box
// unloads it: the window is destroyed and the next use builds a fresh copy.
// A window manager may still offer to minimise it (openbox does, on every
// window): a showing window that it minimises comes straight back, since the
// window it blocks takes no click that could bring it back.
class Form : public QDialog {
    Q_OBJECT
public:
    Form(const QString& caption, QSize clientSize);

    // Centres the window, then shows it modally; returns when it is hidden or
    // unloaded. A window that is already showing is not shown a second time, nor
    // any once the program is ending.
    void showModal();
    void unload() { close(); }

    // Centres the window on the screen by its outer size, frame included.
    void setpos();

signals:
    void okClicked();
    void unloading();

protected:
    // The window's OK: never its default button; pressing it emits okClicked().
    QPushButton* addOkButton(const QString& objectName, QRect geometry);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QMargins m_marginsUsed;
    bool m_centred = false;
};

} // namespace zunpo
