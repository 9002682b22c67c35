// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The floors the game's start-up is judged against, each a window of the main
// window's size and place: "bare" shows nothing of its own; "picture FILE" shows
// the game's first frame as saved by zunpo_bench_framewatch, as one picture;
// "caption FILE" draws one caption over it, in the game's font, as the game's
// captions are drawn. The game cannot start faster than the caption floor, since
// it has the same pixels to show and text among them.
// Usage: zunpo_bench_floor bare | picture FILE | caption FILE

// Zunpo
#include "kit/fonts.h"

// Qt
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QWidget>

// system
#include <cstdio>
#include <cstring>

namespace {

constexpr int Width = 344, Height = 176;

class Floor : public QWidget {
public:
    Floor(QByteArray frame, bool caption) : m_frame(std::move(frame)), m_caption(caption) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_frame.isEmpty())
            return;
        QPainter painter(this);
        const QImage image(reinterpret_cast<const uchar*>(m_frame.constData()), Width, Height,
                           4 * Width, QImage::Format_RGB32);
        painter.drawImage(0, 0, image);
        if (m_caption) {
            // The TARGET caption, where and as the main window shows it.
            painter.setFont(zunpo::fonts::gothic(12));
            painter.setPen(QColor(255, 0, 255));
            painter.drawText(QRect(160, 0, 65, 17), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("TARGET"));
        }
    }

private:
    QByteArray m_frame;
    bool m_caption;
};

} // namespace

int main(int argc, char* argv[])
{
    const bool bare = argc == 2 && std::strcmp(argv[1], "bare") == 0;
    const bool picture = argc == 3 && std::strcmp(argv[1], "picture") == 0;
    const bool caption = argc == 3 && std::strcmp(argv[1], "caption") == 0;
    if (!bare && !picture && !caption) {
        std::fputs("usage: zunpo_bench_floor bare | picture FILE | caption FILE\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QByteArray frame;
    if (!bare) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::ReadOnly) ||
            (frame = file.readAll()).size() != 4 * Width * Height) {
            std::fputs("zunpo_bench_floor: no frame of the right size\n", stderr);
            return 1;
        }
    }
    Floor window(frame, caption);
    window.setGeometry(152, 201, Width, Height);
    window.show();
    return app.exec();
}
