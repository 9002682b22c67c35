// makeicons PICTURE OUTDIR SIZE...: the desktop's icons for Zunpo, made from
// one of the game's own pictures by whole-pixel (nearest-neighbour) scaling,
// written as OUTDIR/SIZE.png. Runs at build time; the game itself never reads
// a picture file.

// Qt
#include <QImage>
#include <QString>

// system
#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fputs("usage: makeicons PICTURE OUTDIR SIZE...\n", stderr);
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "makeicons: cannot read %s\n", argv[1]);
        return 1;
    }
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "makeicons: %s is no icon size\n", argv[i]);
            return 2;
        }
        // Pixel art stays pixel art: every icon pixel is one of the picture's.
        const QImage icon =
            source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QString path = QStringLiteral("%1/%2.png").arg(folder).arg(size);
        if (!icon.save(path, "PNG")) {
            std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
