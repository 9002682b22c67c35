// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QPixmap>
#include <QWidget>

namespace zunpo {

// An image control: a picture that may be empty, drawn pixel-exact at the
// control's size when stretched (or at its own size from the top-left otherwise).
// Its whole rectangle takes the pointer, transparent pixels included; a control
// with a click handler reports the press with its index, one without swallows it,
// so nothing behind it ever sees the click.
class ImageControl : public QWidget {
    Q_OBJECT
public:
    explicit ImageControl(QWidget* parent, int index = 0);

    const QPixmap& picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);

    void setStretch(bool stretch) { m_stretch = stretch; }

    // Only controls with a click handler emit clicked(), for the left button.
    void setClickable(bool clickable) { m_clickable = clickable; }

signals:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_index;
    QPixmap m_picture;
    bool m_stretch = false;
    bool m_clickable = false;
};

} // namespace zunpo
