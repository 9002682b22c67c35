// The pictures built into the program: their sizes, the sixteen-colour palette,
// the cover that must vanish into the field, and nine kinds that do not look alike.

// Zunpo
#include "kit/pictures.h"

// Qt
#include <QImage>
#include <QSet>
#include <QTest>

using namespace zunpo;

namespace {
const QSet<QRgb> Palette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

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
} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void sixteenColourIcons_data();
    void sixteenColourIcons();
    void coverIsTheFieldsCyanWithAnArc();
    void logoIsOpaqueTrueColour();
    void windowIconSizes();
    void kindsLookApartOnAPlate();
};

void TestPictures::sixteenColourIcons_data()
{
    QTest::addColumn<QPixmap>("picture");
    QTest::addColumn<bool>("transparentCorners");
    for (int kind = 1; kind <= 9; ++kind)
        QTest::addRow("neta(%d)", kind) << pictures::neta(kind) << true;
    QTest::newRow("ori") << pictures::ori() << true;
    QTest::newRow("hashi") << pictures::hashi() << true;
    QTest::newRow("cover") << pictures::cover() << false;
    QTest::newRow("hole") << pictures::hole() << false;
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
    const QImage cover = imageOf(pictures::cover());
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
    const QImage logo = imageOf(pictures::logo());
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

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
