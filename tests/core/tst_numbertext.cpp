/*
 * Tests the number-to-text, rounding and significant-digit helpers and the DPD free-text encoder
 * with Qt's data-driven tests: each _data slot builds named rows of input and expected output, and
 * the slot of the same name reads one row at a time through QFETCH and compares. The expected
 * texts use the locale's decimal mark, no thousands separator, at most 15 significant digits, and
 * exponent form at the extremes. Rounding rows also check the sign of zero, and every rounding row
 * also checks that NaN stays NaN.
 */
#include <cfloat>
#include <cmath>

#include <QTest>

#include "platform/core/NumberText.h"
#include "platform/db/PgField.h"
#include "platform/net/UrlEncoding.h"

// Numbers written as text, and the DPD free-text encoding.
class NumberTextTest : public QObject
{
    Q_OBJECT

private slots:
    void generalNumber_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("comma: decimals") << "ro_RO" << 12.5 << "12,5";
        QTest::newRow("comma: no thousands separator") << "ro_RO" << 1234.5 << "1234,5";
        QTest::newRow("comma: millions") << "ro_RO" << 1234567.25 << "1234567,25";
        QTest::newRow("comma: whole") << "ro_RO" << 7.0 << "7";
        QTest::newRow("comma: zero") << "ro_RO" << 0.0 << "0";
        // Negative zero is expected without a minus sign.
        QTest::newRow("comma: negative zero") << "ro_RO" << -0.0 << "0";
        // In binary 0.1 + 0.2 is 0.30000000000000004; cut to 15 significant digits it is
        // 0.300000000000000, and with the trailing zeros dropped it reads "0,3".
        QTest::newRow("comma: binary noise cut at 15 digits") << "ro_RO" << 0.1 + 0.2 << "0,3";
        QTest::newRow("comma: computed parcel weight") << "ro_RO" << 0.5700000000000001 << "0,57";
        QTest::newRow("comma: a third") << "ro_RO" << 1.0 / 3 << "0,333333333333333";
        QTest::newRow("comma: negative") << "ro_RO" << -42.75 << "-42,75";
        QTest::newRow("comma: 15 digits kept") << "ro_RO" << 123456789012345.0 << "123456789012345";
        QTest::newRow("point locale") << "en_US" << 1234.5 << "1234.5";
        QTest::newRow("german locale") << "de_DE" << 98765.4321 << "98765,4321";
        // The largest doubles: the text reads back as a number, never as infinity.
        QTest::newRow("largest double") << "ro_RO" << DBL_MAX << "1,79769313486231E+308";
        // Rounding DBL_MAX (1.7976931348623157E+308) to 15 digits would carry to ...232E+308,
        // which is past DBL_MAX, so the expected text keeps ...231.
        QTest::newRow("largest negative double") << "en_US" << -DBL_MAX << "-1.79769313486231E+308";
        QTest::newRow("15 digits that still fit") << "en_US" << 1.79769313486231e308 << "1.79769313486231E+308";
        // DBL_MIN is 2.2250738585072014E-308: 15 digits give 2.22507385850720, and the trailing
        // zero is dropped.
        QTest::newRow("smallest normal double") << "en_US" << DBL_MIN << "2.2250738585072E-308";
    }
    void generalNumber()
    {
        QFETCH(QString, locale);
        QFETCH(double, value);
        QFETCH(QString, text);
        // setDefault changes the process-wide locale, so every row sets its own rather than
        // inheriting the last row's.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(generalNumberText(value), text);
        // A double read from the database is shown the same way.
        QCOMPARE(variantAsText(QVariant(value)), text);
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");

        // the double read from "2,675" lies below the half, the one from "0,005" above it
        QTest::newRow("2.675: half up to even") << 2.675 << 2 << 2.68;
        // Although this double lies above the half, the expected result rounds down, so ties are
        // judged on the 15-digit decimal value, not on the exact binary one.
        QTest::newRow("0.005: half down to even") << 0.005 << 2 << 0.0;
        QTest::newRow("1.005: half down to even") << 1.005 << 2 << 1.0;
        QTest::newRow("0.015: half up to even") << 0.015 << 2 << 0.02;
        QTest::newRow("0.025: half down to even") << 0.025 << 2 << 0.02;
        QTest::newRow("2.665: half down to even") << 2.665 << 2 << 2.66;
        QTest::newRow("past the half") << 2.6750001 << 2 << 2.68;
        QTest::newRow("below the half") << 1.0049999 << 2 << 1.0;
        // The row name states the product as 3.015; its last kept digit, 1, is odd, so half to
        // even goes up to 3.02.
        QTest::newRow("3 x 1.005 is 3.015") << 3 * 1.005 << 2 << 3.02;
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << 2 << 0.3;
        QTest::newRow("far below a half unit") << 0.0004 << 2 << 0.0;
        // Rounding up carries through every nine and adds a digit in front.
        QTest::newRow("carry into a new digit") << 9999999999.995 << 2 << 10000000000.0;
        QTest::newRow("negative half to even") << -2.675 << 2 << -2.68;
        // The expected result is -0.0, and the signbit check in roundHalfEven makes the sign
        // count.
        QTest::newRow("negative half down") << -0.005 << 2 << -0.0;
        QTest::newRow("whole: 2.5 to 2") << 2.5 << 0 << 2.0;
        QTest::newRow("whole: 3.5 to 4") << 3.5 << 0 << 4.0;
        QTest::newRow("whole: 0.5 to 0") << 0.5 << 0 << 0.0;
        QTest::newRow("whole: -2.5 to -2") << -2.5 << 0 << -2.0;
        // Once the product is taken as 57.5, half to even gives 58, because 57 is odd.
        QTest::newRow("whole: 2.3 x 25 is 57.5, to 58") << 2.3 * 25 << 0 << 58.0;
        // The value is first cut to 15 significant digits, which leaves 12345678901234600, so no
        // whole-number rounding remains.
        QTest::newRow("whole: more digits than 15") << 12345678901234567.0 << 0 << 12345678901234600.0;
        QTest::newRow("nothing past the place") << 1234.5 << 2 << 1234.5;
        QTest::newRow("zero") << 0.0 << 2 << 0.0;
        QTest::newRow("infinity") << qInf() << 2 << qInf();
        QTest::newRow("minus infinity") << -qInf() << 0 << -qInf();
        // As with the text, the 15-digit result stays just under DBL_MAX instead of carrying to
        // infinity.
        QTest::newRow("largest double stays finite") << DBL_MAX << 2 << 1.79769313486231e308;
        QTest::newRow("largest negative double stays finite") << -DBL_MAX << 0 << -1.79769313486231e308;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        QCOMPARE(roundHalfEven15(value, decimals), rounded);
        // QCOMPARE treats -0.0 and 0.0 as equal, so the sign is compared on its own.
        QCOMPARE(std::signbit(roundHalfEven15(value, decimals)), std::signbit(rounded));
        QVERIFY(std::isnan(roundHalfEven15(qQNaN(), decimals)));
    }

    void significantDigits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("digits");
        QTest::newRow("binary noise") << 0.1 + 0.2 << 0.3;
        QTest::newRow("3 x 1.005") << 3 * 1.005 << 3.015;
        QTest::newRow("largest double") << DBL_MAX << 1.79769313486231e308;
        QTest::newRow("largest negative double") << -DBL_MAX << -1.79769313486231e308;
        QTest::newRow("just below the largest double") << std::nextafter(DBL_MAX, 0.0) << 1.79769313486231e308;
        // The subnormal 4.9406564584124654E-324 rounds at the 15th digit, from ...4654 to ...47.
        QTest::newRow("smallest subnormal") << 4.9406564584124654e-324 << 4.94065645841247e-324;
        QTest::newRow("infinity stays") << qInf() << qInf();
    }
    void significantDigits()
    {
        QFETCH(double, value);
        QFETCH(double, digits);
        QCOMPARE(significant15(value), digits);
        QVERIFY(std::isnan(significant15(qQNaN())));
    }

    void dpdFreeText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("encoded");

        QTest::newRow("kept characters") << "AZaz09!$'()*-.@_" << QByteArray("AZaz09!$'()*-.@_");
        QTest::newRow("blank as plus") << "Cutie carton" << QByteArray("Cutie+carton");
        // A literal plus is escaped as %2B so that it is not read back as a blank.
        QTest::newRow("ampersand and plus") << "a&b+c" << QByteArray("a%26b%2Bc");
        QTest::newRow("reserved characters") << "=?#/:;,~%\"" << QByteArray("%3D%3F%23%2F%3A%3B%2C%7E%25%22");
        // Each UTF-8 byte of a letter is escaped in uppercase hex; ș is the two bytes C8 99.
        QTest::newRow("diacritics as UTF-8 bytes") << QString::fromUtf8("Bra\u0219ov \u0102") << QByteArray("Bra%C8%99ov+%C4%82");
        QTest::newRow("line break") << "a\r\nb" << QByteArray("a%0D%0Ab");
        QTest::newRow("empty") << "" << QByteArray();
    }
    void dpdFreeText()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, encoded);
        QCOMPARE(dpdFreeTextEncode(value), encoded);
    }
};

QTEST_MAIN(NumberTextTest)
#include "tst_numbertext.moc"
