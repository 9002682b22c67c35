// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The plate row: one plate per catch, each full ten packed into a box at the left.

// Zunpo
#include "rules/platerow.h"

// Qt
#include <QTest>

using namespace zunpo;

namespace {
// Each catch n lands with a picture that tells it from its neighbours.
Pic pieceOf(int n)
{
    return netaPic(1 + n % 9);
}

// A row written as the catch numbers it shows: "B" a box, "." an empty plate.
QString describe(const PlateRow& row)
{
    QStringList cells;
    for (int i = 1; i <= PlateRow::Plates; ++i) {
        const Pic pic = row.pictures()[i];
        cells << (pic == Pic::Box     ? QStringLiteral("B")
                  : pic == Pic::Empty ? QStringLiteral(".")
                                      : QString::number(pic.kind()));
    }
    return cells.join(QLatin1Char(' '));
}

// The same description built from catch numbers.
QString expected(const QList<int>& shown)
{
    QStringList cells;
    for (int n : shown)
        cells << (n < 0 ? QStringLiteral("B") : QString::number(pieceOf(n).kind()));
    while (cells.size() < PlateRow::Plates)
        cells << QStringLiteral(".");
    return cells.join(QLatin1Char(' '));
}

QList<int> boxes(int count)
{
    return QList<int>(count, -1);
}
QList<int> range(int from, int to)
{
    QList<int> list;
    for (int n = from; n <= to; ++n)
        list << n;
    return list;
}
} // namespace

class TestPlateRow : public QObject {
    Q_OBJECT
private slots:
    void afterCatches_data();
    void afterCatches();
    void emptyPictureLandsAsEmptyPlate();
    void clearEmptiesEverySlot();
};

void TestPlateRow::afterCatches_data()
{
    QTest::addColumn<int>("catches");
    QTest::addColumn<QString>("row");
    QTest::newRow("3") << 3 << expected(range(1, 3));
    QTest::newRow("9") << 9 << expected(range(1, 9));
    QTest::newRow("10") << 10 << expected(boxes(1) + QList<int>{10});
    QTest::newRow("13") << 13 << expected(boxes(1) + range(10, 13));
    QTest::newRow("19") << 19 << expected(boxes(1) + range(10, 19));
    QTest::newRow("20") << 20 << expected(boxes(2) + QList<int>{20});
    QTest::newRow("55") << 55 << expected(boxes(5) + range(50, 55));
    QTest::newRow("99") << 99 << expected(boxes(9) + range(90, 99));
    QTest::newRow("100") << 100 << expected(boxes(10) + QList<int>{100});
    QTest::newRow("101") << 101 << expected(boxes(10) + QList<int>{100});
    QTest::newRow("130") << 130 << expected(boxes(10) + QList<int>{100});
}

void TestPlateRow::afterCatches()
{
    QFETCH(int, catches);
    QFETCH(QString, row);
    PlateRow plates;
    for (int c = 1; c <= catches; ++c) {
        plates.update(c, pieceOf(c));
        QCOMPARE(plates.pictures()[20], Pic::Empty); // the last plate is never filled
    }
    QCOMPARE(describe(plates), row);
}

void TestPlateRow::emptyPictureLandsAsEmptyPlate()
{
    // A piece caught after the game blanked it carries no picture.
    PlateRow plates;
    plates.update(1, pieceOf(1));
    plates.update(2, Pic::Empty);
    QCOMPARE(plates.pictures()[2], Pic::Empty);
    QCOMPARE(plates.pictures()[1], pieceOf(1));
}

void TestPlateRow::clearEmptiesEverySlot()
{
    PlateRow plates;
    for (int c = 1; c <= 57; ++c)
        plates.update(c, pieceOf(c));
    plates.clear();
    QCOMPARE(describe(plates), expected({}));
}

QTEST_GUILESS_MAIN(TestPlateRow)
#include "tst_platerow.moc"
