#include <QTest>

#include "platform/core/JsonText.h"

// JSON look-ups by member name.
class JsonTextTest : public QObject
{
    Q_OBJECT

private slots:
    // Found by fuzzing: Qt's own look-up did not find these member names.
    void memberNamesWithMixedLetters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Latin-1 letter, then sixteen others") << QString(QChar(0xC3)) + QString(16, QChar(0x103));
        QTest::newRow("as the fuzzer found it")
            << QString(25, QChar(0xFFFD)) + QChar(0xC3) + QString(22, QChar(0xFFFD));
    }
    void memberNamesWithMixedLetters()
    {
        QFETCH(QString, name);
        const QString json = QStringLiteral(R"({"d":null,"%1":"gasit","status":"failed"})").arg(name);
        const std::optional<QJsonObject> object = parseJsonObject(json);
        QVERIFY(object);
        QCOMPARE(jsonMemberText(*object, name), QStringLiteral("gasit"));
        QCOMPARE(jsonMemberText(*object, QStringLiteral("status")), QStringLiteral("failed"));
        QVERIFY(!jsonMember(*object, name + u'x'));
    }

    // Found by fuzzing: Qt's own look-up gave the member of the shorter name for the longer one.
    void memberNameThatExtendsAnother()
    {
        const QString shorter = QString(2, QChar(0xFFFD)) + QChar(0xC3) + QString(22, QChar(0xFFFD));
        const QString longer = shorter + QChar(0xFFFD);
        const std::optional<QJsonObject> object = parseJsonObject(QStringLiteral(R"({"%1":true,"%2":0})").arg(shorter, longer));
        QVERIFY(object);
        QCOMPARE(jsonMemberText(*object, shorter), QStringLiteral("true"));
        QCOMPARE(jsonMemberText(*object, longer), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(JsonTextTest)
#include "tst_jsontext.moc"
