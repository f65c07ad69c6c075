/*
 * Drives the DPD shipment form through its named widgets as an operator would, against the real
 * test databases and a fake DPD HTTP server on loopback. The fixture, the DPD locality list, the
 * partners and five documents are set up once; each test then gets a fresh fake, an emptied
 * register and one DPD account pointed at that fake. show() hands the form its parameters and
 * opens it modally, send() clicks the send button, and the tests inspect the scripted dialogs, the
 * fake's recorded request and the register rows. cleanup() rejects a form left open, since the one
 * form instance persists between tests.
 */
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "app/ApplicationInstances.h"
#include "login/u_dmCon.h"
#include "platform/db/PgSQL.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/ShowModal.h"
#include "shipment/u_wAwbDpdTrimite.h"
#include "tests/awbdb/AwbDbFixture.h"
#include "tests/fakes/FakeCouriers.h"
#include "tests/support/FindControl.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFixture.h"

namespace
{
    // All five documents share this day, which is why the remarks built from them read "din
    // 01.12.2026".
    const QDate kDay(2026, 12, 1);
    const DocKey kAlfa1{kDay, QStringLiteral("AVZ_C"), QStringLiteral("D1")};  // Alfa SRL, Cluj-Napoca, legal person
    const DocKey kAlfa2{kDay, QStringLiteral("FactCI"), QStringLiteral("D2")};  // the same, customer order CMD7
    const DocKey kPop{kDay, QStringLiteral("AVZ_C"), QStringLiteral("D3")};  // Ion Pop, Sat Nou twice in Bacau
    const DocKey kUnknown{kDay, QStringLiteral("AVZ_C"), QStringLiteral("D4")};  // partner without a row
    const DocKey kNowhere{kDay, QStringLiteral("AVZ_C"), QStringLiteral("D5")};  // locality DPD does not know

    // kAmbiguous is the show-time message for a locality name that occurs more than once in its
    // county, kNotFound the one for a locality absent from the list, and kNoAccount the send-time
    // error when the DPD account row is missing or duplicated.
    const QString kAmbiguous = QStringLiteral("Localitatea apare de mai multe ori in judet. Selectati localitatea dorita");
    const QString kNotFound = QStringLiteral("Localitatea negasita");
    const QString kNoAccount = QStringLiteral("Nu se poate identifica serviciul DPD (tabela FirmaServiciiWeb)");
}

// The DPD shipment form driven through its widgets against the real databases and a fake DPD
// on loopback, under a comma-decimal locale.
class DpdFormTest : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and released in cleanupTestCase, unlike the fake server, which
    // init replaces for every test.
    TestFixture<AwbDbFixture> m_db;
    // Collects the messages and errors the form would show so the tests can compare them as lists;
    // init clears it.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<FakeDpd> m_dpd;
    // Stays -1 until the modal callback fires after the latest show(), so a test that still reads
    // -1 knows the form has not closed.
    int m_result = -1;
    // Counts callbacks over the whole run and is never reset, so acceptedAndRecorded compares
    // against a value taken before its own showing.
    int m_callbacks = 0;

    template<typename T>
    static T *control(const char *name)
    {
        return findControl<T>(wAwbDpdTrimite, name);
    }
    static QLineEdit *edit(const char *name) { return control<QLineEdit>(name); }

    // The defaults feed the formatting checks: under the comma locale a weight of 1234.5 appears
    // as "1234,5" and an amount of 12.5 as "12,50". m_result is reset before opening so every
    // showing starts unclosed.
    void show(const QList<DocKey> &keys, double weight = 1234.5, double ramburs = 12.5,
              const QString &contents = QStringLiteral("Surub, Dop"))
    {
        wAwbDpdTrimite->paramDocumente = AwbDbFixture::keyArray(keys);
        wAwbDpdTrimite->paramGreutateTotala = weight;
        wAwbDpdTrimite->paramRamburs = ramburs;
        wAwbDpdTrimite->paramDenScurtaAgg = contents;
        m_result = -1;
        showModal(wAwbDpdTrimite, [this](int result) {
            m_result = result;
            ++m_callbacks;
        });
    }
    // The tests read the register, the fake and the dialogs right after the click, so the whole
    // send finishes inside it.
    void send() { control<QPushButton>("ButtonTrimiteAwb")->click(); }

    // Empty when nothing was reported, so comparing with QString() asserts that no error was
    // raised.
    QString lastError() const { return m_dialogs->errors.isEmpty() ? QString() : m_dialogs->errors.last(); }
    QStringList registerRows() const
    {
        // Ordered by document number rather than hand-over order, so D1 comes before D2 even when
        // D2 was handed first; a row reads like "80912345678|DPD|AVZ_C D1|trimitere|2505|Vanzari".
        return m_db->sql(QStringLiteral("SELECT awb || '|' || firma_curier || '|' || tip_doc || ' ' || nr_doc || '|' || "
                                        "tip_flux_awb || '|' || tip_awb || '|' || loc_emitere_awb FROM awb ORDER BY nr_doc"));
    }
    // The creation request is a GET, so every field travels in the query string.
    QByteArray sentQuery() const { return m_dpd->lastRequest().query; }
    // The value of one field of the last request, still encoded.
    QByteArray sentRaw(const QByteArray &key) const
    {
        // Splitting on raw '&' is enough because values carry their own ampersands as %26;
        // matching the key plus '=' keeps a key from matching a longer one that begins with it.
        for (const QByteArray &pair : sentQuery().split('&'))
            if (pair.startsWith(key + '='))
                return pair.mid(key.size() + 1);
        // A marker so that a missing field shows up in the failure output instead of reading as an
        // empty value.
        return "<absent>";
    }
    void pointAccountAt(const FakeHttpServer &server)
    {
        // Plain http to reach the fake; the password mixes '&', space, '+', '=' and '#', each of
        // which must be percent-encoded, giving "p%26ss%20%2B1%3D%23" in requestAddress.
        m_db->sql(QStringLiteral("UPDATE firma_servicii_web SET protocol_transmisie = 'http', adresa_ip = '127.0.0.1:%1', "
                                 "user_pass = 'p&ss +1=#' WHERE firma = 'DPD'")
                      .arg(server.port()));
    }

private slots:
    void initTestCase()
    {
        m_db.create();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_db->reset();
        // The DPD locality list is written through the conZubGen connection rather than m_db->sql.
        // Its seven rows include two "Sat Nou" in Bacau told apart only by municipality, and a
        // name with an apostrophe, doubled inside the SQL literal, for the filter test.
        PgSQL gen;
        gen.setConnection(&dmCon->conZubGen);
        gen.setSql(QStringLiteral(
            "INSERT INTO localitate_dpd (name, municipality, region, id, countryid) VALUES "
            "('Cluj-Napoca', 'Cluj-Napoca', 'Cluj', '68134', '642'), ('Sat Nou', 'Onesti', 'Bacau', '1002', '642'), "
            "('Sat Nou', 'Ghimes', 'Bacau', '1001', '642'), ('Bacau', 'Bacau', 'Bacau', '1003', '642'), "
            "('Dealu'' Mare', 'Turda', 'Cluj', '2001', '642'), ('Bucuresti', 'Bucuresti', 'Bucuresti', '642279132', '642'), "
            "('Baia Mare', 'Baia Mare', 'Maramures', '3001', '642')"));
        gen.execute();
        // The legal-person partner's phone holds '+' and '&' to exercise encoding, the private
        // partner lives in the ambiguous Sat Nou, and the third partner's locality is absent from
        // the DPD list.
        m_db->sql(QStringLiteral(
            "INSERT INTO partener (partener, da_nu_persoana_juridica, judet, localitate, strada, nr_strada, adresa, telefon, "
            "email_adr) VALUES ('Alfa SRL', true, 'Cluj', 'Cluj-Napoca', 'Str. Horea', '12', 'ap. 3', '0264+111 & 2', "
            "'office@alfa.ro'), ('Ion Pop', false, 'Bacau', 'Sat Nou', 'Principala', '7', '', '0740 000 111', NULL), "
            "('Gama SRL', true, 'Ilfov', 'Nicaieri', 'Str. A', '1', '', '021', NULL)"));
        m_db->addDoc(kAlfa1, QStringLiteral("partener"), QStringLiteral("'Alfa SRL'"));
        // This document has a base order, which is what adds "/nr.Cmd_C CMD7" to its part of the
        // remarks.
        m_db->addDoc(kAlfa2, QStringLiteral("partener, tip_doc_baza, data_doc_baza, nr_doc_baza"),
                     QStringLiteral("'Alfa SRL', 'Cmd_C', '2026-11-20', 'CMD7'"));
        m_db->addDoc(kPop, QStringLiteral("partener"), QStringLiteral("'Ion Pop'"));
        // No partner row exists for this name; privatePerson expects such a recipient to be sent
        // as a private person.
        m_db->addDoc(kUnknown, QStringLiteral("partener"), QStringLiteral("'Necunoscut'"));
        m_db->addDoc(kNowhere, QStringLiteral("partener"), QStringLiteral("'Gama SRL'"));
        ApplicationInstances::create(wAwbDpdTrimite);
    }
    void cleanupTestCase()
    {
        m_dialogs.reset();
        m_db.release();  // destroys the instances
    }
    void init()
    {
        // A fresh fake per test, so requestCount() and lastRequest() see only this test's traffic.
        m_dpd = std::make_unique<FakeDpd>();
        // Exactly one DPD account, with client_den 'Vanzari'; two failure rows break the lookup by
        // changing that value's case or adding a second row.
        m_db->sql(QStringLiteral("TRUNCATE awb_colete, awb; DELETE FROM firma_servicii_web WHERE firma = 'DPD';"
                                 "INSERT INTO firma_servicii_web (firma, client_id, client_den, user_name) "
                                 "VALUES ('DPD', '400117223', 'Vanzari', 'dpd.user')"));
        pointAccountAt(*m_dpd);
        // The form instance outlives each test and keeps the filter and both combo choices between
        // showings, so they are reset here.
        edit("EditFilterLocalit")->clear();
        control<QComboBox>("ComboEditIdService")->setCurrentIndex(0);
        control<QComboBox>("ComboEditPlatitorExpeditie")->setCurrentIndex(0);
        m_dialogs->clear();
    }
    void cleanup()
    {
        if (wAwbDpdTrimite->isVisible())
            wAwbDpdTrimite->reject();
    }

    void everyControlByName()
    {
        // Counting findChildren results catches a name used twice as well as one that is missing.
        for (const char *name : {"EditNumeDestinatar", "EditPersContactDestinatar", "EditTelefonDestinatar", "EditEmail",
                                 "EditJudet", "EditLocalitate", "EditAdresa", "EditFilterLocalit", "EditNrColete",
                                 "EditGrTotala", "EditContinut", "EditModAmbalare", "EditObservatii"})
            QVERIFY2(wAwbDpdTrimite->findChildren<QLineEdit *>(QString::fromLatin1(name)).size() == 1, name);
        control<NumberBox>("NumberBoxRamburs");
        control<QCheckBox>("CheckBoxRamburs");
        control<QDateEdit>("DateEditPreluare");
        control<QTableView>("Grid1");
        control<QTableView>("Grid2");
        QCOMPARE(control<QPushButton>("ButtonSelect")->text(), QStringLiteral("Select"));
        QCOMPARE(control<QPushButton>("ButtonTrimiteAwb")->text(), QStringLiteral("Scrie AWB"));
        QCOMPARE(edit("EditFilterLocalit")->placeholderText(), QStringLiteral("filter"));
        QCOMPARE(wAwbDpdTrimite->windowTitle(), QStringLiteral("wAwbDpdTrimite"));
        QCOMPARE(wAwbDpdTrimite->size(), QSize(1001, 547));

        const auto items = [](const char *name) {
            QStringList texts;
            auto *combo = control<QComboBox>(name);
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
            return texts;
        };
        // The service codes in item order; the combo is editable so the operator can also type a
        // code, which the send then checks against the list.
        QCOMPARE(items("ComboEditIdService"), (QStringList{"2505", "2002", "2005", "2113"}));
        QCOMPARE(items("ComboEditPlatitorExpeditie"), (QStringList{"SENDER", "RECIPIENT", "THIRD_PARTY"}));
        QVERIFY(control<QComboBox>("ComboEditIdService")->isEditable());

        // The grids' columns as the operator sees them.
        const auto headers = [](const char *grid) {
            QStringList texts;
            QAbstractItemModel *model = control<QTableView>(grid)->model();
            for (int c = 0; c < model->columnCount(); ++c)
                texts << model->headerData(c, Qt::Horizontal).toString();
            return texts;
        };
        QCOMPARE(headers("Grid1"), (QStringList{"name_localit_calc", "judet", "municipiu", "localitate"}));
        QCOMPARE(headers("Grid2").mid(0, 3), (QStringList{"dataDoc", "tipDoc", "nrDoc"}));

        // No push button answers Enter.
        for (QPushButton *button : wAwbDpdTrimite->findChildren<QPushButton *>())
            QVERIFY(!button->autoDefault() && !button->isDefault());

        // The design state, before any showing.
        QVERIFY(control<QCheckBox>("CheckBoxRamburs")->isChecked());
        QCOMPARE(control<QComboBox>("ComboEditIdService")->currentText(), QStringLiteral("2505"));
        QCOMPARE(control<QComboBox>("ComboEditPlatitorExpeditie")->currentText(), QStringLiteral("SENDER"));
        QCOMPARE(control<NumberBox>("NumberBoxRamburs")->maximum(), 9999999999.0);
        QVERIFY(control<NumberBox>("NumberBoxRamburs")->isDecimal());

        // Only when the variable names a directory is a screenshot of a two-document showing saved
        // there.
        if (!qEnvironmentVariableIsEmpty("WZUBAWB_SHOTS")) {
            show({kAlfa2, kAlfa1});
            wAwbDpdTrimite->grab().save(qEnvironmentVariable("WZUBAWB_SHOTS") + QStringLiteral("/wAwbDpdTrimite.png"));
        }
    }

    // Every caption the operator reads: labels, group titles, the header and the legend.
    void captions()
    {
        QStringList labels;
        for (const QLabel *label : wAwbDpdTrimite->findChildren<QLabel *>())
            labels << label->text();
        // Each text must occur on exactly one label; the service captions act as a legend for the
        // bare codes in the combo.
        for (const char *text : {"AWB (Air Way Bill) DPD", "*Nume", "Persoana contact", "*Telefon", "E-mail", "*Judet",
                                 "*Localitate", "*Adresa", "DataPreluare", "*Serviciu", "*Platitor", "*Numar colete",
                                 "*Greutate totala", "*Continut", "*Mod ambalare", "Ramburs", "Observatii",
                                 "2505 - DPD Standard", "2002 - Clasic National", "2005 - Cargo National",
                                 "2113 - Clasic National Loco", "* Campuri obligatorii"})
            QVERIFY2(labels.count(QString::fromLatin1(text)) == 1, text);
        QStringList groups;
        for (const QGroupBox *group : wAwbDpdTrimite->findChildren<QGroupBox *>())
            groups << group->title();
        groups.sort();
        QCOMPARE(groups, (QStringList{"Destinatar", "Detalii expediere", "Documente selectate pentru expeditie",
                                      "Localitati", "Servicii"}));
    }

    // The locality grid: each column shows its member under its header at its width.
    void localityGridColumns()
    {
        show({kPop});
        auto *grid = control<QTableView>("Grid1");
        QAbstractItemModel *model = grid->model();
        const QList<int> widths{200, 100, 120, 150};
        for (int c = 0; c < widths.size(); ++c)
            QCOMPARE(grid->columnWidth(c), widths[c]);
        // Whole-row selection is what lets sameNamedLocalityNeedsSelect pick a row by setting any
        // of its cells current.
        QVERIFY(grid->selectionBehavior() == QAbstractItemView::SelectRows);
        // The located row (the first "Sat Nou" of Bacau in the list's order) is the grid's current row.
        const int row = grid->currentIndex().row();
        QStringList shown;
        for (int c = 0; c < 4; ++c)
            shown << model->index(row, c).data().toString();
        QCOMPARE(shown, (QStringList{"Sat Nou (Ghimes)", "Bacau", "Ghimes", "Sat Nou"}));
    }

    void showPrefills()
    {
        // Handed in the order D2, D1: recipient and address come from the first, and the remarks
        // list both documents in that hand-over order.
        show({kAlfa2, kAlfa1}, 1234.5, 12.5, QStringLiteral("Surub, Dop"));
        QVERIFY(wAwbDpdTrimite->isVisible());
        QCOMPARE(edit("EditNumeDestinatar")->text(), QStringLiteral("Alfa SRL "));
        QCOMPARE(edit("EditLocalitate")->text(), QStringLiteral("Cluj-Napoca"));
        QCOMPARE(edit("EditAdresa")->text(), QStringLiteral("Str. Horea 12 ap. 3"));
        QCOMPARE(edit("EditEmail")->text(), QStringLiteral("office@alfa.ro"));
        QCOMPARE(edit("EditNrColete")->text(), QStringLiteral("1"));
        QCOMPARE(edit("EditGrTotala")->text(), QStringLiteral("1234,5"));
        QCOMPARE(edit("EditContinut")->text(), QStringLiteral("Surub, Dop"));
        QCOMPARE(edit("EditModAmbalare")->text(), QStringLiteral("Cutie carton"));
        QVERIFY(control<QCheckBox>("CheckBoxRamburs")->isChecked());
        QCOMPARE(control<NumberBox>("NumberBoxRamburs")->text(), QStringLiteral("12,50"));
        // The first document is the caller's first, and the remarks follow the hand-over.
        const QString remarks = QStringLiteral("FactCI nr.D2 din 01.12.2026 /nr.Cmd_C CMD7, AVZ_C nr.D1 din 01.12.2026 /nr.Cmd_C ");
        QCOMPARE(edit("EditObservatii")->text(), remarks);
        QCOMPARE(wAwbDpdTrimite->paramObservatii, remarks);
        QCOMPARE(wAwbDpdTrimite->i, 2);
        // The pickup date is set to today on every showing, as choicesKeptBetweenShowings also
        // checks.
        QCOMPARE(control<QDateEdit>("DateEditPreluare")->date(), QDate::currentDate());
        QCOMPARE(control<QTableView>("Grid2")->model()->rowCount(), 2);
        QCOMPARE(m_dialogs->messages, QStringList());  // a unique locality: no message

        // A large weight keeps all its digits and no thousands separator.
        wAwbDpdTrimite->reject();
        // 0.1 + 0.2 is not exactly 0.3 in binary, yet the box shows "0,30" because the amount is
        // rounded to two decimals; 1234567.125 is exact and keeps all three decimals.
        show({kAlfa1}, 1234567.125, 0.1 + 0.2);
        QCOMPARE(edit("EditGrTotala")->text(), QStringLiteral("1234567,125"));
        QCOMPARE(control<NumberBox>("NumberBoxRamburs")->text(), QStringLiteral("0,30"));
    }

    // One complete request, byte for byte: free texts in DPD's encoding, every other value
    // percent-encoded.
    void requestAddress()
    {
        // The contents mix a non-ASCII letter, '&' and '+': free text goes out form-encoded with
        // spaces as '+' and UTF-8 bytes as percent escapes ("%C8%98urub+%26+dop%2B"), while the
        // password and phone use %20 for a space.
        show({kAlfa2, kAlfa1}, 1234.5, 12.5, QString::fromUtf8("\u0218urub & dop+"));
        send();
        QCOMPARE(lastError(), QString());
        QCOMPARE(m_dpd->requestCount(), 1);
        const RecordedRequest r = m_dpd->lastRequest();
        QCOMPARE(r.method + ' ' + r.path, QByteArray("GET /shipment"));
        const QByteArray expected =
            "username=dpd.user&password=p%26ss%20%2B1%3D%23&service_id=2505&cod_amount=12%2C50"
            "&courierServicePayer=SENDER&contents=%C8%98urub+%26+dop%2B&package=Cutie+carton&recipient_name=Alfa+SRL+"
            "&recipient_contact=&recipient_address_country_id=642&recipientAddressSiteId=68134"
            "&recipient_address_note=Str.+Horea+12+ap.+3&recipient_private_person=False&parcelsCount=1"
            "&totalWeight=1234%2C5&recipient_phone=0264%2B111%20%26%202&pickup_date="
            + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1()
            + "&shipment_note=FactCI+nr.D2+din+01.12.2026+%2Fnr.Cmd_C+CMD7%2C+AVZ_C+nr.D1+din+01.12.2026+%2Fnr.Cmd_C+";
        // Field order is part of the comparison; cod_amount and totalWeight keep the comma decimal
        // ("12%2C50", "1234%2C5") and the empty contact person is still sent.
        QCOMPARE(r.query, expected);
        QCOMPARE(r.body, QByteArray());
        QVERIFY(!r.hasHeader("Content-Type"));
        qInfo().noquote() << "DPD creation request as recorded:\n" + QString::fromLatin1(r.dump());
    }

    void requestChoicesAndDates()
    {
        show({kAlfa1});
        // Typed rather than picked: the payer in lowercase is still accepted, sent as the list's
        // "THIRD_PARTY" and written back into the combo.
        control<QComboBox>("ComboEditIdService")->setEditText(QStringLiteral("2113"));
        control<QComboBox>("ComboEditPlatitorExpeditie")->setEditText(QStringLiteral("third_party"));  // another case
        control<QDateEdit>("DateEditPreluare")->setDate(QDate(2027, 1, 5));
        send();
        QCOMPARE(lastError(), QString());
        QCOMPARE(sentRaw("service_id"), QByteArray("2113"));
        QCOMPARE(sentRaw("courierServicePayer"), QByteArray("THIRD_PARTY"));
        QCOMPARE(sentRaw("pickup_date"), QByteArray("2027-01-05"));
        QCOMPARE(control<QComboBox>("ComboEditPlatitorExpeditie")->currentText(), QStringLiteral("THIRD_PARTY"));
        // The register's tip_awb column records the service code that was sent.
        QCOMPARE(m_db->value(QStringLiteral("SELECT DISTINCT tip_awb FROM awb")), QStringLiteral("2113"));
    }

    // The next showing keeps the service and payer chosen before and writes today's pickup date again.
    void choicesKeptBetweenShowings()
    {
        show({kAlfa1});
        // Index 3 is "2113" and index 1 is "RECIPIENT", per the item lists checked in
        // everyControlByName.
        control<QComboBox>("ComboEditIdService")->setCurrentIndex(3);
        control<QComboBox>("ComboEditPlatitorExpeditie")->setCurrentIndex(1);
        control<QDateEdit>("DateEditPreluare")->setDate(QDate(2027, 1, 5));
        wAwbDpdTrimite->reject();
        show({kAlfa1});
        QCOMPARE(control<QComboBox>("ComboEditIdService")->currentText(), QStringLiteral("2113"));
        QCOMPARE(control<QComboBox>("ComboEditPlatitorExpeditie")->currentText(), QStringLiteral("RECIPIENT"));
        QCOMPARE(control<QDateEdit>("DateEditPreluare")->date(), QDate::currentDate());
        send();
        QCOMPARE(sentRaw("service_id"), QByteArray("2113"));
        QCOMPARE(sentRaw("courierServicePayer"), QByteArray("RECIPIENT"));
    }

    void privatePerson_data()
    {
        QTest::addColumn<DocKey>("doc");
        QTest::addColumn<QByteArray>("sent");
        // Sent as capitalised "True"/"False"; a partner with no row counts as a private person.
        QTest::newRow("legal person") << kAlfa1 << QByteArray("False");
        QTest::newRow("private person") << kPop << QByteArray("True");
        QTest::newRow("partner without a row") << kUnknown << QByteArray("True");
    }
    void privatePerson()
    {
        QFETCH(DocKey, doc);
        QFETCH(QByteArray, sent);
        show({doc});
        // Typed in so the send gets past the locality check: the private partner's Sat Nou is
        // ambiguous and the unknown partner has no address.
        edit("EditLocalitate")->setText(QStringLiteral("Cluj-Napoca"));
        edit("EditJudet")->setText(QStringLiteral("Cluj"));
        send();
        QCOMPARE(lastError(), QString());
        QCOMPARE(sentRaw("recipient_private_person"), sent);
    }

    // An accepted shipment is recorded for every document, with its parcels; the form closes
    // with OK and the caller's callback receives it.
    void acceptedAndRecorded()
    {
        const int before = m_callbacks;
        show({kAlfa2, kAlfa1});
        send();
        QCOMPARE(lastError(), QString());
        QVERIFY(!wAwbDpdTrimite->isVisible());
        QCOMPARE(m_result, 1);
        QCOMPARE(m_callbacks, before + 1);
        // Both documents are recorded under the one AWB, each with flow "trimitere", the service
        // code sent and the account's client_den.
        QCOMPARE(registerRows(), (QStringList{"80912345678|DPD|AVZ_C D1|trimitere|2505|Vanzari",
                                              "80912345678|DPD|FactCI D2|trimitere|2505|Vanzari"}));
        // The parcel numbers come from the fake DPD's reply and are stored against the AWB.
        QCOMPARE(m_db->sql(QStringLiteral("SELECT nr_colet FROM awb_colete WHERE awb = '80912345678' ORDER BY nr_colet")),
                 (QStringList{"80912345678", "80912345679"}));
        // The account dataset is closed again after a send, whether it succeeded or, as failures
        // checks, failed.
        QVERIFY(!wAwbDpdTrimite->dsFirmaServiciiWebDpd.isActive());
    }

    void failures_data()
    {
        // Each row gives SQL to run first, the typed service and payer, the fake's status and
        // body, the expected error and how many requests should reach the fake; 0 means the form
        // refused before sending.
        QTest::addColumn<QString>("setup");  // SQL run before the send
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("payer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("requests");

        const QByteArray ok = dpdShipmentReply();
        const QByteArray error = "{\"error\":{\"message\":\"Invalid siteId\",\"context\":\"recipient.address.siteId\",\"id\":\"x1\",\"code\":0}}";
        // Changing only the case of client_den makes the account unfindable, and a second row with
        // the same client_den makes it ambiguous; both stop the send with kNoAccount before any
        // request.
        QTest::newRow("account missing") << "UPDATE firma_servicii_web SET client_den = 'vanzari' WHERE firma = 'DPD'"
                                         << "2505" << "SENDER" << 200 << ok << kNoAccount << 0;
        QTest::newRow("account twice") << "INSERT INTO firma_servicii_web (firma, client_id, client_den, user_name) "
                                          "VALUES ('DPD', '400117224', 'Vanzari', 'alt.user')"
                                       << "2505" << "SENDER" << 200 << ok << kNoAccount << 0;
        // A typed value that matches no combo item is refused with a message quoting it, before
        // any request.
        QTest::newRow("typed service matching no item") << "" << "2506" << "SENDER" << 200 << ok
                                                        << "Serviciu: \"2506\" nu este in lista. Alegeti o valoare din lista." << 0;
        QTest::newRow("typed payer matching no item") << "" << "2505" << "EXPEDITOR" << 200 << ok
                                                      << "Platitor: \"EXPEDITOR\" nu este in lista. Alegeti o valoare din lista." << 0;
        // A 201 counts as failure even with a well-formed body; a 503 is reported by its status
        // line rather than as StatusCode.
        QTest::newRow("status 201") << "" << "2505" << "SENDER" << 201 << ok << "StatusCode=201" << 1;
        QTest::newRow("status 404") << "" << "2505" << "SENDER" << 404 << QByteArray("Not found") << "StatusCode=404" << 1;
        // DPD's error object is quoted whole after the prefix.
        QTest::newRow("error reply") << "" << "2505" << "SENDER" << 200 << error
                                     << "Eroare de la DPD= " + QString::fromLatin1(error) << 1;
        QTest::newRow("status 503") << "" << "2505" << "SENDER" << 503 << QByteArray("busy")
                                    << "HTTP/1.1 503 Service Unavailable" << 1;
    }
    void failures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, service);
        QFETCH(QString, payer);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(int, requests);

        // Run before show(), so the changed account rows are in place before the form is opened.
        if (!setup.isEmpty())
            m_db->sql(setup);
        m_dpd->reply("GET", "/shipment", {status, "application/json", reply});
        show({kAlfa1});
        // An operator edit made before the failing send, checked below to survive it.
        edit("EditAdresa")->setText(QStringLiteral("Str. Noua 1"));
        control<QComboBox>("ComboEditIdService")->setEditText(service);
        control<QComboBox>("ComboEditPlatitorExpeditie")->setEditText(payer);
        send();
        QCOMPARE(lastError(), message);
        QCOMPARE(m_dpd->requestCount(), requests);
        QVERIFY(wAwbDpdTrimite->isVisible());
        QCOMPARE(m_result, -1);
        QCOMPARE(edit("EditAdresa")->text(), QStringLiteral("Str. Noua 1"));
        QCOMPARE(registerRows(), QStringList());
        QVERIFY(!wAwbDpdTrimite->dsFirmaServiciiWebDpd.isActive());
    }

    // No connection to DPD: the HTTP client's error, nothing recorded, the form open.
    void transportFailure()
    {
        // A fake created and destroyed in this scope leaves a port that nothing listens on, so the
        // connection itself fails.
        int closedPort = 0;
        {
            FakeHttpServer gone;
            closedPort = gone.port();
        }
        m_db->sql(QStringLiteral("UPDATE firma_servicii_web SET adresa_ip = '127.0.0.1:%1' WHERE firma = 'DPD'").arg(closedPort));
        show({kAlfa1});
        send();
        // Only non-empty is checked, as the text comes from the HTTP client.
        QVERIFY(!lastError().isEmpty());
        QVERIFY(wAwbDpdTrimite->isVisible());
        QCOMPARE(m_result, -1);
        QCOMPARE(registerRows(), QStringList());
    }

    void secondPressSendsAgain()
    {
        // The first press fails at DPD; the form stays open and prepared, so after the phone edit
        // a second press sends a new request carrying it, with the space as %20.
        m_dpd->reply("GET", "/shipment", {404, "text/plain", "Not found"});
        show({kAlfa1});
        send();
        QCOMPARE(lastError(), QStringLiteral("StatusCode=404"));
        m_dpd->reply("GET", "/shipment", {200, "application/json", dpdShipmentReply()});
        edit("EditTelefonDestinatar")->setText(QStringLiteral("0722 123"));
        send();
        QCOMPARE(m_dpd->requestCount(), 2);
        QCOMPARE(sentRaw("recipient_phone"), QByteArray("0722%20123"));
        QCOMPARE(m_result, 1);
        QCOMPARE(registerRows().size(), 1);
    }

    // DPD issued the AWB but the register refused it: the message names DPD's reply.
    void recordingFailureNamesTheReply()
    {
        // A 200 reply without an id, so nothing can be recorded; the error must end with this
        // reply verbatim.
        const QByteArray reply = "{\"parcels\":[],\"price\":{\"total\":11.9}}";
        m_dpd->reply("GET", "/shipment", {200, "application/json", reply});
        show({kAlfa1});
        send();
        QVERIFY2(lastError().startsWith(QStringLiteral("AWB-ul emis de DPD nu s-a putut inregistra: ")), qPrintable(lastError()));
        QVERIFY(lastError().endsWith(QStringLiteral("\nRaspunsul DPD: ") + QString::fromLatin1(reply)));
        QVERIFY(wAwbDpdTrimite->isVisible());
        QCOMPARE(registerRows(), QStringList());
    }

    void noDocumentsNoRequest()
    {
        // An empty key list still opens the form; only the send refuses, before any request.
        show({});
        edit("EditLocalitate")->setText(QStringLiteral("Cluj-Napoca"));
        edit("EditJudet")->setText(QStringLiteral("Cluj"));
        send();
        QCOMPARE(lastError(), QStringLiteral("Nu exista niciun document pentru expeditie: AWB-ul nu se poate emite."));
        QCOMPARE(m_dpd->requestCount(), 0);
        QVERIFY(wAwbDpdTrimite->isVisible());
    }

    void showTimeLocalityMessages()
    {
        // Showing the private partner's document raises the ambiguity message at once, yet the
        // form stays open.
        show({kPop});
        QCOMPARE(m_dialogs->messages, QStringList{kAmbiguous});
        // The grid shows the located row as current.
        QCOMPARE(wAwbDpdTrimite->dsLocalitateDpd.field(QStringLiteral("name_localit_calc")).asString(),
                 QStringLiteral("Sat Nou (Ghimes)"));
        wAwbDpdTrimite->reject();
        m_dialogs->clear();
        // A locality absent from the list raises kNotFound but does not stop the showing.
        show({kNowhere});
        QCOMPARE(m_dialogs->messages, QStringList{kNotFound});
        QVERIFY(wAwbDpdTrimite->isVisible());
    }

    // A locality whose name occurs twice in its county goes only once the operator picked it.
    void sameNamedLocalityNeedsSelect()
    {
        // The first send refuses the ambiguous name without a request, asking the operator to pick
        // from the list.
        show({kPop});
        send();
        QCOMPARE(lastError(), QStringLiteral("Localitatea (municiplitate) Sat Nou nu se gaseste in judetul Bacau. "
                                             "Alegeti localitatea din nomenclator."));
        QCOMPARE(m_dpd->requestCount(), 0);

        auto *grid = control<QTableView>("Grid1");
        QAbstractItemModel *model = grid->model();
        int onesti = -1;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == QLatin1String("Sat Nou (Onesti)"))
                onesti = r;
        QVERIFY(onesti >= 0);
        // Any cell of the row will do, as the grid selects whole rows; ButtonSelect then copies
        // the calculated name and the county into the edits.
        grid->setCurrentIndex(model->index(onesti, 1));
        control<QPushButton>("ButtonSelect")->click();
        QCOMPARE(edit("EditLocalitate")->text(), QStringLiteral("Sat Nou (Onesti)"));
        QCOMPARE(edit("EditJudet")->text(), QStringLiteral("Bacau"));
        send();
        QCOMPARE(m_dpd->requestCount(), 1);
        // The chosen row's id and countryid become the site and country sent.
        QCOMPARE(sentRaw("recipientAddressSiteId"), QByteArray("1002"));
        QCOMPARE(sentRaw("recipient_address_country_id"), QByteArray("642"));
        QCOMPARE(m_result, 1);
    }

    void localityInAnotherCase()
    {
        show({kAlfa1});
        // Both edits in mixed case still resolve to the Cluj-Napoca row, so the locality match
        // ignores case.
        edit("EditLocalitate")->setText(QStringLiteral("CLUJ-napoca"));
        edit("EditJudet")->setText(QStringLiteral("cluj"));
        send();
        QCOMPARE(lastError(), QString());
        QCOMPARE(sentRaw("recipientAddressSiteId"), QByteArray("68134"));
    }

    void localityFilter()
    {
        show({kAlfa1});
        auto *filter = edit("EditFilterLocalit");
        QAbstractItemModel *model = control<QTableView>("Grid1")->model();
        const auto names = [model] {
            QStringList shown;
            for (int r = 0; r < model->rowCount(); ++r)
                shown << model->index(r, 3).data().toString();
            return shown;
        };
        QCOMPARE(model->rowCount(), 7);
        filter->setFocus();
        // Typed keys filter as they are entered and ignore case; the Sat Nou rows of Bacau county
        // stay hidden, so the county is not what is matched.
        QTest::keyClicks(filter, QStringLiteral("bA"));
        QCOMPARE(names(), (QStringList{"Bacau", "Baia Mare"}));
        // The apostrophe and trailing space are taken literally.
        filter->setText(QStringLiteral("dealu' "));
        QCOMPARE(names(), QStringList{"Dealu' Mare"});
        filter->clear();
        QCOMPARE(model->rowCount(), 7);

        // A filter that hides the recipient's locality: the send does not find it, and the
        // filter stays into the next showing, where the show-time check misses it too.
        filter->setText(QStringLiteral("ba"));
        send();
        QVERIFY(lastError().startsWith(QStringLiteral("Localitatea (municiplitate) Cluj-Napoca nu se gaseste")));
        wAwbDpdTrimite->reject();
        m_dialogs->clear();
        show({kAlfa1});
        QCOMPARE(filter->text(), QStringLiteral("ba"));
        QCOMPARE(names(), (QStringList{"Bacau", "Baia Mare"}));
        QCOMPARE(m_dialogs->messages, QStringList{kNotFound});
        filter->clear();
        send();
        QCOMPARE(m_result, 1);
    }

    void cashOnDeliveryBox()
    {
        show({kAlfa1}, 2, 12.5);
        auto *box = control<QCheckBox>("CheckBoxRamburs");
        auto *amount = control<NumberBox>("NumberBoxRamburs");
        // Typed "99,9" is reformatted to two decimals.
        amount->setText(QStringLiteral("99,9"));
        QCOMPARE(amount->text(), QStringLiteral("99,90"));
        box->setChecked(false);
        // Unchecking zeroes the amount, and rechecking restores the handed-over 12.5 rather than
        // the typed 99.9.
        QCOMPARE(amount->text(), QStringLiteral("0,00"));
        box->setChecked(true);
        QCOMPARE(amount->text(), QStringLiteral("12,50"));
        box->setChecked(false);
        send();
        // With the box unchecked the request carries a zero amount, its comma decimal encoded.
        QCOMPARE(sentRaw("cod_amount"), QByteArray("0%2C00"));
        // The next showing offers cash on delivery again.
        show({kAlfa1}, 2, 7);
        QVERIFY(box->isChecked());
        QCOMPARE(amount->text(), QStringLiteral("7,00"));
    }

    void enterInAnEditSendsNothing()
    {
        show({kAlfa1});
        QVERIFY(QTest::qWaitForWindowExposed(wAwbDpdTrimite));
        for (const char *name : {"EditNumeDestinatar", "EditObservatii", "EditFilterLocalit"}) {
            QLineEdit *e = edit(name);
            e->setFocus();
            // Both Return and Enter in each edit, then Return in the amount box; none may trigger
            // the send, since no button is default or auto-default.
            QTest::keyClick(e, Qt::Key_Return);
            QTest::keyClick(e, Qt::Key_Enter);
        }
        QTest::keyClick(control<NumberBox>("NumberBoxRamburs"), Qt::Key_Return);
        QCOMPARE(m_dpd->requestCount(), 0);
        QVERIFY(wAwbDpdTrimite->isVisible());
        QCOMPARE(m_result, -1);
    }
};

QTEST_MAIN(DpdFormTest)
#include "tst_wawbdpdtrimite.moc"
