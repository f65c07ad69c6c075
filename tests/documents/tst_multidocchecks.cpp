#include <memory>

#include <QApplication>
#include <QLocale>
#include <QTest>

#include "documents/u_wAwbMultiDoc.h"
#include "shipment/u_wAwbDpdTrimite.h"
#include "shipment/u_wAwbFanCourierTrimite.h"
#include "shipment/u_wAwbNemoTrimite.h"
#include "shipment/u_wAwbSamedayTrimite.h"
#include "tests/documents/MultiDocSession.h"
#include "tests/support/SqlLiterals.h"
#include "tests/support/TestFixture.h"

namespace
{
    const QString kCancelled = QStringLiteral("Document anulat, nu se trimite AWB!");
    const QString kFromRepServ = QStringLiteral("Nu se admite emitere AWB! Factura este generata din RepServ (tip_doc_baza)");
    const QString kFromDocCreare = QStringLiteral("Nu se admite AWB! Factura este generata din AVZ_C (doc_creare)");
    const QString kFromTipDocInitial = QStringLiteral("Nu se admite AWB! Factura este generata din AVZ_C (tip_doc_initial)");

    const QStringList kIssueButtons{"ButtonGenAWB", "ButtonGenAwbDPD", "ButtonGenAwbSMD", "ButtonGenAwbNEMO"};

    Form *formOf(const QString &button)
    {
        if (button == QLatin1String("ButtonGenAWB"))
            return wAwbFanCourierTrimite;
        if (button == QLatin1String("ButtonGenAwbDPD"))
            return wAwbDpdTrimite;
        if (button == QLatin1String("ButtonGenAwbSMD"))
            return wAwbSamedayTrimite;
        return wAwbNemoTrimite;
    }
}

// The multi-document list refuses what the single-document list refuses: every ticked
// document passes the document checks, in the list's order, before the company database is
// asked for the shipment totals. The database function is wrapped so that the server itself
// records every call it receives.
class MultiDocChecksTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MultiDocSession> s;
    const QDate m_day = QDate::currentDate().addDays(-1);

    void sql(const QString &statement) { s->db().execCompany(statement); }

    // The key arrays the totals function received, as the server recorded them.
    QStringList totalsCalls() const
    {
        return s->db().execCompany(QStringLiteral("SELECT pjson FROM info_curier_calls ORDER BY n"));
    }

    void search()
    {
        s->setStartDate(m_day.addDays(-1));
        s->click(QStringLiteral("ButtonCauta"));
    }

    // "tip nr. nr din date" as the refusal names a document of m_day, under the pinned locale.
    QString named(const QString &tip, const QString &nr) const
    {
        return QStringLiteral(" Documentul: %1 nr. %2 din %3").arg(tip, nr, m_day.toString(QStringLiteral("dd.MM.yyyy")));
    }

    QString key(const QString &tip, const QString &nr) const
    {
        return QStringLiteral("{\"dataDoc\":\"%1\",\"tipDoc\":\"%2\",\"nrDoc\":\"%3\"}").arg(m_day.toString(Qt::ISODate), tip, nr);
    }

    void verifyNoFormOpen()
    {
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        for (const QString &button : kIssueButtons)
            QVERIFY2(!formOf(button)->isVisible(), qPrintable(button));
    }

private slots:
    void initTestCase()
    {
        pinTestLocale();
        QCOMPARE(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("dd.MM.yyyy"));
        s = std::make_unique<MultiDocSession>();
        sql(QStringLiteral(
            "CREATE TABLE info_curier_calls (n serial, pjson text);"
            "GRANT ALL ON info_curier_calls, info_curier_calls_n_seq TO zub;"
            "ALTER FUNCTION o_awb_multi_doc_get_info_curier(text) RENAME TO o_awb_info_recorded;"
            "CREATE FUNCTION o_awb_multi_doc_get_info_curier(pjson text, OUT pgreutatetotala double precision, "
            "OUT pvalramburs double precision, OUT pdenscurtaagg text, OUT pmodlivraremarfa text) "
            "LANGUAGE plpgsql AS $$ BEGIN "
            "INSERT INTO info_curier_calls (pjson) VALUES (pjson); "
            "SELECT * INTO pgreutatetotala, pvalramburs, pdenscurtaagg, pmodlivraremarfa FROM o_awb_info_recorded(pjson); "
            "END $$;"));
        s->openFromMenu();
    }

    void cleanupTestCase()
    {
        s.reset();
    }

    void init()
    {
        s->resetDocuments();
        sql(QStringLiteral("TRUNCATE info_curier_calls"));
        s->dialogs.clear();
    }

    void cleanup()
    {
        for (const QString &button : kIssueButtons)
            if (formOf(button)->isVisible())
                formOf(button)->reject();
    }

    void refusedDocumentStopsTheIssue_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("change");  // what makes document X1 one the checks refuse
        QTest::addColumn<QString>("message");
        for (const QString &button : kIssueButtons) {
            const QByteArray b = button.toLatin1();
            QTest::newRow(b + ", cancelled delivery note")
                << button << "AVZ_C" << "UPDATE doc SET data_anulare = now() WHERE nr_doc = 'X1'" << kCancelled;
            QTest::newRow(b + ", invoice from a service report")
                << button << "FactCI" << "UPDATE doc SET tip_doc_baza = 'RepServ', nr_doc_baza = 'RS4' WHERE nr_doc = 'X1'"
                << kFromRepServ;
            QTest::newRow(b + ", invoice whose positions come from a delivery note")
                << button << "FactCI" << "UPDATE doc_poz SET tip_doc_initial = 'AVZ_C' WHERE nr_doc = 'X1'"
                << kFromTipDocInitial;
            // The list's own statement leaves such an invoice out: here it was recorded as made
            // from a delivery note after the list was read.
            QTest::newRow(b + ", invoice recorded in doc_creare after the search")
                << button << "FactCI"
                << QStringLiteral("INSERT INTO doc_creare VALUES (%1, 'FactCI', 'X1', %2, 'AVZ_C', 'N9')")
                       .arg(sqlDate(m_day), sqlDate(m_day.addDays(-2)))
                << kFromDocCreare;
        }
    }

    // A refused document ticked after a valid one: the issue stops with the check's message
    // and the document; the totals function is never called, no form opens, the ticks stay
    // and the FanCourier form keeps its previous hand-over.
    void refusedDocumentStopsTheIssue()
    {
        QFETCH(QString, button);
        QFETCH(QString, tip);
        QFETCH(QString, change);
        QFETCH(QString, message);
        s->addDoc(m_day, QStringLiteral("AVZ_C"), QStringLiteral("V1"), QStringLiteral("Alfa SRL"));
        s->addDoc(m_day, tip, QStringLiteral("X1"), QStringLiteral("Alfa SRL"));
        const bool afterSearch = change.startsWith(QLatin1String("INSERT INTO doc_creare"));
        if (!afterSearch)
            sql(change);
        search();
        if (afterSearch)
            sql(change);
        QCOMPARE(s->shownNumbers(), (QStringList{"V1", "X1"}));
        s->toggle(QStringLiteral("X1"));
        s->toggle(QStringLiteral("V1"));
        wAwbFanCourierTrimite->paramNrDoc = QStringLiteral("PREV");

        s->click(button);
        QCOMPARE(s->dialogs.errors, QStringList{message + named(tip, QStringLiteral("X1"))});
        QCOMPARE(totalsCalls(), QStringList());
        verifyNoFormOpen();
        QCOMPARE(s->tickedNumbers(), (QStringList{"V1", "X1"}));
        QCOMPARE(wAwbFanCourierTrimite->paramNrDoc, QStringLiteral("PREV"));

        // Without the refused document the same list issues.
        s->toggle(QStringLiteral("X1"));
        s->dialogs.clear();
        s->click(button);
        QCOMPARE(totalsCalls(), QStringList{QLatin1Char('[') + key(QStringLiteral("AVZ_C"), QStringLiteral("V1")) + QLatin1Char(']')});
        QVERIFY(formOf(button)->isVisible());
    }

    void passingSelectionIssues_data()
    {
        QTest::addColumn<QString>("button");
        for (const QString &button : kIssueButtons)
            QTest::newRow(button.toLatin1()) << button;
    }

    // Documents that only look like refused ones pass: a delivery note recorded as made from
    // another note, and an invoice whose base type differs from "RepServ" in case and whose
    // sources are no delivery notes. The totals function gets all of them in the list's order.
    void passingSelectionIssues()
    {
        QFETCH(QString, button);
        s->addDoc(m_day, QStringLiteral("AVZ_C"), QStringLiteral("P1"), QStringLiteral("Alfa SRL"));
        s->addDoc(m_day, QStringLiteral("FactCI"), QStringLiteral("P2"), QStringLiteral("Alfa SRL"));
        s->addDoc(m_day, QStringLiteral("AVZ_C"), QStringLiteral("V1"), QStringLiteral("Alfa SRL"));
        sql(QStringLiteral("INSERT INTO doc_creare VALUES (%1, 'AVZ_C', 'P1', %2, 'AVZ_C', 'N9'), "
                           "(%1, 'FactCI', 'P2', %2, 'RepServ', 'RS4');"
                           "UPDATE doc_poz SET tip_doc_initial = 'AVZ_C' WHERE nr_doc = 'P1';"
                           "UPDATE doc_poz SET tip_doc_initial = 'RepServ' WHERE nr_doc = 'P2';"
                           "UPDATE doc SET tip_doc_baza = 'repserv' WHERE nr_doc = 'P2';")
                .arg(sqlDate(m_day), sqlDate(m_day.addDays(-2))));
        search();
        QCOMPARE(s->shownNumbers(), (QStringList{"P1", "V1", "P2"}));
        for (const char *nr : {"P2", "V1", "P1"})
            s->toggle(QString::fromLatin1(nr));

        s->click(button);
        const QString keys = QLatin1Char('[') + key("AVZ_C", "P1") + QLatin1Char(',') + key("AVZ_C", "V1") +
                             QLatin1Char(',') + key("FactCI", "P2") + QLatin1Char(']');
        QCOMPARE(totalsCalls(), QStringList{keys});
        QVERIFY(formOf(button)->isVisible());
        if (button == QLatin1String("ButtonGenAWB"))
            QCOMPARE(wAwbFanCourierTrimite->paramNrDoc, QStringLiteral("P2"));
    }

    // The documents are checked in the list's order, whatever the order of ticking, and each
    // by the checks' own order (a cancelled invoice from a service report is reported as
    // cancelled); a ticked row that the filter hides is not checked, as it is not sent.
    void firstRefusalInListOrder()
    {
        s->addDoc(m_day, QStringLiteral("FactCI"), QStringLiteral("A1"), QStringLiteral("Alfa SRL"));
        s->addDoc(m_day, QStringLiteral("FactCI"), QStringLiteral("A2"), QStringLiteral("Alfa SRL"));
        s->addDoc(m_day, QStringLiteral("AVZ_C"), QStringLiteral("B1"), QStringLiteral("Beta SRL"));
        sql(QStringLiteral("UPDATE doc SET tip_doc_baza = 'RepServ' WHERE nr_doc IN ('A1', 'A2');"
                           "UPDATE doc SET data_anulare = now() WHERE nr_doc = 'A1';"));
        search();
        QCOMPARE(s->shownNumbers(), (QStringList{"A1", "A2", "B1"}));
        for (const char *nr : {"B1", "A2", "A1"})
            s->toggle(QString::fromLatin1(nr));

        s->click(QStringLiteral("ButtonGenAwbDPD"));
        QCOMPARE(s->dialogs.errors, QStringList{kCancelled + named("FactCI", "A1")});
        s->toggle(QStringLiteral("A1"));
        s->dialogs.clear();
        s->click(QStringLiteral("ButtonGenAwbDPD"));
        QCOMPARE(s->dialogs.errors, QStringList{kFromRepServ + named("FactCI", "A2")});
        QCOMPARE(totalsCalls(), QStringList());
        verifyNoFormOpen();

        s->filterPartner(QStringLiteral("Beta"));
        s->dialogs.clear();
        s->click(QStringLiteral("ButtonGenAwbDPD"));
        QCOMPARE(s->dialogs.errors, QStringList());
        QCOMPARE(totalsCalls(), QStringList{QLatin1Char('[') + key("AVZ_C", "B1") + QLatin1Char(']')});
        QVERIFY(wAwbDpdTrimite->isVisible());
        wAwbDpdTrimite->reject();
        s->clearFilter();
        QCOMPARE(s->tickedNumbers(), (QStringList{"A2", "B1"}));
    }
};

QTEST_MAIN(MultiDocChecksTest)
#include "tst_multidocchecks.moc"
