/*
 * Tests the courier shipment form wAwbFanCourierTrimite against the real databases of FanFixture
 * and the fixture's fake courier HTTP server. Each test hands the form one document or several by
 * setting its param fields (handOver, handOverSeveral), shows it modally, drives its widgets, and
 * sends with ButtonScrieAWB through send(), which first sets the fake's reply. The checks cover
 * the controls, the prefilled fields, how the proposed service and the cash-on-delivery box depend
 * on each other, the CSV row posted as multipart part "fisier", how each kind of reply is read,
 * and the record: the awb row and the position marks, which go into the database together or not
 * at all. init seeds courier accounts that point at the fake's port, one partner with a work point
 * and two documents; cleanup rejects any form still visible.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "awb/u_dmAWB.h"
#include "platform/core/CodePage.h"
#include "platform/ui/ShowModal.h"
#include "shipment/u_wAwbFanCourierTrimite.h"
#include "shipment/u_wEuBanca.h"
#include "shipment/u_wLocalitatiFan.h"
#include "shipment/u_wObservatii.h"
#include "shipment/u_wTipPlata.h"
#include "tests/shipment/FanFixture.h"
#include "tests/support/FindControl.h"

namespace
{
    const DocKey kNote{QDate(2026, 12, 5), QStringLiteral("AVZ_C"), QStringLiteral("A100")};
    const DocKey kInvoice{QDate(2026, 12, 6), QStringLiteral("FactCI"), QStringLiteral("F200")};
    // The AWB number that the default reply of send() carries in its third field.
    const QString kAwb = QStringLiteral("2004900850011");

    template<typename T>
    T *control(const char *name)
    {
        return findControl<T>(wAwbFanCourierTrimite, name);
    }
    // Short accessors over control(); each looks its widget up again on every call.
    QLineEdit *edit(const char *name) { return control<QLineEdit>(name); }
    QString text(const char *name) { return edit(name)->text(); }
    QComboBox *combo() { return control<QComboBox>("ComboBoxTipServiciu"); }
    QCheckBox *codBox() { return control<QCheckBox>("CheckBoxRamburs"); }

    // The fields of one CSV line as FanCourier's import file writes them (every field quoted).
    QStringList csvFields(const QString &line)
    {
        QStringList fields;
        QString field;
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            // The lookahead has to come before the toggle branch, or a doubled quote inside a
            // field would close and reopen the quotes and lose the quote character.
            if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = !quoted;
            } else if (c == QLatin1Char(',') && !quoted) {
                fields << field;
                field.clear();
            } else {
                field += c;
            }
        }
        fields << field;
        return fields;
    }
}

// The FanCourier shipment form driven through its widgets, against the real databases and
// the fake FanCourier.
class FanCourierTrimiteTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FanFixture> f;
    int m_result = -1;

    // handOverDocument runs first and the params after it, so these values replace whatever it
    // set. By default the sequences are "1, 3", the positions that a successful send marks.
    void handOver(const DocKey &key, const QString &modLivrare = QString(), const QString &secvente = QStringLiteral("1, 3"))
    {
        FanFixture::handOverDocument(key);
        TwAwbFanCourierTrimite *w = wAwbFanCourierTrimite;
        w->paramSecvente = secvente;
        w->paramNrDocBaza = QStringLiteral("CMD7, C12");
        w->paramGreutateTotala = 2.5;
        // The form shows this as "123,45" in the pinned Romanian locale whenever cash on delivery
        // is ticked.
        w->paramRamburs = 123.45;
        w->paramDenScurtaAgg = QStringLiteral("Stocabil, Produs finit");
        w->paramModLivrareMarfaDoc = modLivrare;
    }

    // The common params come from a single-document handover of the first key (or kNote when the
    // list is empty). The form then switches to the several-documents mode, with the base numbers
    // and sequences cleared; an empty list gives an empty paramDocumente, which noDocumentsNoAwb
    // relies on.
    void handOverSeveral(const QList<DocKey> &keys)
    {
        handOver(keys.isEmpty() ? kNote : keys.first());
        wAwbFanCourierTrimite->paramMultiDoc = true;
        wAwbFanCourierTrimite->paramDocumente = AwbDbFixture::keyArray(keys);
        wAwbFanCourierTrimite->paramNrDocBaza.clear();
        wAwbFanCourierTrimite->paramSecvente.clear();
    }

    void showForm()
    {
        m_result = -1;
        showModal(wAwbFanCourierTrimite, [this](int result) { m_result = result; });
        QVERIFY(QTest::qWaitForWindowExposed(wAwbFanCourierTrimite));
    }

    // The reply has to be set before the click, since the click makes the request. The default
    // reads as line mark 1, status 1 (accepted), the AWB number and the cost. The errors are
    // cleared so that a test sees only the messages of this send.
    void send(const QByteArray &reply = "1,1,2004900850011,15")
    {
        f->fan->reply("POST", "/import_awb_integrat.php", {200, "text/html", reply});
        f->dialogs.clear();
        QTest::mouseClick(control<QPushButton>("ButtonScrieAWB"), Qt::LeftButton);
    }

    // The shipment line of the CSV file that the fake received.
    QStringList sentCsvRow()
    {
        for (const RecordedPart &part : f->fan->lastRequest().parts())
            if (part.header("Content-Disposition").contains("name=\"fisier\"")) {
                const QStringList lines = decodeText(part.data, QStringLiteral("WINDOWS-1250")).split(QStringLiteral("\r\n"));
                qInfo().noquote() << "CSV line as received:" << lines.value(1);
                return lines.size() > 1 ? csvFields(lines.at(1)) : QStringList();
            }
        return {};
    }

    QString currentAccount()
    {
        // The account in the current row of dsFirmaServiciiWeb, the query behind Grid1, so it
        // follows the row the operator picks in that grid.
        return wAwbFanCourierTrimite->dsFirmaServiciiWeb.field(QStringLiteral("client_den")).asString();
    }

    int awbRows() { return f->db.value(QStringLiteral("select count(*) from awb")).toInt(); }

    // FanCourier issued the AWB for kNote but the register could not record it: told once, with
    // the AWB, and neither the AWB row nor a mark of a position is there.
    void verifyNoteNotRecorded()
    {
        // Exactly one error, starting with the issued AWB number, then no awb row and every
        // position of kNote without a mark.
        QCOMPARE(f->dialogs.errors.size(), 1);
        QVERIFY2(f->dialogs.errors.first().startsWith(
                     QStringLiteral("FanCourier a emis AWB-ul 2004900850011, dar el nu a putut fi inregistrat: ")),
                 qPrintable(f->dialogs.errors.first()));
        QCOMPARE(awbRows(), 0);
        QCOMPARE(f->db.marks(kNote), (QStringList{"1::", "2::", "3::", "4::"}));
    }

    // A lookup shown by an ellipsis button: moves to the row, then OK (or the close box).
    void pick(const char *button, Form *lookup, PgQuery &list, const QString &column, const QString &value, bool ok = true)
    {
        QTest::mouseClick(control<QToolButton>(button), Qt::LeftButton);
        QVERIFY(lookup->isVisible());
        if (!value.isEmpty())
            QVERIFY(list.locate({column}, {value}));
        if (ok)
            QTest::mouseClick(findControl<QPushButton>(lookup, "Button1"), Qt::LeftButton);
        else
            lookup->close();
        QVERIFY(!lookup->isVisible());
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        f = std::make_unique<FanFixture>();
    }
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        f->reset();
        f->seedLookups();
        // The fake listens on a local port that can differ from run to run; the accounts' address
        // is pointed at it.
        const int port = QUrl(f->fan->baseUrl()).port();
        // The UPDATE changes every courier account, not only the one inserted here, so all of them
        // send to the fake. The partners are replaced by one partner that has a single work point.
        f->db.sql(QStringLiteral(
            "INSERT INTO firma_servicii_web (firma, client_id, client_den, user_name, user_pass, eu_punct_lucru) VALUES "
            "('Fan Courier', 'A1', 'Alba Depozit', 'alba.user', 'alba.pass', 'Depozit');"
            "UPDATE firma_servicii_web SET protocol_transmisie = 'https', adresa_ip = '127.0.0.1:%1' "
            "WHERE firma = 'Fan Courier';"
            "DELETE FROM partener;"
            "INSERT INTO partener (partener, mod_livrare_marfa_default, judet, localitate, strada, nr_strada, adresa, "
            "telefon, email_adr) VALUES ('Client SRL', NULL, 'Cluj', 'Turda', 'Str. Lunga', '1', 'ap. 2', '0740111222', "
            "'client@example.ro');"
            "INSERT INTO partener_punct_lucru (partener, partener_punct_lucru, judet, localitate, strada, nr_strada, adresa, "
            "telefon, email_adr) VALUES ('Client SRL', 'Magazin 1', 'Bihor', 'Oradea', 'Calea Aradului', '5', '', "
            "'0259000000', 'mag1@example.ro');")
                      .arg(port));
        // kNote has a work point and source warehouse M01, so its delivery address is the work
        // point's address.
        f->db.addDoc(kNote, QStringLiteral("partener, partener_punct_lucru, magazie_sursa"),
                     QStringLiteral("'Client SRL', 'Magazin 1', 'M01'"));
        f->db.addPositions(kNote, QStringLiteral("S,P,W,N"));
        // kInvoice has no work point and its warehouse M09 has no courier account, so the tests
        // expect the partner's own address and the first account row for it.
        f->db.addDoc(kInvoice, QStringLiteral("partener, magazie_sursa, tip_doc_baza, nr_doc_baza, data_doc_baza"),
                     QStringLiteral("'Client SRL', 'M09', 'Cmd_C', 'CMD9', '2026-12-01'"));
        f->db.addPositions(kInvoice, QStringLiteral("S,P"));
        // dsAwbPoz is shared by the forms, so it is closed here and no rows from an earlier test
        // carry over.
        dmAWB->dsAwbPoz.close();
    }
    void cleanup()
    {
        // Every visible Form is rejected, the lookups included, so that each test opens its forms
        // afresh.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<Form *>(w); form && form->isVisible())
                form->reject();
    }
    void cleanupTestCase() { f.reset(); }

    void everyControlByNameAndClass()
    {
        const struct { const char *name; const char *className; } controls[] = {
            {"Label1", "QLabel"}, {"Label2", "QLabel"}, {"Label3", "QLabel"}, {"Label15", "QLabel"},
            {"EditNumeDestinatar", "QLineEdit"}, {"EditPersContactDestinatar", "QLineEdit"},
            {"EditTelefonDestinatar", "QLineEdit"}, {"EditFax", "QLineEdit"}, {"EditEmail", "QLineEdit"},
            {"EditJudet", "QLineEdit"}, {"EllipsesEditButton1", "QToolButton"}, {"EditLocalitate", "QLineEdit"},
            {"EllipsesEditButton2", "QToolButton"}, {"EditAdresa", "QLineEdit"}, {"GroupBoxLocRidicare", "QGroupBox"},
            {"Grid1", "QTableView"}, {"ComboBoxTipServiciu", "QComboBox"}, {"EditBanca", "QLineEdit"},
            {"EllipsesEditButton3", "QToolButton"}, {"EditIBAN", "QLineEdit"}, {"EditNrPlicuri", "QLineEdit"},
            {"EditNrColete", "QLineEdit"}, {"EditGreutateTotala", "QLineEdit"}, {"EditPlataExp", "QLineEdit"},
            {"EllipsesEditButton4", "QToolButton"}, {"EditRamburs", "QLineEdit"}, {"CheckBoxRamburs", "QCheckBox"},
            {"EditRestituire", "QLineEdit"}, {"EditPlataTranspRambursLa", "QLineEdit"},
            {"EllipsesEditButton5", "QToolButton"}, {"EditValoareDeclarata", "QLineEdit"}, {"EditContinut", "QLineEdit"},
            {"EditObservatii", "QLineEdit"}, {"EllipsesEditButton6", "QToolButton"},
            {"GroupBoxDocumenteSelectExp", "QGroupBox"}, {"Grid2", "QTableView"}, {"ButtonScrieAWB", "QPushButton"}};
        for (const auto &c : controls) {
            // findChildren rather than findChild, so a name given to two widgets fails the count
            // instead of passing on the first one found.
            const QList<QObject *> found = wAwbFanCourierTrimite->findChildren<QObject *>(QString::fromLatin1(c.name));
            QVERIFY2(found.size() == 1, c.name);
            QCOMPARE(found.first()->metaObject()->className(), c.className);
        }
        // The objects that bind the grids and a field to their data sources must exist under these
        // names.
        for (const char *link : {"LinkGridToDataSourceBindSourceDB3", "LinkGridToDataSourceBindSourceDB22",
                                 "LinkFillControlToField1"})
            QVERIFY2(wAwbFanCourierTrimite->findChild<QObject *>(QString::fromLatin1(link)), link);
        QCOMPARE(wAwbFanCourierTrimite->windowTitle(), QStringLiteral("wAwbFanCourierTrimite"));
        QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("AWB (Air Way Bill) Fan Courier"));
        QCOMPARE(control<QPushButton>("ButtonScrieAWB")->text(), QStringLiteral("Scrie AWB"));
        // No push button of the form reacts to Enter in an edit.
        for (QPushButton *button : wAwbFanCourierTrimite->findChildren<QPushButton *>())
            QVERIFY(!button->autoDefault() && !button->isDefault());

        // Shown with two documents, so that Grid2 has rows and its headers and widths can be
        // checked.
        handOverSeveral({kNote, kInvoice});
        showForm();
        QCOMPARE(wAwbFanCourierTrimite->size(), QSize(982, 660));
        QAbstractItemModel *docs = control<QTableView>("Grid2")->model();
        QStringList headers;
        for (int c = 0; c < docs->columnCount(); ++c)
            headers << docs->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"dataDoc", "tipDoc", "nrDoc", "partener", "partenerPL", "magaziePL", "dataCmdc", "nrCmdc"}));
        QCOMPARE(control<QTableView>("Grid1")->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("client_den"));
        QCOMPARE(control<QTableView>("Grid1")->columnWidth(0), 180);
        QList<int> widths;
        for (int c = 0; c < docs->columnCount(); ++c)
            widths << control<QTableView>("Grid2")->columnWidth(c);
        QCOMPARE(widths, (QList<int>{70, 55, 100, 150, 100, 80, 70, 100}));
        FanFixture::shot(wAwbFanCourierTrimite, QStringLiteral("wAwbFanCourierTrimite"));
        // The edits hold their texts unclipped at this size.
        for (QLineEdit *e : wAwbFanCourierTrimite->findChildren<QLineEdit *>())
            QVERIFY2(e->width() >= 60, qPrintable(e->objectName()));
    }

    void proposedService_data()
    {
        QTest::addColumn<QString>("tipDoc");
        QTest::addColumn<QString>("modLivrare");
        // The partner default is an SQL literal, so NULL can be given as well as a quoted name.
        QTest::addColumn<QString>("partnerDefault");  // SQL value
        QTest::addColumn<bool>("defaultBank");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("amount");
        // The rows trace the proposal order: the handed-over delivery mode when the service table
        // has it, then the partner's default when the table has that, then the document type
        // (invoice to Cont Colector, delivery note to Standard). Cont Colector ticks cash on
        // delivery, puts the default bank in its edit and fills the amount; with no default bank
        // the bank stays empty though the box is ticked.
        QTest::newRow("handed-over mode") << "AVZ_C" << "Red code" << "'Standard'" << true << "Red code" << "" << false << "";
        QTest::newRow("handed-over Cont Colector") << "AVZ_C" << "Cont Colector" << "NULL" << true << "Cont Colector"
                                                   << "BRD" << true << "123,45";
        QTest::newRow("unknown mode: partner default") << "AVZ_C" << "Express" << "'Cont Colector'" << true
                                                       << "Cont Colector" << "BRD" << true << "123,45";
        QTest::newRow("partner default") << "FactCI" << "" << "'Red code'" << true << "Red code" << "" << false << "";
        QTest::newRow("unknown partner default: invoice") << "FactCI" << "" << "'Express'" << true << "Cont Colector"
                                                          << "BRD" << true << "123,45";
        QTest::newRow("invoice without default bank") << "FactCI" << "" << "NULL" << false << "Cont Colector" << ""
                                                      << true << "123,45";
        QTest::newRow("delivery note") << "AVZ_C" << "" << "NULL" << true << "Standard" << "" << false << "";
    }
    void proposedService()
    {
        QFETCH(QString, tipDoc);
        QFETCH(QString, modLivrare);
        QFETCH(QString, partnerDefault);
        QFETCH(bool, defaultBank);
        QFETCH(QString, service);
        QFETCH(QString, bank);
        QFETCH(bool, ticked);
        QFETCH(QString, amount);
        // The statement has no WHERE clause, which is safe here because init leaves a single
        // partner.
        f->db.sql(QStringLiteral("UPDATE partener SET mod_livrare_marfa_default = %1").arg(partnerDefault));
        if (!defaultBank)
            f->db.sql(QStringLiteral("UPDATE eu_banca SET da_nu_implicit = false"));
        // A leftover of the previous showing that the proposal must replace.
        edit("EditRamburs")->setText(QStringLiteral("9"));
        handOver(tipDoc == QLatin1String("FactCI") ? kInvoice : kNote, modLivrare);
        showForm();
        QCOMPARE(combo()->currentText(), service);
        QCOMPARE(text("EditBanca"), bank);
        // The IBAN follows the bank: empty with no bank, and the default bank's IBAN otherwise.
        QCOMPARE(text("EditIBAN"), bank.isEmpty() ? QString() : QStringLiteral("RO49BRDE0000000000000002"));
        QCOMPARE(codBox()->isChecked(), ticked);
        QCOMPARE(text("EditRamburs"), amount);
    }

    // A proposal the table lacks selects nothing, and the send stops before any request.
    void proposalMissingFromTheTableStopsTheSend()
    {
        // Without Standard in the table, the proposal for a delivery note matches no item: nothing
        // is selected, two services remain, and the send stops with a message before any request.
        f->db.sql(QStringLiteral("DELETE FROM fc_tip_serviciu WHERE tip_serviciu = 'Standard'"));
        handOver(kNote);
        showForm();
        QCOMPARE(combo()->currentIndex(), -1);
        QCOMPARE(combo()->count(), 2);
        QVERIFY(!codBox()->isChecked());
        send();
        QCOMPARE(f->dialogs.errors, QStringList{"Alegeti tipul serviciului"});
        QCOMPARE(f->fan->requestCount(), 0);
        QVERIFY(wAwbFanCourierTrimite->isVisible());
        QCOMPARE(m_result, -1);
    }

    // Enter in an edit presses no button.
    void enterInAnEditSendsNothing()
    {
        handOver(kNote);
        showForm();
        // The form has to be the active window, or the keys would not reach the focused edit.
        QTRY_COMPARE(QApplication::activeWindow(), wAwbFanCourierTrimite);
        edit("EditAdresa")->setFocus();
        // Both Return and the keypad Enter are tried, since a default button would react to
        // either.
        QTest::keyClick(wAwbFanCourierTrimite->windowHandle(), Qt::Key_Return);
        QTest::keyClick(wAwbFanCourierTrimite->windowHandle(), Qt::Key_Enter);
        QCOMPARE(f->fan->requestCount(), 0);
        QVERIFY(wAwbFanCourierTrimite->isVisible());
        QCOMPARE(m_result, -1);
    }

    void serviceChangeTicksAndUnticks()
    {
        handOver(kNote);
        showForm();
        QCOMPARE(combo()->currentText(), QStringLiteral("Standard"));
        edit("EditRamburs")->setText(QStringLiteral("99"));
        // Choosing Cont Colector ticks the box and overwrites the typed 99 with the handed-over
        // amount, then fills the default bank.
        combo()->setCurrentIndex(combo()->findText(QStringLiteral("Cont Colector")));
        QVERIFY(codBox()->isChecked());
        QCOMPARE(text("EditRamburs"), QStringLiteral("123,45"));
        QCOMPARE(text("EditBanca"), QStringLiteral("BRD"));
        // A service without cash on delivery clears the tick, the amount, the bank and the IBAN.
        combo()->setCurrentIndex(combo()->findText(QStringLiteral("Red code")));
        QVERIFY(!codBox()->isChecked());
        QCOMPARE(text("EditRamburs"), QString());
        QCOMPARE(text("EditBanca"), QString());
        QCOMPARE(text("EditIBAN"), QString());
        // The tick does not change: the typed amount stays.
        edit("EditRamburs")->setText(QStringLiteral("5"));
        // From Red code to Standard the box stays unticked, so nothing is refilled and the typed 5
        // stays.
        combo()->setCurrentIndex(combo()->findText(QStringLiteral("Standard")));
        QCOMPARE(text("EditRamburs"), QStringLiteral("5"));
        // The box by itself.
        codBox()->setChecked(true);
        QCOMPARE(text("EditRamburs"), QStringLiteral("123,45"));
        codBox()->setChecked(false);
        QCOMPARE(text("EditRamburs"), QString());
    }

    void oneDocumentShowing()
    {
        // A fax left from before that the one-document showing must clear.
        edit("EditFax")->setText(QStringLiteral("old fax"));
        // The documents of an earlier several-documents showing stay as they were.
        handOverSeveral({kInvoice});
        showForm();
        wAwbFanCourierTrimite->close();
        handOver(kNote);
        // Chosen so that the text shows the thousands separator is left out: 1234.5 becomes
        // "1234,5", not "1.234,5".
        wAwbFanCourierTrimite->paramGreutateTotala = 1234.5;
        showForm();
        QCOMPARE(control<QLabel>("Label2")->text(), QStringLiteral("AVZ_C nr. A100 din 05.12.2026  "));
        FanFixture::shot(wAwbFanCourierTrimite, QStringLiteral("wAwbFanCourierTrimite-one"));
        QVERIFY(control<QGroupBox>("GroupBoxDocumenteSelectExp")->isHidden());
        // The observation reads "tip nr.nr din date / nr." followed by the base document type and
        // paramNrDocBaza.
        QCOMPARE(text("EditObservatii"), QStringLiteral("AVZ_C nr.A100 din 05.12.2026 / nr.Cmd_C CMD7, C12"));
        QCOMPARE(text("EditNumeDestinatar"), QStringLiteral("Client SRL Magazin 1"));
        QCOMPARE(text("EditJudet"), QStringLiteral("Bihor"));
        QCOMPARE(text("EditLocalitate"), QStringLiteral("Oradea"));
        // The address joins street, number and the extra address text with spaces, so an empty
        // extra text leaves a trailing space.
        QCOMPARE(text("EditAdresa"), QStringLiteral("Calea Aradului 5 "));
        QCOMPARE(text("EditTelefonDestinatar"), QStringLiteral("0259000000"));
        QCOMPARE(text("EditFax"), QString());
        QCOMPARE(text("EditNrPlicuri"), QStringLiteral("0"));
        QCOMPARE(text("EditNrColete"), QStringLiteral("1"));
        QCOMPARE(text("EditGreutateTotala"), QStringLiteral("1234,5"));  // no thousands separator
        QCOMPARE(text("EditPlataExp"), QStringLiteral("Expeditor"));
        QCOMPARE(text("EditPlataTranspRambursLa"), QStringLiteral("Expeditor"));
        QCOMPARE(text("EditContinut"), QStringLiteral("Stocabil, Produs finit"));
        QCOMPARE(text("EditValoareDeclarata"), QString());
        QVERIFY(control<QPushButton>("ButtonScrieAWB")->isEnabled());
        QVERIFY(wAwbFanCourierTrimite->pAWBnr.isEmpty() && wAwbFanCourierTrimite->pAWBtarif.isEmpty());
        // The account of the source warehouse's work point, though it is not the first row.
        QCOMPARE(currentAccount(), QStringLiteral("Cluj Sediu"));
        // The one-document showing leaves dsJsonDoc as the earlier several-documents showing
        // filled it, still on the invoice F200.
        QCOMPARE(wAwbFanCourierTrimite->dsJsonDoc.recordCount(), 1);
        QCOMPARE(wAwbFanCourierTrimite->dsJsonDoc.field(QStringLiteral("nr_doc")).asString(), QStringLiteral("F200"));
    }

    void severalDocumentsShowing()
    {
        handOverSeveral({kInvoice, kNote});
        showForm();
        QCOMPARE(control<QLabel>("Label2")->text(), QStringLiteral("MultiDocument"));
        QVERIFY(!control<QGroupBox>("GroupBoxDocumenteSelectExp")->isHidden());
        QCOMPARE(control<QTableView>("Grid2")->model()->rowCount(), 2);
        QCOMPARE(control<QTableView>("Grid2")->model()->index(0, 2).data().toString(), QStringLiteral("F200"));
        // The observation comes from the first document; paramNrDocBaza was cleared, so the text
        // ends in a space after the base type.
        QCOMPARE(text("EditObservatii"), QStringLiteral("FactCI nr.F200 din 06.12.2026 / nr.Cmd_C "));
        // No FanCourier account for the invoice's warehouse: the first row.
        QCOMPARE(currentAccount(), QStringLiteral("Alba Depozit"));
        // The invoice's partner has no work point, so a space follows the partner name and the
        // partner's own address is used.
        QCOMPARE(text("EditNumeDestinatar"), QStringLiteral("Client SRL "));
        QCOMPARE(text("EditAdresa"), QStringLiteral("Str. Lunga 1 ap. 2"));
    }

    void restituireKeptFromThePreviousShowing()
    {
        handOver(kNote);
        showForm();
        // EditRestituire is not prefilled, so this text is still there at the next showing, even
        // for another document.
        edit("EditRestituire")->setText(QStringLiteral("confirmare"));
        wAwbFanCourierTrimite->close();
        handOver(kInvoice);
        showForm();
        QCOMPARE(text("EditRestituire"), QStringLiteral("confirmare"));
    }

    // One document: the CSV row carries what the form holds; the AWB row and exactly the
    // picked positions are recorded; the form closes with 1.
    void sendOneDocument()
    {
        // Only sequence 2 is handed over, so only the second position may get a mark.
        handOver(kInvoice, QString(), QStringLiteral("2"));
        showForm();
        edit("EditRestituire")->setText(QStringLiteral("confirmare"));
        // A quote and letters outside Latin-1 check the CSV quoting and the WINDOWS-1250 encoding;
        // csvFields undoes the doubled quote.
        edit("EditPersContactDestinatar")->setText(QStringLiteral("Ion \"Ionel\" Ţăran"));
        // Distinct texts in the edits that the prefill leaves empty, so that each lands in its own column.
        edit("EditFax")->setText(QStringLiteral("0264111222"));
        edit("EditValoareDeclarata")->setText(QStringLiteral("250"));
        send();
        QCOMPARE(f->dialogs.errors, QStringList());
        const RecordedRequest r = f->fan->lastRequest();
        QCOMPARE(r.path, QByteArray("/import_awb_integrat.php"));
        // The credentials of the first account row, since the invoice's warehouse has no account
        // of its own.
        QCOMPARE(r.field(QStringLiteral("client_id")), QStringLiteral("A1"));
        QCOMPARE(r.field(QStringLiteral("username")), QStringLiteral("alba.user"));
        const QStringList row = sentCsvRow();
        // The row has 35 fields; each expected value sits at the index of its column.
        QCOMPARE(row.size(), 35);
        const QStringList expected{
            "Cont Colector", "BRD", "RO49BRDE0000000000000002", "0", "1", "2,5", "Expeditor", "123,45", "Expeditor", "250",
            "", "FactCI nr.F200 din 06.12.2026 / nr.Cmd_C CMD7, C12", "Stocabil, Produs finit", "Client SRL ",
            "Ion \"Ionel\" Ţăran", "0740111222", "0264111222", "client@example.ro", "Cluj", "Turda", "Str. Lunga 1 ap. 2", "", "",
            "", "", "", "", "", "", "", "confirmare", "", "", "", ""};
        QCOMPARE(row, expected);

        QCOMPARE(m_result, int(mrOk));
        QVERIFY(!wAwbFanCourierTrimite->isVisible());
        // After a success the button is disabled, so the same handover cannot be sent twice; the
        // next showing enables it again.
        QVERIFY(!control<QPushButton>("ButtonScrieAWB")->isEnabled());
        QCOMPARE(wAwbFanCourierTrimite->pAWBnr, kAwb);
        QCOMPARE(wAwbFanCourierTrimite->pAWBtarif, QStringLiteral("15"));
        // One awb row that joins the AWB to the courier, the document, the send flow, the service,
        // the issuing account and today's date.
        QCOMPARE(f->db.sql(QStringLiteral("select awb || '|' || firma_curier || '|' || tip_doc || '|' || nr_doc || '|' || "
                                          "tip_flux_awb || '|' || tip_awb || '|' || loc_emitere_awb || '|' || "
                                          "(data_awb::date = current_date) from awb")),
                 QStringList{kAwb + "|Fan Courier|FactCI|F200|trimitere|Cont Colector|Alba Depozit|true"});
        // Only position 2 carries the new AWB.
        QCOMPARE(f->db.marks(kInvoice), (QStringList{"1::", "2:" + kAwb + ":Fan Courier"}));

        // The next showing enables the button again.
        showForm();
        QVERIFY(control<QPushButton>("ButtonScrieAWB")->isEnabled());
    }

    void sendSeveralDocuments()
    {
        handOverSeveral({kNote, kInvoice});
        showForm();
        QCOMPARE(currentAccount(), QStringLiteral("Cluj Sediu"));
        // The operator picks another pickup point in the grid: the send and the record use it.
        QTableView *accounts = control<QTableView>("Grid1");
        // A click in the first row of Grid1 moves dsFirmaServiciiWeb to that account.
        QTest::mouseClick(accounts->viewport(), Qt::LeftButton, {},
                          accounts->visualRect(accounts->model()->index(0, 0)).center());
        QCOMPARE(currentAccount(), QStringLiteral("Alba Depozit"));
        send();
        QCOMPARE(f->dialogs.errors, QStringList());
        QCOMPARE(m_result, int(mrOk));
        QCOMPARE(f->fan->lastRequest().field(QStringLiteral("client_id")), QStringLiteral("A1"));
        // Several documents get one awb row each, all with the same AWB, the picked account and
        // the service proposed for the first handed-over document.
        QCOMPARE(f->db.sql(QStringLiteral("select awb || '|' || nr_doc || '|' || tip_awb || '|' || loc_emitere_awb from awb "
                                          "order by nr_doc")),
                 (QStringList{kAwb + "|A100|Standard|Alba Depozit", kAwb + "|F200|Standard|Alba Depozit"}));
    }

    void replyTable_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        // The rows trace how a reply is read. An empty or blank reply, one with fewer than four
        // fields when accepted, or one with a status other than 0 or 1 gives "Raspuns eronat= "
        // followed by the raw reply. A first field other than 1 gives just that field, and text
        // without a comma gives the trimmed text.
        QTest::newRow("empty") << QByteArray() << "Raspuns eronat= ";
        QTest::newRow("blanks only") << QByteArray("  \r\n") << "Raspuns eronat=   \r\n";
        QTest::newRow("no-break space only") << QByteArray("\xC2\xA0\r\n")
                                             << QString::fromUtf8("Raspuns eronat= \xC2\xA0\r\n");
        QTest::newRow("line mark not 1") << QByteArray("0,1,2004900850011,15") << "0";
        QTest::newRow("no comma, trimmed") << QByteArray(" <html>Eroare server</html>\r\n") << "<html>Eroare server</html>";
        QTest::newRow("1 alone") << QByteArray("1") << "Raspuns eronat= 1";
        QTest::newRow("two fields") << QByteArray("1,1") << "Raspuns eronat= 1,1";
        // Status 0 counts as a refusal: the message carries the third field up to the next comma,
        // untrimmed, so a blank and a trailing line break stay in it.
        QTest::newRow("refused, up to the comma") << QByteArray("1,0,Strada lipsa, bloc lipsa,0")
                                                  << "Mesaj FanCourier (scriereAWB): Strada lipsa";
        QTest::newRow("refused, text as it came") << QByteArray("1, 0, Strada lipsa\r\n")
                                                  << "Mesaj FanCourier (scriereAWB):  Strada lipsa\r\n";
        QTest::newRow("status neither 0 nor 1") << QByteArray("1,2,2004900850011,15") << "Raspuns eronat= 1,2,2004900850011,15";
        QTest::newRow("accepted without cost") << QByteArray("1,1,2004900850011") << "Raspuns eronat= 1,1,2004900850011";
        // A blank AWB field counts as a missing AWB number.
        QTest::newRow("accepted without AWB number") << QByteArray("1,1, ,15") << "Raspuns eronat= 1,1, ,15";
    }
    void replyTable()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        handOver(kNote);
        showForm();
        send(reply);
        // Whatever the bad reply, nothing is recorded: the form stays open with the button
        // enabled, no AWB number is kept and no result is set.
        QCOMPARE(f->dialogs.errors, QStringList{message});
        QCOMPARE(awbRows(), 0);
        QVERIFY(wAwbFanCourierTrimite->isVisible());
        QVERIFY(control<QPushButton>("ButtonScrieAWB")->isEnabled());
        QVERIFY(wAwbFanCourierTrimite->pAWBnr.isEmpty());
        QCOMPARE(m_result, -1);
    }

    void blanksAroundTheReplyFieldsIgnored_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // Blanks around the fields are trimmed, so the same AWB number and cost are recorded.
        QTest::newRow("blank before the AWB") << QByteArray("1,1, 2004900850011,15");
        QTest::newRow("blanks everywhere") << QByteArray(" 1 , 1 , 2004900850011 , 15 \r\n");
    }
    void blanksAroundTheReplyFieldsIgnored()
    {
        QFETCH(QByteArray, reply);
        handOver(kNote);
        showForm();
        send(reply);
        QCOMPARE(f->dialogs.errors, QStringList());
        QCOMPARE(wAwbFanCourierTrimite->pAWBnr, kAwb);
        QCOMPARE(wAwbFanCourierTrimite->pAWBtarif, QStringLiteral("15"));
        QCOMPARE(f->db.sql(QStringLiteral("select awb from awb")), QStringList{kAwb});
    }

    // The AWB row and the marks go together: a failing mark leaves no AWB row, and the message
    // names the AWB that FanCourier issued.
    void failingPositionUpdateRecordsNothing()
    {
        // The "x" makes marking the positions fail after the courier has accepted the shipment, so
        // the whole record is rolled back.
        handOver(kNote, QString(), QStringLiteral("1, x"));
        showForm();
        send();
        verifyNoteNotRecorded();
        QVERIFY(wAwbFanCourierTrimite->isVisible());
        QVERIFY(control<QPushButton>("ButtonScrieAWB")->isEnabled());
        QVERIFY(wAwbFanCourierTrimite->pAWBnr.isEmpty());
        // The connection is usable afterwards: a corrected send records.
        wAwbFanCourierTrimite->paramSecvente = QStringLiteral("1, 3");
        send();
        QCOMPARE(f->dialogs.errors, QStringList());
        QCOMPARE(f->db.marks(kNote),
                 (QStringList{"1:" + kAwb + ":Fan Courier", "2::", "3:" + kAwb + ":Fan Courier", "4::"}));
    }

    // The database session ends while the positions are being marked (the server restarts, an
    // administrator ends it): the AWB row goes with the transaction, the message names the AWB,
    // and the next send connects anew and records.
    void sessionEndingWhileRecordingRecordsNothing()
    {
        // The trigger ends the form's own database session on the first update of a position, so
        // the session dies in the middle of the record.
        f->db.sql(QStringLiteral(
            "CREATE FUNCTION t_end_session() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$;"
            "CREATE TRIGGER t_end_session BEFORE UPDATE ON doc_poz FOR EACH ROW EXECUTE FUNCTION t_end_session();"));
        handOver(kNote);
        showForm();
        send();
        // The trigger is dropped through the fixture's own connection before the checks, so that
        // the retry below can record.
        f->db.sql(QStringLiteral("DROP TRIGGER t_end_session ON doc_poz; DROP FUNCTION t_end_session();"));
        verifyNoteNotRecorded();
        QVERIFY(control<QPushButton>("ButtonScrieAWB")->isEnabled());
        // The second send has to open a new session, since the first one was ended.
        send();
        QCOMPARE(f->dialogs.errors, QStringList());
        QCOMPARE(awbRows(), 1);
        QCOMPARE(f->db.marks(kNote),
                 (QStringList{"1:" + kAwb + ":Fan Courier", "2::", "3:" + kAwb + ":Fan Courier", "4::"}));
    }

    // Several documents: a database refusal after FanCourier's acceptance names the AWB.
    void failingMultiDocumentRecordNamesTheAwb()
    {
        // A second document that does not exist makes the record fail; the message must name it as
        // well as the AWB.
        handOverSeveral({kNote, {QDate(2026, 12, 7), QStringLiteral("AVZ_C"), QStringLiteral("LIPSA")}});
        showForm();
        send();
        QCOMPARE(f->dialogs.errors.size(), 1);
        const QString error = f->dialogs.errors.first();
        QVERIFY2(error.startsWith(QStringLiteral("FanCourier a emis AWB-ul 2004900850011, dar el nu a putut fi inregistrat: ")) &&
                     error.contains(QLatin1String("LIPSA")),
                 qPrintable(error));
        QCOMPARE(awbRows(), 0);
        QVERIFY(wAwbFanCourierTrimite->isVisible());
    }

    // Without any FanCourier account the request goes to "://" with empty credentials and fails.
    void noAccountFailsAsTheRequest()
    {
        f->db.sql(QStringLiteral("DELETE FROM firma_servicii_web WHERE firma = 'Fan Courier'"));
        handOver(kNote);
        showForm();
        // With no account, Grid1 has no rows to choose from.
        QCOMPARE(control<QTableView>("Grid1")->model()->rowCount(), 0);
        send();
        QCOMPARE(f->dialogs.errors.size(), 1);
        QVERIFY(!f->dialogs.errors.first().isEmpty());
        QCOMPARE(f->fan->requestCount(), 0);
        QCOMPARE(awbRows(), 0);
        QVERIFY(wAwbFanCourierTrimite->isVisible());
        QVERIFY(control<QPushButton>("ButtonScrieAWB")->isEnabled());
        QCOMPARE(m_result, -1);
    }

    void noDocumentsNoAwb()
    {
        // An empty document list is refused with its own message before any request.
        handOverSeveral({});
        showForm();
        send();
        QCOMPARE(f->dialogs.errors,
                 QStringList{"Nu exista niciun document pentru expeditie: AWB-ul nu se poate emite."});
        QCOMPARE(f->fan->requestCount(), 0);
    }

    void lookupsCopyOnOkOnly()
    {
        handOver(kNote);
        showForm();
        const QString service = combo()->currentText();
        // A town picked for the county field fills both the county and the town.
        pick("EllipsesEditButton1", wLocalitatiFan, wLocalitatiFan->dsLocalitatiFan, "localitate", "Buzau");
        QCOMPARE(text("EditJudet"), QStringLiteral("Buzau"));
        QCOMPARE(text("EditLocalitate"), QStringLiteral("Buzau"));
        // Leaving through the close box keeps the town chosen before.
        pick("EllipsesEditButton2", wLocalitatiFan, wLocalitatiFan->dsLocalitatiFan, "localitate", "Turda", false);
        QCOMPARE(text("EditLocalitate"), QStringLiteral("Buzau"));
        pick("EllipsesEditButton2", wLocalitatiFan, wLocalitatiFan->dsLocalitatiFan, "localitate", "Turda");
        QCOMPARE(text("EditJudet"), QStringLiteral("Cluj"));
        QCOMPARE(text("EditLocalitate"), QStringLiteral("Turda"));

        // Picking a bank also fills its IBAN and changes neither the service nor the tick.
        pick("EllipsesEditButton3", wEuBanca, wEuBanca->dsEuBanca, "banca", "BCR");
        QCOMPARE(text("EditBanca"), QStringLiteral("BCR"));
        QCOMPARE(text("EditIBAN"), QStringLiteral("RO49RNCB0000000000000001"));
        QCOMPARE(combo()->currentText(), service);
        QVERIFY(!codBox()->isChecked());

        // Each payer lookup fills only its own edit, although both read the same list.
        pick("EllipsesEditButton4", wTipPlata, wTipPlata->dsFcTipPlata, "tip_plata", "Destinatar");
        QCOMPARE(text("EditPlataExp"), QStringLiteral("Destinatar"));
        QCOMPARE(text("EditPlataTranspRambursLa"), QStringLiteral("Expeditor"));
        pick("EllipsesEditButton5", wTipPlata, wTipPlata->dsFcTipPlata, "tip_plata", "Destinatar");
        QCOMPARE(text("EditPlataTranspRambursLa"), QStringLiteral("Destinatar"));

        // The pick adds the observation after "; " to the text already there, so the edit is
        // emptied first to get exactly "; Fragil".
        edit("EditObservatii")->clear();
        pick("EllipsesEditButton6", wObservatii, wObservatii->dsFcObservatii, "observatie", "Fragil");
        QCOMPARE(text("EditObservatii"), QStringLiteral("; Fragil"));

        // OK on an empty list gives empty texts.
        f->db.sql(QStringLiteral("DELETE FROM fc_tip_plata"));
        // OK on an empty list gives empty texts, and the form stays open.
        pick("EllipsesEditButton4", wTipPlata, wTipPlata->dsFcTipPlata, "tip_plata", QString());
        QCOMPARE(text("EditPlataExp"), QString());
        QVERIFY(wAwbFanCourierTrimite->isVisible());
    }
};

// QTEST_MAIN supplies main with the application object; the .moc include is needed because the
// Q_OBJECT class lives in this file.
QTEST_MAIN(FanCourierTrimiteTest)
#include "tst_fancouriertrimite.moc"
