// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// makeicons OUTDIR ICON...: PNG and SVG made from the game's own pixel art at
// build time: the desktop's icons, and the copies of the pictures the program
// holds (Qt reads a PNG several times faster than the XPM it is drawn in).
//
//   SIZE:PICTURE   OUTDIR/SIZE.png, the picture enlarged by the largest whole
//                  factor that fits and centred on a clear square of SIZE
//   svg:PICTURE    OUTDIR/scalable.svg, one square per run of equal pixels
//   png:PICTURE    OUTDIR/NAME.png, the picture NAME.xpm as it is drawn
//
// Pixel art stays pixel art: every pixel of an icon is one of the picture's,
// and no outline is thinned or broken, at any size.

// Qt
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QString>

// system
#include <cstdio>

namespace {

bool fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "makeicons: %s %s\n", what, qPrintable(detail));
    return false;
}

QImage readPicture(const QString& path)
{
    const QImage picture(path);
    if (picture.isNull() || picture.width() != picture.height())
        return {};
    return picture.convertToFormat(QImage::Format_ARGB32);
}

bool writePng(const QString& folder, int size, const QImage& picture)
{
    const int factor = size / picture.width();
    const int margin = size - factor * picture.width();
    if (factor < 1 || margin % 2 != 0)
        return fail("cannot centre a picture this size in", QString::number(size));
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx)
                    icon.setPixel(margin / 2 + x * factor + dx, margin / 2 + y * factor + dy,
                                  pixel);
            }
        }
    }
    const QString path = QStringLiteral("%1/%2.png").arg(folder).arg(size);
    return icon.save(path, "PNG") || fail("cannot write", path);
}

QString fill(QRgb pixel)
{
    QString text = QStringLiteral(" fill=\"%1\"").arg(QColor(pixel).name());
    if (qAlpha(pixel) != 255)
        text += QStringLiteral(" fill-opacity=\"%1\"").arg(qAlpha(pixel) / 255.0, 0, 'g', 3);
    return text;
}

bool writeSvg(const QString& folder, const QImage& picture)
{
    const int size = picture.width();
    QString svg =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                       "viewBox=\"0 0 %1 %1\" shape-rendering=\"crispEdges\">\n")
            .arg(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size;) {
            const QRgb pixel = picture.pixel(x, y);
            int run = 1;
            while (x + run < size && picture.pixel(x + run, y) == pixel)
                ++run;
            if (qAlpha(pixel) != 0)
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\"%4/>\n")
                           .arg(x)
                           .arg(y)
                           .arg(run)
                           .arg(fill(pixel));
            x += run;
        }
    }
    svg += QStringLiteral("</svg>\n");
    const QString path = folder + QStringLiteral("/scalable.svg");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(svg.toUtf8()) < 0 || !file.commit())
        return fail("cannot write", path);
    return true;
}

bool make(const QString& folder, const QString& icon)
{
    const qsizetype colon = icon.indexOf(QLatin1Char(':'));
    if (colon < 1)
        return fail("expects SIZE:PICTURE, svg:PICTURE or png:PICTURE, not", icon);
    const QString kind = icon.left(colon);
    const QString path = icon.mid(colon + 1);
    const QImage picture = readPicture(path);
    if (picture.isNull())
        return fail("cannot read a square picture from", path);
    if (kind == QLatin1String("svg"))
        return writeSvg(folder, picture);
    if (kind == QLatin1String("png")) {
        const QString target =
            folder + u'/' + QFileInfo(path).completeBaseName() + QStringLiteral(".png");
        // In the picture's own format (a palette, mostly), which Qt reads the fastest.
        return QImage(path).save(target, "PNG") || fail("cannot write", target);
    }
    bool ok = false;
    const int size = kind.toInt(&ok);
    if (!ok || size < 1 || size > 1024)
        return fail("has no icon size", kind);
    return writePng(folder, size, picture);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fputs("usage: makeicons OUTDIR SIZE:PICTURE|svg:PICTURE|png:PICTURE...\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        if (!make(folder, QString::fromLocal8Bit(argv[i])))
            return 1;
    }
    return 0;
}
