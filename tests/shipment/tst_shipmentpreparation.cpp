/*
 * Tests the shipment-preparation free functions against a fixture database: seeding partners, a
 * work point, documents and a wrapped address view, then checking recipient prefill, remarks,
 * pickup points, locality filters and the cash-on-delivery box. initTestCase builds one hidden
 * parent widget holding seven recipient QLineEdits and two queries, m_docs and m_partener, defined
 * once and rerun by each test. prepare runs the steps in their required order: the documents
 * query, then the recipient query on its current row, then the prefill of the edits. The tests
 * share the database, so inserts and updates made by one (for instance Beta SA's delivery mode)
 * stay visible to those after it.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "login/u_dmCon.h"
#include "platform/core/AppError.h"
#include "platform/db/PgQuery.h"
#include "platform/db/PgSQL.h"
#include "platform/ui/NumberBox.h"
#include "shipment/ShipmentPreparation.h"
#include "tests/awbdb/AwbDbFixture.h"
#include "tests/support/TestFixture.h"

// The preparation the four shipment forms share, against the real company and nomenclature
// databases: the documents of a hand-over in the caller's order, the recipient prefill, the
// remarks, the locality filters, the pickup points and the cash-on-delivery box.
class ShipmentPreparationTest : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and released in cleanupTestCase.
    TestFixture<AwbDbFixture> m_db;
    QWidget *m_window = nullptr;
    // Filled positionally in initTestCase; its eighth member is left null there and set only in
    // the FanCourier test.
    RecipientEdits m_edits;
    PgQuery *m_docs = nullptr;
    PgQuery *m_partener = nullptr;

    static QLineEdit *edit(QWidget *parent, const char *name)
    {
        // Parented to m_window, so deleting the window frees every edit.
        auto *e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    }

    // The seven recipient edits, and the fax of the FanCourier form, in one text.
    QString recipient() const
    {
        QStringList texts;
        for (QLineEdit *e : {m_edits.EditNumeDestinatar, m_edits.EditJudet, m_edits.EditLocalitate, m_edits.EditAdresa,
                             m_edits.EditPersContactDestinatar, m_edits.EditTelefonDestinatar, m_edits.EditEmail})
            texts << e->text();
        // Order is name|county|locality|address|contact|phone|email; seven empty edits give "
        // ||||||" only when the name holds a single blank.
        return texts.join(QLatin1Char('|'));
    }

    void prepare(const QList<DocKey> &keys)
    {
        // keyArray turns the keys into the text runDocuments takes; "[]" is passed directly
        // further down for no documents.
        runDocuments(*m_docs, AwbDbFixture::keyArray(keys));
        // Must follow runDocuments: the recipient is read for the documents query's current row,
        // the hand-over's first document right after it runs.
        runRecipientOfCurrentDocument(*m_partener, *m_docs);
        prefillRecipient(*m_partener, m_edits);
    }

    static QStringList visible(PgQuery &list, const char *column)
    {
        QStringList values;
        // Leaves the cursor past the last row; callers reposition with first() before reading a
        // field.
        for (list.first(); !list.eof(); list.next())
            values << list.field(QString::fromLatin1(column)).asString();
        return values;
    }

private slots:
    void initTestCase()
    {
        m_db.create();
        m_db->reset();
        m_db->sql(QStringLiteral(
            "INSERT INTO partener (partener, judet, localitate, strada, nr_strada, adresa, telefon, email_adr) VALUES "
            "('Alfa SRL', 'Cluj', 'Cluj-Napoca', 'Str. Horea', '12', 'ap. 3', '0264 111', 'office@alfa.ro'), "
            "('Beta SA', 'Brasov', 'Brasov', 'Str. Lunga', '1', NULL, '0268 222', NULL);"
            "INSERT INTO partener_punct_lucru (partener, partener_punct_lucru, judet, localitate, strada, nr_strada, adresa, "
            "telefon, email_adr) VALUES ('Alfa SRL', 'Magazin 2', 'Alba', 'Turda', 'Str. Mica', '5', 'bl. A', '0264 333', "
            "'m2@alfa.ro');"));
        // A view that answers "Livrare" for one document, to show that the kind is compared exactly.
        m_db->sql(QStringLiteral(
            "ALTER VIEW view_doc_adr_livrare RENAME TO view_doc_adr_livrare_0;"
            "CREATE VIEW view_doc_adr_livrare AS SELECT (jsonb_populate_record(NULL::view_doc_adr_livrare_0, to_jsonb(v) || "
            "CASE WHEN v.nr_doc = 'MAJ' THEN '{\"adresa_dedusa\":\"Livrare\"}'::jsonb ELSE '{}'::jsonb END)).* "
            "FROM view_doc_adr_livrare_0 v;"
            "ALTER VIEW view_doc_adr_livrare OWNER TO zub;"));
        // Every seeded document shares this date and type AVZ_C and differs only by number, which
        // the prefill rows pick.
        const QDate day(2026, 12, 1);
        m_db->addDoc({day, QStringLiteral("AVZ_C"), QStringLiteral("LIV")}, QStringLiteral("partener, partener_punct_lucru"),
                     QStringLiteral("'Alfa SRL', 'Magazin 2'"));
        // nr_strada is NULL here, which the LIV row expects as an empty piece between street and
        // "et. 2".
        m_db->sql(QStringLiteral(
            "INSERT INTO doc_adr_livrare (data_doc, tip_doc, nr_doc, judet, localitate, strada, nr_strada, adresa, "
            "persoana_contact, persoana_contact_telefon) VALUES ('2026-12-01', 'AVZ_C', 'LIV', 'Iasi', 'Pascani', "
            "'Str. Garii', NULL, 'et. 2', 'Ion Pop', '0740 555');"));
        m_db->addDoc({day, QStringLiteral("AVZ_C"), QStringLiteral("PL")}, QStringLiteral("partener, partener_punct_lucru"),
                     QStringLiteral("'Alfa SRL', 'Magazin 2'"));
        m_db->addDoc({day, QStringLiteral("AVZ_C"), QStringLiteral("SED")}, QStringLiteral("partener"),
                     QStringLiteral("'Beta SA'"));
        m_db->addDoc({day, QStringLiteral("AVZ_C"), QStringLiteral("NUL")}, QStringLiteral("partener"),
                     QStringLiteral("'Fara Nomenclator'"));
        m_db->addDoc({day, QStringLiteral("AVZ_C"), QStringLiteral("MAJ")}, QStringLiteral("partener"),
                     QStringLiteral("'Beta SA'"));

        m_window = new QWidget;
        // Positional order follows the RecipientEdits members, not the display order used by
        // recipient().
        m_edits = {edit(m_window, "EditNumeDestinatar"), edit(m_window, "EditPersContactDestinatar"),
                   edit(m_window, "EditTelefonDestinatar"), edit(m_window, "EditEmail"), edit(m_window, "EditJudet"),
                   edit(m_window, "EditLocalitate"), edit(m_window, "EditAdresa"), nullptr};
        m_docs = new PgQuery(m_window);
        // Defined once; prepare reruns both queries for each case.
        defineDocumentsQuery(*m_docs);
        m_partener = new PgQuery(m_window);
        defineRecipientQuery(*m_partener);
    }
    void cleanupTestCase()
    {
        delete m_window;
        m_db.release();
    }

    void prefill_data()
    {
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("recipient");

        // name | county | locality | address | contact | phone | e-mail
        QTest::newRow("livrare: the document's address, NULL parts empty")
            << "LIV" << "Alfa SRL Magazin 2|Iasi|Pascani|Str. Garii  et. 2|Ion Pop|0740 555|";
        QTest::newRow("partenerPL: the work point")
            << "PL" << "Alfa SRL Magazin 2|Alba|Turda|Str. Mica 5 bl. A||0264 333|m2@alfa.ro";
        // SED: Beta SA has no work point, so the name ends in a blank, and its NULL adresa leaves
        // a trailing blank after "1".
        QTest::newRow("partener: head office, name ends in a blank")
            << "SED" << "Beta SA |Brasov|Brasov|Str. Lunga 1 ||0268 222|";
        // 'Fara Nomenclator' is absent from partener; its NULL kind clears every field but the
        // name.
        QTest::newRow("NULL kind empties the address") << "NUL" << "Fara Nomenclator ||||||";
        // MAJ's kind comes from the replaced view as "Livrare"; it does not match exactly, so the
        // address fields are emptied.
        QTest::newRow("Livrare in another case empties the address") << "MAJ" << "Beta SA ||||||";
        // With no document found even the name is just the separating blank.
        QTest::newRow("document the view does not find") << "NICIUNUL" << " ||||||";
    }
    void prefill()
    {
        QFETCH(QString, nr);
        QFETCH(QString, recipient);
        // Every edit holds something beforehand: the prefill writes each one.
        for (QLineEdit *e : {m_edits.EditNumeDestinatar, m_edits.EditJudet, m_edits.EditLocalitate, m_edits.EditAdresa,
                             m_edits.EditPersContactDestinatar, m_edits.EditTelefonDestinatar, m_edits.EditEmail})
            e->setText(QStringLiteral("vechi"));
        prepare({{QDate(2026, 12, 1), QStringLiteral("AVZ_C"), nr}});
        QCOMPARE(this->recipient(), recipient);
    }

    void fanCourierVariantEmptiesFaxAndReadsDeliveryMode()
    {
        PgQuery fan;
        // true selects the FanCourier variant, which also clears the fax and returns
        // mod_livrare_marfa_default and da_nu_persoana_juridica.
        defineRecipientQuery(fan, true);
        QLineEdit fax;
        fax.setText(QStringLiteral("0264 999"));
        // A copy: the other edit pointers are the same objects, so the phone is read back through
        // m_edits.
        RecipientEdits edits = m_edits;
        edits.EditFax = &fax;
        // This update stays in the database for the tests after this one.
        m_db->sql(QStringLiteral("UPDATE partener SET mod_livrare_marfa_default = 'Curier' WHERE partener = 'Beta SA'"));
        // Runs from a document key directly instead of from the documents query.
        runRecipient(fan, QDate(2026, 12, 1), QStringLiteral("AVZ_C"), QStringLiteral("SED"));
        prefillRecipient(fan, edits);
        QCOMPARE(fax.text(), QString());
        QCOMPARE(m_edits.EditTelefonDestinatar->text(), QStringLiteral("0268 222"));
        QCOMPARE(fan.field(QStringLiteral("mod_livrare_marfa_default")).asString(), QStringLiteral("Curier"));
        QCOMPARE(fan.field(QStringLiteral("da_nu_persoana_juridica")).asBoolean(), true);
    }

    // The documents come back in the hand-over's order, not the table's, so the first one is
    // the caller's first (recipient, remarks).
    void remarksInHandOverOrder()
    {
        // Dates give table order B2, C3, A1, while the keys below ask for C3, B2, A1.
        m_db->addDoc({QDate(2026, 11, 3), QStringLiteral("AVZ_C"), QStringLiteral("A1")},
                     QStringLiteral("partener, tip_doc_baza, data_doc_baza, nr_doc_baza"),
                     QStringLiteral("'Beta SA', 'Cmd_C', '2026-10-01', 'CMD7'"));
        m_db->addDoc({QDate(2026, 11, 1), QStringLiteral("FactCI"), QStringLiteral("B2")},
                     QStringLiteral("partener, partener_punct_lucru, tip_doc_baza, nr_doc_baza"),
                     QStringLiteral("'Alfa SRL', 'Magazin 2', 'AVZ_C', 'X9'"));
        m_db->addDoc({QDate(2026, 11, 2), QStringLiteral("AVZ_C"), QStringLiteral("C3")}, QStringLiteral("partener"),
                     QStringLiteral("'Beta SA'"));
        const QList<DocKey> keys{{QDate(2026, 11, 2), QStringLiteral("AVZ_C"), QStringLiteral("C3")},
                                 {QDate(2026, 11, 1), QStringLiteral("FactCI"), QStringLiteral("B2")},
                                 {QDate(2026, 11, 3), QStringLiteral("AVZ_C"), QStringLiteral("A1")}};
        prepare(keys);
        // "Beta SA " is C3's partner, showing the recipient came from the first key, not the
        // earliest date.
        QCOMPARE(m_edits.EditNumeDestinatar->text(), QStringLiteral("Beta SA "));
        QCOMPARE(m_docs->recordCount(), 3);

        int count = -1;
        // Entries are joined by ", " in hand-over order; only A1, whose base is order CMD7,
        // carries a number after "/nr.Cmd_C ".
        QCOMPARE(documentRemarks(*m_docs, QString(), count),
                 QStringLiteral("AVZ_C nr.C3 din 02.11.2026 /nr.Cmd_C , FactCI nr.B2 din 01.11.2026 /nr.Cmd_C , "
                                "AVZ_C nr.A1 din 03.11.2026 /nr.Cmd_C CMD7"));
        QCOMPARE(count, 3);
        // The walk ends on the last document (the SameDay form reads its type there).
        QCOMPARE(m_docs->field(QStringLiteral("nr_doc")).asString(), QStringLiteral("A1"));
        // The extra text follows each entry's order part with no separator, e.g. "CMD7B7, C12" for
        // A1.
        QCOMPARE(documentRemarks(*m_docs, QStringLiteral("B7, C12"), count),
                 QStringLiteral("AVZ_C nr.C3 din 02.11.2026 /nr.Cmd_C B7, C12, FactCI nr.B2 din 01.11.2026 /nr.Cmd_C B7, C12, "
                                "AVZ_C nr.A1 din 03.11.2026 /nr.Cmd_C CMD7B7, C12"));
        // The cursor is on A1, the only row with a Cmd_C base; the first row, C3, has none.
        QCOMPARE(m_docs->field(QStringLiteral("tip_cmdc")).asString(), QStringLiteral("Cmd_C"));
        m_docs->first();
        QCOMPARE(m_docs->field(QStringLiteral("tip_cmdc")).asString(), QString());
        m_docs->next();
        // The second row is B2, the one with a work point.
        QCOMPARE(m_docs->field(QStringLiteral("partener_punct_lucru")).asString(), QStringLiteral("Magazin 2"));

        // Built for a single key with its own text; note "/ nr." here against "/nr." in
        // documentRemarks.
        QCOMPARE(fanCourierRemarks(QDate(2026, 11, 1), QStringLiteral("FactCI"), QStringLiteral("B2"), QStringLiteral("X9, C4")),
                 QStringLiteral("FactCI nr.B2 din 01.11.2026 / nr.Cmd_C X9, C4"));
    }

    void emptyHandOver()
    {
        // An empty hand-over gives no rows, a name of one blank and empty remarks with count 0.
        prepare({});
        QCOMPARE(m_docs->recordCount(), 0);
        QCOMPARE(recipient(), QStringLiteral(" ||||||"));
        int count = -1;
        QCOMPARE(documentRemarks(*m_docs, QString(), count), QString());
        QCOMPARE(count, 0);
        bool refused = false;
        try {
            // requireDocuments throws AppError on an empty list; the flag records that it did.
            requireDocuments(*m_docs);
        } catch (const AppError &) {
            refused = true;
        }
        QVERIFY(refused);
    }

    // SameDay and NemoExpres: the accounts of the source warehouse's work point come first.
    void pickupPoints()
    {
        // Accounts tied to work point 'Depozit', which the expected lists put ahead of the
        // fixture's Cluj accounts.
        m_db->sql(QStringLiteral(
            "INSERT INTO firma_servicii_web (firma, client_id, client_den, user_name, eu_punct_lucru, nume_eu) VALUES "
            "('SameDay', 'SMD-2', 'A Turda', 'u2', 'Depozit', 'Turda'), ('NemoExpres', '3108', 'B Turda', 'u3', 'Depozit', 'T')"));
        m_db->addDoc({QDate(2026, 11, 5), QStringLiteral("AVZ_C"), QStringLiteral("M2")}, QStringLiteral("magazie_sursa"),
                     QStringLiteral("'M02'"));
        runDocuments(*m_docs, AwbDbFixture::keyArray({{QDate(2026, 11, 5), QStringLiteral("AVZ_C"), QStringLiteral("M2")}}));
        PgQuery sameDay, nemo;
        definePickupPoints(sameDay, QStringLiteral("SameDay"));
        definePickupPoints(nemo, QStringLiteral("NemoExpres"));
        runPickupPoints(sameDay, *m_docs);
        runPickupPoints(nemo, *m_docs);
        QCOMPARE(visible(sameDay, "client_den"), (QStringList{QStringLiteral("A Turda"), QStringLiteral("Cluj Sediu")}));
        QCOMPARE(visible(nemo, "client_den"), (QStringList{QStringLiteral("B Turda"), QStringLiteral("Cluj")}));
        nemo.first();
        QCOMPARE(nemo.field(QStringLiteral("nume_eu")).asString(), QStringLiteral("T"));
        // The first NemoExpres row is flagged implicit.
        QVERIFY(nemo.field(QStringLiteral("implicit")).asBoolean());

        // A document that does not exist gives an empty list.
        runDocuments(*m_docs, QStringLiteral("[]"));
        runPickupPoints(sameDay, *m_docs);
        QCOMPARE(sameDay.recordCount(), 0);

        // FanCourier: the proposed account is the source warehouse's, else the first row stays.
        m_db->sql(QStringLiteral("INSERT INTO firma_servicii_web (firma, client_id, client_den, user_name, eu_punct_lucru) "
                                 "VALUES ('Fan Courier', '7032159', 'A Turda', 'u4', 'Depozit')"));
        PgQuery fan, implicit;
        defineFanCourierAccounts(fan, implicit);
        // The proposed FanCourier account for M2 is A Turda; the helper query is left closed
        // afterwards.
        const QString proposed = fanCourierImplicitAccount(implicit, QDate(2026, 11, 5), QStringLiteral("AVZ_C"), QStringLiteral("M2"));
        QCOMPARE(proposed, QStringLiteral("A Turda"));
        QVERIFY(!implicit.isActive());
        // Positions on the named account; the name must match exactly, so "cluj sediu" leaves the
        // cursor on the first row, A Turda.
        runFanCourierAccounts(fan, QStringLiteral("Cluj Sediu"));
        QCOMPARE(fan.field(QStringLiteral("client_den")).asString(), QStringLiteral("Cluj Sediu"));
        runFanCourierAccounts(fan, QStringLiteral("cluj sediu"));
        QCOMPARE(fan.field(QStringLiteral("client_den")).asString(), QStringLiteral("A Turda"));
        // A document that does not exist proposes no account: an empty string.
        QCOMPARE(fanCourierImplicitAccount(implicit, QDate(2026, 1, 1), QStringLiteral("AVZ_C"), QStringLiteral("NU")), QString());
    }

    // Two filter edits share the list's one filter; Select copies the current row.
    void twoFiltersOneList()
    {
        // The SameDay localities live in the nomenclature database, so the insert goes through
        // conZubGen.
        PgSQL insert;
        insert.setConnection(&dmCon->conZubGen);
        insert.setSql(QStringLiteral(
            "INSERT INTO localitate_smd (localitate, cod_judet, localitate_sup, id_localitate, judet, id_judet) VALUES "
            "('Buzau', 'BZ', NULL, '1', 'Buzau', '10'), ('Bucium', 'AB', 'Sard', '2', 'Alba', '1'), "
            "('Bucium', 'AB', 'Ighiu', '3', 'Alba', '1'), ('Cluj-Napoca', 'CJ', NULL, '4', 'Cluj', '12'), "
            "('Campia', 'CJ', NULL, '5', 'Cluj', '12')"));
        insert.execute();

        PgQuery list;
        defineLocalityList(list, LocalityList::SameDay);
        // The record filter is installed before opening, so the first open already runs through
        // it.
        list.setOnFilterRecord(localityFilterRecord);
        list.openOrRefresh();
        QCOMPARE(list.recordCount(), 5);

        // "bU" keeps Bucium and Buzau regardless of case; localitate_calc adds localitate_sup in
        // parentheses, and Buzau, with none, stays bare.
        filterLocalities(list, QStringLiteral("localitate"), QStringLiteral("bU"));
        QCOMPARE(visible(list, "localitate_calc"),
                 (QStringList{QStringLiteral("Bucium (Ighiu)"), QStringLiteral("Bucium (Sard)"), QStringLiteral("Buzau")}));
        // The county filter replaces the locality filter.
        filterLocalities(list, QStringLiteral("judet"), QStringLiteral("c"));
        QCOMPARE(visible(list, "localitate"), (QStringList{QStringLiteral("Campia"), QStringLiteral("Cluj-Napoca")}));

        QLineEdit locality, county;
        list.first();
        // Copies the current row's locality and county into the two edits: Campia/Cluj.
        selectLocality(list, LocalityList::SameDay, &locality, &county);
        QCOMPARE(locality.text() + QLatin1Char('/') + county.text(), QStringLiteral("Campia/Cluj"));

        // Emptying either edit shows the whole list.
        filterLocalities(list, QStringLiteral("judet"), QString());
        QCOMPARE(list.recordCount(), 5);
        // A pattern containing a quote simply matches nothing.
        filterLocalities(list, QStringLiteral("localitate"), QStringLiteral("zz'"));
        QCOMPARE(list.recordCount(), 0);
        // On an empty list the selection clears both edits, giving "/".
        selectLocality(list, LocalityList::SameDay, &locality, &county);
        QCOMPARE(locality.text() + QLatin1Char('/') + county.text(), QStringLiteral("/"));
    }

    void cashOnDeliveryBox()
    {
        QCheckBox box;
        NumberBox amount;
        // Decimal mode, range up to 9999999999.
        amount.setDecimal(true);
        amount.setRange(0, 9999999999);
        box.setChecked(true);
        // Checked: the amount becomes the total with two decimals and a comma, "1234,50".
        cashOnDeliveryChanged(&box, &amount, 1234.5);
        QCOMPARE(amount.text(), QStringLiteral("1234,50"));
        // A hand-typed amount is overwritten: unchecking sets "0,00" and rechecking restores the
        // total.
        amount.setText(QStringLiteral("99"));
        box.setChecked(false);
        cashOnDeliveryChanged(&box, &amount, 1234.5);
        QCOMPARE(amount.text(), QStringLiteral("0,00"));
        box.setChecked(true);
        cashOnDeliveryChanged(&box, &amount, 1234.5);
        QCOMPARE(amount.text(), QStringLiteral("1234,50"));

        QLineEdit plain;  // the FanCourier form's amount is a plain edit
        // The plain edit shows 0.1 + 0.2 as "0,3", without the binary residue and without fixed
        // decimals; unchecking empties it instead of writing zero.
        cashOnDeliveryChanged(&box, &plain, 0.1 + 0.2);
        QCOMPARE(plain.text(), QStringLiteral("0,3"));
        box.setChecked(false);
        cashOnDeliveryChanged(&box, &plain, 0.3);
        QCOMPARE(plain.text(), QString());
    }
};

// Builds the application object and runs the test functions in declaration order, which the shared
// database state depends on.
QTEST_MAIN(ShipmentPreparationTest)
#include "tst_shipmentpreparation.moc"
