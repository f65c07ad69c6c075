/*
 * Checks that documentKeyArray writes a list of DocumentKey values as a compact JSON array whose
 * objects hold dataDoc, tipDoc and nrDoc in that order, with ISO dates and JSON string escaping.
 * It also checks that readDocumentKeyArray turns that output back into an equal list, and that it
 * returns no value for text of any other shape. Each data-driven slot takes its rows from the
 * matching _data function through QTest columns.
 */
#include <QLocale>
#include <QTest>

#include "platform/core/DocumentKey.h"

class TestDocumentKey : public QObject
{
    Q_OBJECT

private slots:
    void writesCompactArray_data();
    void writesCompactArray();
    void dateIsIsoWhateverTheLocale();
    void readsBackWhatItWrites_data();
    void readsBackWhatItWrites();
    void rejectsOtherShapes_data();
    void rejectsOtherShapes();
};

void TestDocumentKey::writesCompactArray_data()
{
    QTest::addColumn<QList<DocumentKey>>("keys");
    QTest::addColumn<QString>("expected");

    const QDate day(2024, 3, 5);
    QTest::newRow("none") << QList<DocumentKey>{} << QStringLiteral("[]");
    // A key is braced as date, then the tipDoc text, then the nrDoc text, which the expected
    // output maps to dataDoc, tipDoc and nrDoc.
    QTest::newRow("one") << QList<DocumentKey>{{day, "AVZ", "12"}}
                         << QStringLiteral(R"([{"dataDoc":"2024-03-05","tipDoc":"AVZ","nrDoc":"12"}])");
    QTest::newRow("two, in order")
        << QList<DocumentKey>{{day, "FCT", "1"}, {QDate(2023, 12, 31), "AVZ", "2"}}
        << QStringLiteral(R"([{"dataDoc":"2024-03-05","tipDoc":"FCT","nrDoc":"1"},)"
                          R"({"dataDoc":"2023-12-31","tipDoc":"AVZ","nrDoc":"2"}])");
    // The forward slash is written escaped as \/ even though JSON allows it raw, so the expected
    // text must contain that escape.
    QTest::newRow("quote, backslash, slash")
        << QList<DocumentKey>{{day, "a\"b", "c\\d/e"}}
        << QStringLiteral(R"([{"dataDoc":"2024-03-05","tipDoc":"a\"b","nrDoc":"c\\d\/e"}])");
    QTest::newRow("control characters")
        << QList<DocumentKey>{{day, QStringLiteral("\b\t\n\f\r"), QStringLiteral("x\ty")}}
        << QStringLiteral(R"([{"dataDoc":"2024-03-05","tipDoc":"\b\t\n\f\r","nrDoc":"x\ty"}])");
    QTest::newRow("other control characters as unicode escapes")
        << QList<DocumentKey>{{day, QStringLiteral("a\u0001b"), QStringLiteral("\u001f")}}
        << QStringLiteral(R"([{"dataDoc":"2024-03-05","tipDoc":"a\u0001b","nrDoc":"\u001f"}])");
    // Non-ASCII letters are not escaped, and leading or trailing blanks are kept rather than
    // trimmed.
    QTest::newRow("diacritics and blanks untouched")
        << QList<DocumentKey>{{day, QStringLiteral(" Aviz însoțire "), QStringLiteral("Ăâîșț ")}}
        << QStringLiteral(R"([{"dataDoc":"2024-03-05","tipDoc":" Aviz însoțire ","nrDoc":"Ăâîșț "}])");
    QTest::newRow("empty texts") << QList<DocumentKey>{{day, "", ""}}
                                 << QStringLiteral(R"([{"dataDoc":"2024-03-05","tipDoc":"","nrDoc":""}])");
    // The year is zero-padded to four digits, so year 987 is written as 0987.
    QTest::newRow("year before 1000") << QList<DocumentKey>{{QDate(987, 1, 2), "A", "1"}}
                                      << QStringLiteral(R"([{"dataDoc":"0987-01-02","tipDoc":"A","nrDoc":"1"}])");
}

void TestDocumentKey::writesCompactArray()
{
    QFETCH(QList<DocumentKey>, keys);
    QFETCH(QString, expected);
    QCOMPARE(documentKeyArray(keys), expected);
}

void TestDocumentKey::dateIsIsoWhateverTheLocale()
{
    // A default-constructed QLocale captures the current default so it can be put back after the
    // loop and later tests do not run under fa_IR.
    const QLocale saved;
    // ar_EG and fa_IR have non-ASCII native digits, so a date formatted through the default locale
    // would not match the expected ASCII text.
    for (const char *name : {"ro_RO", "de_DE", "en_US", "ar_EG", "fa_IR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        QCOMPARE(documentKeyArray({{QDate(2024, 11, 9), "AVZ", "7"}}),
                 QStringLiteral(R"([{"dataDoc":"2024-11-09","tipDoc":"AVZ","nrDoc":"7"}])"));
    }
    QLocale::setDefault(saved);
}

void TestDocumentKey::readsBackWhatItWrites_data()
{
    QTest::addColumn<QList<DocumentKey>>("keys");
    QTest::newRow("none") << QList<DocumentKey>{};
    QTest::newRow("escapes and diacritics")
        << QList<DocumentKey>{{QDate(2024, 2, 29), QStringLiteral("\"\\/\b\t\n\f\r"), QStringLiteral("șț\u0001")},
                              {QDate(2000, 1, 1), "", " "}};
}

void TestDocumentKey::readsBackWhatItWrites()
{
    QFETCH(QList<DocumentKey>, keys);
    const std::optional<QList<DocumentKey>> read = readDocumentKeyArray(documentKeyArray(keys));
    QVERIFY(read.has_value());
    QCOMPARE(*read, keys);
}

void TestDocumentKey::rejectsOtherShapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    // Only the exact compact form that the writer produces is accepted, so a single blank after
    // the bracket is enough to reject the text.
    QTest::newRow("blank between tokens") << R"([ {"dataDoc":"2024-01-01","tipDoc":"A","nrDoc":"1"}])";
    QTest::newRow("members out of order") << R"([{"tipDoc":"A","dataDoc":"2024-01-01","nrDoc":"1"}])";
    QTest::newRow("missing member") << R"([{"dataDoc":"2024-01-01","tipDoc":"A"}])";
    QTest::newRow("bad date") << R"([{"dataDoc":"2024-13-01","tipDoc":"A","nrDoc":"1"}])";
    QTest::newRow("unknown escape") << R"([{"dataDoc":"2024-01-01","tipDoc":"\q","nrDoc":"1"}])";
    QTest::newRow("short unicode escape") << R"([{"dataDoc":"2024-01-01","tipDoc":"\u12","nrDoc":"1"}])";
    QTest::newRow("unterminated") << R"([{"dataDoc":"2024-01-01","tipDoc":"A","nrDoc":"1)";
    QTest::newRow("trailing text") << R"([]x)";
    QTest::newRow("trailing comma") << R"([{"dataDoc":"2024-01-01","tipDoc":"A","nrDoc":"1"},])";
}

void TestDocumentKey::rejectsOtherShapes()
{
    QFETCH(QString, text);
    // Rejection shows as an empty optional, while the text [] reads back as an empty list in the
    // round-trip test.
    QVERIFY(!readDocumentKeyArray(text).has_value());
}

QTEST_GUILESS_MAIN(TestDocumentKey)
#include "tst_documentkey.moc"
