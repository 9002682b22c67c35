// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The pictures built into the program: their sizes, the sixteen-colour palette,
// the cover that must vanish into the field, and nine kinds that do not look alike
// and still show, whole, in the black target box and on the black plates.

// Zunpo
#include "kit/pictures.h"

// Qt
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTest>

using namespace zunpo;

namespace {
// Fourteen of the classic sixteen colours and two greens for seaweed.
const QSet<QRgb> Palette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(28, 64, 44),  qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(76, 122, 92),   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

const char* const KindNames[] = {"plain slice", "egg",      "tuna",      "tofu pouch",
                                 "roe cup",     "bean cup", "thin roll", "red-rimmed slice",
                                 "shrimp"};

QImage imageOf(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// How many pixels of two pictures, both shrunk to a plate's 17 x 17, differ.
int platePixelsApart(const QPixmap& a, const QPixmap& b)
{
    const QImage x = imageOf(a).scaled(17, 17, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage y = imageOf(b).scaled(17, 17, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int apart = 0;
    for (int row = 0; row < 17; ++row)
        for (int col = 0; col < 17; ++col)
            apart += x.pixel(col, row) != y.pixel(col, row);
    return apart;
}

// Lost against black: every channel below 48.
bool nearBlack(QRgb pixel)
{
    return qRed(pixel) < 48 && qGreen(pixel) < 48 && qBlue(pixel) < 48;
}

// A picture as a black box or plate shows it, size by size, painted the way
// the image controls paint: whole pixels, no smoothing.
QImage onBlack(const QPixmap& picture, int size)
{
    QImage shown(size, size, QImage::Format_RGB32);
    shown.fill(Qt::black);
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(QRect(0, 0, size, size), picture);
    painter.end();
    return shown;
}

// How many pieces the eye sees on black: groups of pixels that are not near
// black, touching side by side or corner to corner.
int partsOnBlack(const QImage& shown)
{
    const int w = shown.width(), h = shown.height();
    QList<bool> seen(w * h, false);
    int parts = 0;
    for (int start = 0; start < w * h; ++start) {
        if (seen[start] || nearBlack(shown.pixel(start % w, start / w)))
            continue;
        ++parts;
        QList<int> open = {start};
        seen[start] = true;
        while (!open.isEmpty()) {
            const int at = open.takeLast();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = at % w + dx, y = at / w + dy;
                    if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x] ||
                        nearBlack(shown.pixel(x, y)))
                        continue;
                    seen[y * w + x] = true;
                    open << y * w + x;
                }
        }
    }
    return parts;
}
} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void builtInAsDrawn_data();
    void builtInAsDrawn();
    void sixteenColourIcons_data();
    void sixteenColourIcons();
    void coverIsTheFieldsCyanWithAnArc();
    void logoIsOpaqueTrueColour();
    void windowIconSizes();
    void kindsLookApartOnAPlate();
    void kinds_data();
    void kindsAreMostlyNotNearBlack_data() { kinds_data(); }
    void kindsAreMostlyNotNearBlack();
    void kindsStayOnePieceOnBlack_data() { kinds_data(); }
    void kindsStayOnePieceOnBlack();
};

void TestPictures::builtInAsDrawn_data()
{
    QTest::addColumn<QPixmap>("picture");
    QTest::addColumn<QString>("source");
    for (int kind = 1; kind <= 9; ++kind)
        QTest::addRow("neta%d", kind) << pictures::neta(kind) << QStringLiteral("neta%1").arg(kind);
    QTest::newRow("ori") << pictures::load(QStringLiteral("ori")) << QStringLiteral("ori");
    QTest::newRow("hashi") << pictures::load(QStringLiteral("hashi")) << QStringLiteral("hashi");
    QTest::newRow("cover") << pictures::load(QStringLiteral("cover")) << QStringLiteral("cover");
    QTest::newRow("hole") << pictures::load(QStringLiteral("hole")) << QStringLiteral("hole");
    QTest::newRow("logo") << pictures::load(QStringLiteral("logo")) << QStringLiteral("logo");
    QTest::newRow("icon16") << pictures::windowIcon().pixmap(16) << QStringLiteral("icon16");
}

void TestPictures::builtInAsDrawn()
{
    // The program holds its pictures as the build converted them: every pixel,
    // the clear ones included, must still be the drawing's.
    QFETCH(QPixmap, picture);
    QFETCH(QString, source);
    const QImage drawn(QStringLiteral(ZUNPO_PICTURE_DIR "/%1.xpm").arg(source), "xpm");
    QVERIFY(!drawn.isNull());
    QCOMPARE(imageOf(picture), drawn.convertToFormat(QImage::Format_ARGB32));
}

void TestPictures::sixteenColourIcons_data()
{
    QTest::addColumn<QPixmap>("picture");
    QTest::addColumn<bool>("transparentCorners");
    for (int kind = 1; kind <= 9; ++kind)
        QTest::addRow("neta(%d)", kind) << pictures::neta(kind) << true;
    QTest::newRow("ori") << pictures::load(QStringLiteral("ori")) << true;
    QTest::newRow("hashi") << pictures::load(QStringLiteral("hashi")) << true;
    QTest::newRow("cover") << pictures::load(QStringLiteral("cover")) << false;
    QTest::newRow("hole") << pictures::load(QStringLiteral("hole")) << false;
}

void TestPictures::sixteenColourIcons()
{
    QFETCH(QPixmap, picture);
    QFETCH(bool, transparentCorners);
    QCOMPARE(picture.size(), QSize(32, 32));
    const QImage image = imageOf(picture);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            QVERIFY2(qAlpha(pixel) == 255 && Palette.contains(pixel | 0xff000000),
                     qPrintable(
                         QStringLiteral("pixel (%1, %2) is #%3").arg(x).arg(y).arg(pixel, 8, 16)));
        }
    }
    if (transparentCorners) // the background shows through around the piece
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void TestPictures::coverIsTheFieldsCyanWithAnArc()
{
    const QImage cover = imageOf(pictures::load(QStringLiteral("cover")));
    int arc = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = cover.pixel(x, y);
            if (qAlpha(pixel) == 0) {
                QVERIFY2(y < 8, "the arc is cut into the top edge only");
                ++arc;
            } else if (y >= 8) {
                QCOMPARE(pixel, qRgb(0, 255, 255));
            }
        }
    }
    QVERIFY(arc > 20);
    QCOMPARE(qAlpha(cover.pixel(16, 0)), 0);         // the middle of the top edge is open
    QCOMPARE(cover.pixel(0, 31), qRgb(0, 255, 255)); // the rest hides the piece
}

void TestPictures::logoIsOpaqueTrueColour()
{
    const QImage logo = imageOf(pictures::load(QStringLiteral("logo")));
    QCOMPARE(logo.size(), QSize(64, 64));
    QSet<QRgb> colours;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            QCOMPARE(qAlpha(logo.pixel(x, y)), 255);
            colours << logo.pixel(x, y);
        }
    QVERIFY(colours.size() > 16);
}

void TestPictures::windowIconSizes()
{
    const QList<QSize> sizes = pictures::windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(sizes.contains(QSize(16, 16)));
    QCOMPARE(pictures::windowIcon().pixmap(32).toImage(), pictures::neta(9).toImage());
}

void TestPictures::kindsLookApartOnAPlate()
{
    for (int a = 1; a <= 9; ++a)
        for (int b = a + 1; b <= 9; ++b)
            QVERIFY2(platePixelsApart(pictures::neta(a), pictures::neta(b)) >= 17 * 17 / 8,
                     qPrintable(QStringLiteral("kinds %1 and %2 look alike").arg(a).arg(b)));
}

void TestPictures::kinds_data()
{
    QTest::addColumn<int>("kind");
    for (int kind = 1; kind <= 9; ++kind)
        QTest::newRow(KindNames[kind - 1]) << kind;
}

void TestPictures::kindsAreMostlyNotNearBlack()
{
    QFETCH(int, kind);
    // The target box and the plate row are black: a piece drawn mostly in black
    // shows there as a topping floating over nothing.
    const QImage image = imageOf(pictures::neta(kind));
    int opaque = 0, dark = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            ++opaque;
            dark += nearBlack(pixel);
        }
    QVERIFY(opaque > 0);
    QVERIFY2(3 * dark <= opaque,
             qPrintable(QStringLiteral("%1 of %2 pixels are near black").arg(dark).arg(opaque)));
}

void TestPictures::kindsStayOnePieceOnBlack()
{
    QFETCH(int, kind);
    // One catch must read as one piece, in the target box and shrunk onto a
    // plate: no black band or seam may cut it in two.
    const QPixmap picture = pictures::neta(kind);
    QCOMPARE(partsOnBlack(onBlack(picture, 32)), 1);
    QCOMPARE(partsOnBlack(onBlack(picture, 17)), 1);
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
