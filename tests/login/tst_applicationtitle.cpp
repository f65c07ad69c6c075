/*
 * Checks applicationTitleFor on program paths: the folder and the extension are dropped, and the
 * name is lower-cased except for its first letter, which keeps its case, diacritics included.
 */
#include <QTest>

#include "login/ApplicationTitle.h"

class ApplicationTitleTest : public QObject
{
    Q_OBJECT

private slots:
    void title_data()
    {
        QTest::addColumn<QString>("programFile");
        QTest::addColumn<QString>("title");
        QTest::newRow("program") << "wZubAwb" << "wzubawb";
        QTest::newRow("with folder") << "/opt/zub/bin/wZubAwb" << "wzubawb";
        QTest::newRow("with extension") << "C:/Zub/wZubAwb.exe" << "wzubawb";
        QTest::newRow("first letter kept") << "XTelQorvan" << "Xtelqorvan";
        QTest::newRow("diacritics") << "ȘTIRI" << "Știri";
    }
    void title()
    {
        QFETCH(QString, programFile);
        QFETCH(QString, title);
        QCOMPARE(applicationTitleFor(programFile), title);
    }
};

QTEST_GUILESS_MAIN(ApplicationTitleTest)
#include "tst_applicationtitle.moc"
