/*
 * Checks writeTextLines, which writes lines in the code page taken from
 * DeploymentSettings::current and ends each line with CR LF. It also checks decodeText, and how
 * parseJsonObject and jsonMemberText turn JSON into text. codePageFile sets the settings before
 * writing, so the code page is read at write time.
 */
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "platform/core/AppError.h"
#include "platform/core/CodePage.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/core/JsonText.h"
#include "platform/core/TextFile.h"

// Text files in the configured code page with CR LF, and JSON values read as text.
class TextFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void codePageFile_data()
    {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("windows-1250 with diacritics")
            << "WINDOWS-1250" << QStringList{"Ţară ăâîşţ", "x"} << QByteArray("\xDE\x61r\xE3 \xE3\xE2\xEE\xBA\xFE\r\nx\r\n");
        // A letter missing from the code page is replaced by a look-alike it does have:
        // comma-below becomes cedilla in windows-1250, and the reverse happens in ISO-8859-16.
        QTest::newRow("comma-below letters become their cedilla look-alikes")
            << "WINDOWS-1250" << QStringList{"Ștefan Brașov Țară ț"}
            << QByteArray("\xAAtefan Bra\xBAov \xDE\x61r\xE3 \xFE\r\n");
        QTest::newRow("cedilla letters become comma-below where only those exist")
            << "ISO-8859-16" << QStringList{"Ş ş Ţ ţ"} << QByteArray("\xAA \xBA \xDE \xFE\r\n");
        // Failing a look-alike, a letter loses its accent, a ligature is split into its letters,
        // and anything else becomes ?; ő exists in the code page and is kept.
        QTest::newRow("other letters lose only their accent, the rest is ?")
            << "WINDOWS-1250" << QStringList{"ā ﬁ ☃ ő"} << QByteArray("a fi ? \xF5\r\n");
        // A break inside a line is written as is, not as CR LF, and an empty last line still gets
        // its own CR LF.
        QTest::newRow("inner line break kept") << "WINDOWS-1250" << QStringList{"a\nb", ""} << QByteArray("a\nb\r\n\r\n");
        QTest::newRow("other code page") << "ISO-8859-2" << QStringList{"ă"} << QByteArray("\xE3\r\n");
        // With no lines the file is empty, with no CR LF at all.
        QTest::newRow("no lines") << "WINDOWS-1250" << QStringList{} << QByteArray();
    }

    void codePageFile()
    {
        QFETCH(QString, codePage);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        DeploymentSettings settings;
        settings.codePage = codePage;
        DeploymentSettings::setCurrent(settings);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.txt"));
        writeTextLines(path, lines);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    void unwritableFileFails()
    {
        QVERIFY_THROWS_EXCEPTION(AppError, writeTextLines(QStringLiteral("/nonexistent-dir/x.txt"), {QStringLiteral("a")}));
    }

    void decoding()
    {
        QCOMPARE(decodeText(QByteArray("\xDE\x61r\xE3"), QStringLiteral("windows-1250")), QStringLiteral("Ţară"));
        // Invalid UTF-8 becomes U+FFFD instead of failing, while an unknown code page name throws
        // AppError.
        QCOMPARE(decodeText(QByteArray("a\xFF"), QStringLiteral("UTF-8")), QStringLiteral("a\uFFFD"));
        QVERIFY_THROWS_EXCEPTION(AppError, decodeText(QByteArray("a"), QStringLiteral("no-such-set")));
    }

    void jsonAsText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("string") << R"({"v":"1765530000"})" << "1765530000";
        QTest::newRow("whole number") << R"({"v":1765530000})" << "1765530000";
        // Whole numbers print with no exponent or decimal point, even above the 32-bit range.
        QTest::newRow("big whole number") << R"({"v":4102444800})" << "4102444800";
        QTest::newRow("decimal") << R"({"v":12.34})" << "12.34";
        QTest::newRow("bool") << R"({"v":true})" << "true";
        QTest::newRow("null") << R"({"v":null})" << "null";
        // Objects and arrays come back as compact JSON, with the input's spaces dropped.
        QTest::newRow("object") << R"({"v":{"a": [1, "x"]}})" << R"({"a":[1,"x"]})";
    }

    void jsonAsText()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        const std::optional<QJsonObject> object = parseJsonObject(json);
        QVERIFY(object);
        QCOMPARE(jsonMemberText(*object, QStringLiteral("v")).value_or(QStringLiteral("<missing>")), text);
        // A missing member gives an empty optional, which differs from a JSON null: null gives the
        // text "null".
        QVERIFY(!jsonMemberText(*object, QStringLiteral("w")));
    }

    void jsonNotAnObject()
    {
        // Text that isn't JSON, empty text and cut-off JSON all give an empty optional, while
        // valid JSON that is not an object throws AppError.
        QVERIFY(!parseJsonObject(QStringLiteral("forbidden")));
        QVERIFY(!parseJsonObject(QString()));
        QVERIFY(!parseJsonObject(QStringLiteral("{\"a\":")));
        QVERIFY_THROWS_EXCEPTION(AppError, parseJsonObject(QStringLiteral("[1,2]")));
        QVERIFY_THROWS_EXCEPTION(AppError, parseJsonObject(QStringLiteral("42")));
    }
};

QTEST_GUILESS_MAIN(TextFilesTest)
#include "tst_textfiles.moc"
