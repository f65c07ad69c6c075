#include <QTableView>
#include <QTest>

#include "documents/u_wAwbUnDoc.h"
#include "tests/documents/UnDocFixture.h"
#include "tests/support/TestFixture.h"

namespace
{
    // Listed in this order (numbers descending): the operator works on the second one.
    const DocKey first{QDate(2026, 12, 1), QStringLiteral("AVZ_C"), QStringLiteral("AV-2")};
    const DocKey second{QDate(2026, 12, 1), QStringLiteral("AVZ_C"), QStringLiteral("AV-1")};
}

// The single-document list stays where the operator works when its lists are read again
// after "Delete AWB" and "Get Status": on the same document and the same AWB while they are
// listed, otherwise on the nearest AWB; the next action then applies to them.
class OperatorPlaceTest : public QObject
{
    Q_OBJECT

    TestFixture<UnDocFixture> u;

    // The value of a column in the grid's current row; "none" without a current row.
    QString current(const QString &grid, const QString &member) const
    {
        const QModelIndex index = u->grid(grid)->currentIndex();
        return index.isValid() ? u->column(grid, member).value(index.row()) : QStringLiteral("none");
    }

    // The second document with two AWBs of a courier, the first document with one of its own;
    // searched, on the second document and its AWB `at`.
    void twoDocuments(const QString &courier, const QString &awb1, const QString &awb2, const QString &at)
    {
        u->f.db.addDoc(first);
        u->f.db.addDoc(second);
        u->addAwb(first, QStringLiteral("OTHER-1"), courier, QStringLiteral("Turda"), {QStringLiteral("OTHER-1")});
        u->addAwb(second, awb1, courier, QStringLiteral("Turda"), {awb1});
        u->addAwb(second, awb2, courier, QStringLiteral("Turda"), {awb2});
        u->search(u->day);
        QCOMPARE(u->column(QStringLiteral("Grid1"), QStringLiteral("nr_doc")), (QStringList{"AV-2", "AV-1"}));
        QVERIFY(u->selectDocument(second));
        QVERIFY(u->selectAwb(at));
    }

    void verifyOnTheSecondDocument()
    {
        QCOMPARE(current(QStringLiteral("Grid1"), QStringLiteral("nr_doc")), second.nr);
        QCOMPARE(wAwbUnDoc->dsDoc.field(QStringLiteral("nr_doc")).asString(), second.nr);
    }

private slots:
    void initTestCase() { u.create(); }
    void init() { u->reset(); }
    void cleanupTestCase() { u.release(); }

    void deleteKeepsThePlace_data()
    {
        QTest::addColumn<QString>("courier");
        QTest::addColumn<QString>("awb1");
        QTest::addColumn<QString>("awb2");
        QTest::addColumn<bool>("refused");
        QTest::newRow("FanCourier") << "Fan Courier" << "2004900850011" << "2004900850099" << false;
        QTest::newRow("FanCourier refuses") << "Fan Courier" << "2004900850011" << "2004900850099" << true;
        QTest::newRow("DPD") << "DPD" << "80912345678" << "80912345690" << false;
        QTest::newRow("SameDay") << "SameDay" << "1SDY000000001" << "1SDY241067423" << false;
        QTest::newRow("NemoExpres") << "NemoExpres" << "5001000001" << "5001234567" << false;
    }
    // "Delete AWB" on the first AWB of the second document: both lists are read again, and
    // the operator is still on that document, on its remaining AWB (on the refused one when
    // the courier refused). The next "Delete AWB" removes that AWB, not another document's.
    void deleteKeepsThePlace()
    {
        QFETCH(QString, courier);
        QFETCH(QString, awb1);
        QFETCH(QString, awb2);
        QFETCH(bool, refused);
        twoDocuments(courier, awb1, awb2, awb1);
        if (refused)
            u->f.fan->reply("POST", "/delete_awb_integrat.php", {200, "text/html", "Error awb number."});
        u->f.dialogs.answers << true;
        u->click(QStringLiteral("ButtonDeleteAwb"));
        QCOMPARE(u->f.dialogs.errors, QStringList());

        verifyOnTheSecondDocument();
        const QStringList left = refused ? QStringList{awb1, awb2} : QStringList{awb2};
        QCOMPARE(u->column(QStringLiteral("Grid2"), QStringLiteral("awb")), left);
        QCOMPARE(current(QStringLiteral("Grid2"), QStringLiteral("awb")), left.first());
        QCOMPARE(wAwbUnDoc->dsViewAwb.field(QStringLiteral("awb")).asString(), left.first());
        if (refused)
            return;

        u->f.dialogs.answers << true;
        u->click(QStringLiteral("ButtonDeleteAwb"));
        QCOMPARE(u->f.dialogs.errors, QStringList());
        QCOMPARE(u->awbRows(second), QStringList());
        QCOMPARE(u->awbRows(first).size(), 1);
        verifyOnTheSecondDocument();
        QCOMPARE(u->column(QStringLiteral("Grid1"), QStringLiteral("are_awb")), (QStringList{"true", "false"}));
        QCOMPARE(current(QStringLiteral("Grid2"), QStringLiteral("awb")), QStringLiteral("none"));
    }

    void getStatusKeepsTheAwb_data()
    {
        QTest::addColumn<QString>("courier");
        QTest::addColumn<QString>("awb1");
        QTest::addColumn<QString>("awb2");
        QTest::addColumn<QString>("status");
        QTest::newRow("SameDay") << "SameDay" << "1SDY000000001" << "1SDY241067423" << "AWB Emis";
        QTest::newRow("NemoExpres") << "NemoExpres" << "5001000001" << "5001234567" << "livrat";
    }
    // "Get Status" on the second AWB re-reads the AWB list, which stays on that AWB and shows
    // its new status.
    void getStatusKeepsTheAwb()
    {
        QFETCH(QString, courier);
        QFETCH(QString, awb1);
        QFETCH(QString, awb2);
        QFETCH(QString, status);
        twoDocuments(courier, awb1, awb2, awb2);
        u->click(QStringLiteral("ButtonAwbGetStatus"));
        QCOMPARE(u->f.dialogs.errors, QStringList());
        verifyOnTheSecondDocument();
        QCOMPARE(current(QStringLiteral("Grid2"), QStringLiteral("awb")), awb2);
        QCOMPARE(current(QStringLiteral("Grid2"), QStringLiteral("status")), status);
        QCOMPARE(wAwbUnDoc->dsViewAwb.field(QStringLiteral("awb")).asString(), awb2);
    }

    // "Cauta" with the same start date is a re-read that keeps the place; with another date it
    // reads another list, which starts on its first document.
    void searchAgain()
    {
        twoDocuments(QStringLiteral("NemoExpres"), QStringLiteral("5001000001"), QStringLiteral("5001234567"),
                     QStringLiteral("5001234567"));
        u->search(u->day);
        verifyOnTheSecondDocument();
        QCOMPARE(current(QStringLiteral("Grid2"), QStringLiteral("awb")), QStringLiteral("5001234567"));
        u->search(u->day.addDays(-1));
        QCOMPARE(current(QStringLiteral("Grid1"), QStringLiteral("nr_doc")), first.nr);
        QCOMPARE(u->column(QStringLiteral("Grid2"), QStringLiteral("awb")), QStringList{"OTHER-1"});
        QCOMPARE(current(QStringLiteral("Grid2"), QStringLiteral("awb")), QStringLiteral("OTHER-1"));
    }
};

QTEST_MAIN(OperatorPlaceTest)
#include "tst_operatorplace.moc"
