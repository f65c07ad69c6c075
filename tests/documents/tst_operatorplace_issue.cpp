#include <memory>

#include <QAbstractButton>
#include <QDateEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "app/u_wZubAwbMenu.h"
#include "awb/u_dmAWB.h"
#include "documents/u_wAwbMultiDoc.h"
#include "documents/u_wAwbUnDoc.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "shipment/u_wAwbNemoTrimite.h"
#include "tests/documents/GridRows.h"
#include "tests/documents/MultiDocSession.h"
#include "tests/fakes/FakeCouriers.h"
#include "tests/support/FindControl.h"
#include "tests/support/SqlLiterals.h"
#include "tests/support/TestFixture.h"

// After a shipment form closed with OK, the list that is read again: the multi-document list
// keeps the operator's place on the current document or, when it got the AWB and left the
// list, on the nearest one left; the single-document list makes the new AWB current. Issued with
// NemoExpres from the login through the menu, against the real databases and the fake courier.
class OperatorPlaceIssueTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MultiDocSession> s;
    std::unique_ptr<FakeNemo> m_nemo;
    const QDate m_day = QDate::currentDate().addDays(-1);

    // The NemoExpres account at the fake, and the partner whose address the form prefills.
    void seed()
    {
        s->db().execCompany(
            QStringLiteral("TRUNCATE firma_servicii_web;"
                           "INSERT INTO firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, "
                           "protocol_transmisie, id_eu, nume_eu, eu_punct_lucru) VALUES "
                           "('NemoExpres', '3107', 'Cluj', 'nemo.user', 'nemo.key', '127.0.0.1:%1', 'http', '31', 'Nemo Cluj', "
                           "'Sediu');"
                           "INSERT INTO partener (partener, da_nu_persoana_juridica, judet, localitate, strada, nr_strada, "
                           "telefon) VALUES ('Alfa SRL', true, 'Cluj', 'Cluj-Napoca', 'Str. Lunga', '5', '0740111222');")
                .arg(QUrl(m_nemo->baseUrl()).port()));
    }

    // Sends the NemoExpres form that an issue button opened; it must close with OK.
    void send()
    {
        QVERIFY(wAwbNemoTrimite->isVisible());
        QTest::mouseClick(findControl<QAbstractButton>(wAwbNemoTrimite, "ButtonScrieAwb"), Qt::LeftButton);
        QCOMPARE(s->dialogs.errors, QStringList());
        QVERIFY(!wAwbNemoTrimite->isVisible());
    }

    static QString currentRowOf(const QTableView *grid, const QString &member)
    {
        const QModelIndex index = grid->currentIndex();
        return index.isValid() ? gridColumn(grid, member).value(index.row()) : QStringLiteral("none");
    }

private slots:
    void initTestCase()
    {
        pinTestLocale();
        s = std::make_unique<MultiDocSession>();
        s->openFromMenu();
    }
    void cleanupTestCase() { s.reset(); }

    void init()
    {
        m_nemo = std::make_unique<FakeNemo>();
        s->resetDocuments();
        seed();
        s->dialogs.clear();
    }

    void cleanup()
    {
        if (wAwbNemoTrimite->isVisible())
            wAwbNemoTrimite->reject();
    }

    void multiDocumentIssue_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("expected");
        QTest::newRow("on an issued one: the one that followed it") << QStringList{"D2", "D3"} << "D3" << "D4";
        QTest::newRow("on one not issued: it stays") << QStringList{"D1", "D2"} << "D4" << "D4";
        QTest::newRow("issued with the rows before it") << QStringList{"D1", "D3"} << "D3" << "D4";
        QTest::newRow("the last ones issued: the one before") << QStringList{"D4", "D5"} << "D5" << "D3";
        QTest::newRow("every one issued: no current row") << QStringList{"D1", "D2", "D3", "D4", "D5"} << "D2" << "none";
    }
    void multiDocumentIssue()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QString, at);
        QFETCH(QString, expected);
        for (const char *nr : {"D1", "D2", "D3", "D4", "D5"})
            s->addDoc(m_day, QStringLiteral("AVZ_C"), QString::fromLatin1(nr), QStringLiteral("Alfa SRL"));
        s->setStartDate(m_day);
        s->click(QStringLiteral("ButtonCauta"));
        QCOMPARE(s->shownNumbers(), (QStringList{"D1", "D2", "D3", "D4", "D5"}));
        for (const QString &nr : ticked)
            s->toggle(nr);
        s->grid()->setCurrentIndex(s->model()->index(s->rowOf(at), s->column(QStringLiteral("nr_doc"))));

        s->click(QStringLiteral("ButtonGenAwbNEMO"));
        send();
        QCOMPARE(s->shownNumbers().size(), 5 - ticked.size());
        QCOMPARE(currentRowOf(s->grid(), QStringLiteral("nr_doc")), expected);
        if (expected != QLatin1String("none"))
            QCOMPARE(dmAWB->dsDocFaraAwb.field(QStringLiteral("nr_doc")).asString(), expected);
        // The grid was rebuilt from its link, on the list's current row.
        QCOMPARE(s->model(), wAwbMultiDoc->LinkGridToDataSourceBindSourceDB1->model());
    }

    // An AWB issued from the single-document list joins its AWB list and becomes its current
    // row, whichever AWB the operator was at, so that the next action applies to it; the
    // document list stays on the document.
    void singleDocumentIssue()
    {
        for (const char *nr : {"U1", "U2"})
            s->addDoc(m_day, QStringLiteral("AVZ_C"), QString::fromLatin1(nr), QStringLiteral("Alfa SRL"));
        s->db().execCompany(QStringLiteral("INSERT INTO awb (awb, firma_curier, data_doc, tip_doc, nr_doc, data_awb, tip_flux_awb) "
                                           "VALUES ('5000000001', 'NemoExpres', %1, 'AVZ_C', 'U1', %2, 'trimitere'), "
                                           "('5000000002', 'NemoExpres', %1, 'AVZ_C', 'U1', %2, 'trimitere')")
                                .arg(sqlDate(m_day), sqlDate(m_day.addDays(-1))));
        auto *menu = findControl<QTreeWidget>(wZubAwbMenu, "TreeView1");
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {},
                          menu->visualItemRect(wZubAwbMenu->TreeViewItemDocLivrabile).center());
        QVERIFY(wAwbUnDoc->isVisible());
        findControl<QDateEdit>(wAwbUnDoc, "DateEditDataIncep")->setDate(m_day);
        findControl<QAbstractButton>(wAwbUnDoc, "Button1")->click();
        auto *documents = findControl<QTableView>(wAwbUnDoc, "Grid1");
        auto *awbs = findControl<QTableView>(wAwbUnDoc, "Grid2");
        QCOMPARE(gridColumn(documents, QStringLiteral("nr_doc")), (QStringList{"U2", "U1"}));
        QVERIFY(selectGridRow(documents, QStringLiteral("nr_doc"), QStringLiteral("U1")));
        QVERIFY(selectGridRow(awbs, QStringLiteral("awb"), QStringLiteral("5000000001")));

        findControl<QAbstractButton>(wAwbUnDoc, "ButtonEmiteAwbNemo")->click();
        send();
        QCOMPARE(currentRowOf(documents, QStringLiteral("nr_doc")), QStringLiteral("U1"));
        QCOMPARE(gridColumn(awbs, QStringLiteral("awb")), (QStringList{"5000000001", "5000000002", "5001234567"}));
        QCOMPARE(currentRowOf(awbs, QStringLiteral("awb")), QStringLiteral("5001234567"));
        QCOMPARE(wAwbUnDoc->dsViewAwb.field(QStringLiteral("awb")).asString(), QStringLiteral("5001234567"));

        // "Get Status" asks for the new AWB and writes its status there, and the list stays on it.
        m_nemo->clearRequests();
        findControl<QAbstractButton>(wAwbUnDoc, "ButtonAwbGetStatus")->click();
        QCOMPARE(s->dialogs.errors, QStringList());
        QCOMPARE(m_nemo->requestCount(), 1);
        QCOMPARE(m_nemo->lastRequest().field(QStringLiteral("awbno")), QStringLiteral("5001234567"));
        QCOMPARE(gridColumn(awbs, QStringLiteral("status")), (QStringList{"", "", "livrat"}));
        QCOMPARE(currentRowOf(awbs, QStringLiteral("awb")), QStringLiteral("5001234567"));

        // A form closed without OK reads nothing again: the place stays where the operator put it.
        QVERIFY(selectGridRow(awbs, QStringLiteral("awb"), QStringLiteral("5000000002")));
        findControl<QAbstractButton>(wAwbUnDoc, "ButtonEmiteAwbNemo")->click();
        QVERIFY(wAwbNemoTrimite->isVisible());
        wAwbNemoTrimite->reject();
        QCOMPARE(currentRowOf(awbs, QStringLiteral("awb")), QStringLiteral("5000000002"));
        wAwbUnDoc->hide();
    }
};

QTEST_MAIN(OperatorPlaceIssueTest)
#include "tst_operatorplace_issue.moc"
