/*
 * Checks how FanCourierPositions adds up the positions picked for one AWB, and how the two helpers
 * round its totals. Weight rounds up to a whole kilogram. Cash rounds to the cent, with halves
 * going away from zero. The sequence and content lists are joined with a comma and a space.
 */
#include <QTest>

#include "documents/FanCourierTotals.h"

// The weight and cash-on-delivery value of a one-document FanCourier AWB.
class FanCourierTotalsTest : public QObject
{
    Q_OBJECT

private slots:
    void weight_data()
    {
        QTest::addColumn<QList<double>>("weights");
        QTest::addColumn<double>("expected");
        QTest::newRow("0.4 + 1.3") << QList<double>{0.4, 1.3} << 2.0;
        QTest::newRow("exactly 3") << QList<double>{1.5, 1.5} << 3.0;
        // A hundred additions of 0.07 may drift just above 7 in binary, yet 7 is expected and not
        // 8, so rounding up must not count that drift.
        QTest::newRow("100 x 0.07") << QList<double>(100, 0.07) << 7.0;
        QTest::newRow("10 x 0.1") << QList<double>(10, 0.1) << 1.0;
        QTest::newRow("a gram over") << QList<double>{7.001} << 8.0;
        // Zero stays zero, so no minimum weight is applied.
        QTest::newRow("nothing") << QList<double>{0.0} << 0.0;
    }
    void weight()
    {
        QFETCH(QList<double>, weights);
        QFETCH(double, expected);
        FanCourierPositions picked;
        for (double w : weights)
            picked.add(1, w, 0, QString());
        QCOMPARE(fanCourierWeight(picked.greutate), expected);
    }

    void cashOnDelivery_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("expected");
        QTest::newRow("3 x 1.005") << QList<double>(3, 1.005) << 3.02;
        QTest::newRow("100.126") << QList<double>{100.126} << 100.13;
        QTest::newRow("100.124") << QList<double>{100.124} << 100.12;
        // As a double, 1.005 lies just below 1.005, yet 1.01 is expected, so the rounding works on
        // the decimal value.
        QTest::newRow("1.005") << QList<double>{1.005} << 1.01;
        QTest::newRow("negative half") << QList<double>{-2.345} << -2.35;
        QTest::newRow("0.1 + 0.2") << QList<double>{0.1, 0.2} << 0.3;
    }
    void cashOnDelivery()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, expected);
        FanCourierPositions picked;
        for (double v : values)
            picked.add(1, 0, v, QString());
        QCOMPARE(fanCourierCashOnDelivery(picked.ramburs), expected);
    }

    void lists()
    {
        FanCourierPositions picked;
        picked.add(3, 0, 0, QStringLiteral("Adeziv"));
        QCOMPARE(picked.secvente, QStringLiteral("3"));
        QCOMPARE(picked.continut, QStringLiteral("Adeziv"));
        picked.add(5, 0, 0, QString());
        picked.add(8, 0, 0, QStringLiteral("Grund"));
        QCOMPARE(picked.count, 3);
        QCOMPARE(picked.secvente, QStringLiteral("3, 5, 8"));
        // The second position had no content, so an empty entry keeps its place between the
        // separators.
        QCOMPARE(picked.continut, QStringLiteral("Adeziv, , Grund"));
    }
};

QTEST_APPLESS_MAIN(FanCourierTotalsTest)
#include "tst_fancouriertotals.moc"
