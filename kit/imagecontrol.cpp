// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "kit/imagecontrol.h"

// Qt
#include <QMouseEvent>
#include <QPainter>

namespace zunpo {

ImageControl::ImageControl(QWidget* parent, int index) : QWidget(parent), m_index(index)
{
    setAttribute(Qt::WA_NoMousePropagation);
}

void ImageControl::setPicture(const QPixmap& picture)
{
    if (picture.cacheKey() == m_picture.cacheKey())
        return;
    m_picture = picture;
    update();
}

void ImageControl::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // Pixel art: whole pixels only, on any screen and when shrunk onto a plate.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (m_stretch)
        painter.drawPixmap(rect(), m_picture);
    else
        painter.drawPixmap(QRect(QPoint(0, 0), m_picture.size() / m_picture.devicePixelRatio()),
                           m_picture);
}

void ImageControl::mousePressEvent(QMouseEvent* event)
{
    // A press is the catch: a reaction game answers at once, not on release.
    event->accept();
    if (m_clickable && event->button() == Qt::LeftButton)
        emit clicked(m_index);
}

} // namespace zunpo
