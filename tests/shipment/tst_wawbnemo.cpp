/*
 * Exercises a courier AWB form (TwAwbNemoTrimite) through its widgets using SmdNemoFixture. The
 * fixture supplies the database, scripted dialogs and two fake courier services, nemo and nemo2,
 * that record requests. One form instance is created for the whole run, and Controls looks up its
 * named widgets once. handOver fills the form's param fields and shows it, and sentField reads one
 * field of the first create_awb request that the first fake recorded. init resets the fixture
 * before each test and cleanup closes the form. The form keeps its own entries between showings,
 * and stateAcrossShowings checks exactly that.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "app/ApplicationInstances.h"
#include "platform/ui/NumberBox.h"
#include "shipment/u_wAwbNemoTrimite.h"
#include "tests/shipment/SmdNemoFixture.h"
#include "tests/support/FindControl.h"

namespace
{
    // The form's controls, found by name.
    struct Controls
    {
        // Each pointer is looked up by object name with findControl. The struct is built once
        // after the form exists and is dropped in cleanupTestCase before the fixture destroys the
        // form, so the pointers never outlive it.
        explicit Controls(const QWidget *w)
            : EditNumeDestinatar(findControl<QLineEdit>(w, "EditNumeDestinatar"))
            , EditPersContactDestinatar(findControl<QLineEdit>(w, "EditPersContactDestinatar"))
            , EditTelefonDestinatar(findControl<QLineEdit>(w, "EditTelefonDestinatar"))
            , EditEmail(findControl<QLineEdit>(w, "EditEmail"))
            , EditJudet(findControl<QLineEdit>(w, "EditJudet"))
            , EditLocalitate(findControl<QLineEdit>(w, "EditLocalitate"))
            , EditStrada(findControl<QLineEdit>(w, "EditStrada"))
            , EditNumar(findControl<QLineEdit>(w, "EditNumar"))
            , EditAdresa(findControl<QLineEdit>(w, "EditAdresa"))
            , ComboEditTipPachet(findControl<QComboBox>(w, "ComboEditTipPachet"))
            , NumberBoxNrColete(findControl<NumberBox>(w, "NumberBoxNrColete"))
            , NumberBoxGrTotala(findControl<NumberBox>(w, "NumberBoxGrTotala"))
            , ComboEditPlataExpeditie(findControl<QComboBox>(w, "ComboEditPlataExpeditie"))
            , NumberBoxRamburs(findControl<NumberBox>(w, "NumberBoxRamburs"))
            , CheckBoxRamburs(findControl<QCheckBox>(w, "CheckBoxRamburs"))
            , ComboEditTipRamburs(findControl<QComboBox>(w, "ComboEditTipRamburs"))
            , NumberBoxValAsigurata(findControl<NumberBox>(w, "NumberBoxValAsigurata"))
            , EditContinut(findControl<QLineEdit>(w, "EditContinut"))
            , EditObservatii(findControl<QLineEdit>(w, "EditObservatii"))
            , Grid1(findControl<QTableView>(w, "Grid1"))
            , Grid2(findControl<QTableView>(w, "Grid2"))
            , Grid3(findControl<QTableView>(w, "Grid3"))
            , EditFilterLocalit(findControl<QLineEdit>(w, "EditFilterLocalit"))
            , EditFilterJud(findControl<QLineEdit>(w, "EditFilterJud"))
            , ButtonLocalitSelect(findControl<QPushButton>(w, "ButtonLocalitSelect"))
            , ButtonScrieAwb(findControl<QPushButton>(w, "ButtonScrieAwb"))
        {
        }
        QLineEdit *EditNumeDestinatar, *EditPersContactDestinatar, *EditTelefonDestinatar, *EditEmail, *EditJudet,
            *EditLocalitate, *EditStrada, *EditNumar, *EditAdresa;
        QComboBox *ComboEditTipPachet;
        NumberBox *NumberBoxNrColete, *NumberBoxGrTotala;
        QComboBox *ComboEditPlataExpeditie;
        NumberBox *NumberBoxRamburs;
        QCheckBox *CheckBoxRamburs;
        QComboBox *ComboEditTipRamburs;
        NumberBox *NumberBoxValAsigurata;
        QLineEdit *EditContinut, *EditObservatii;
        QTableView *Grid1, *Grid2, *Grid3;
        QLineEdit *EditFilterLocalit, *EditFilterJud;
        QPushButton *ButtonLocalitSelect, *ButtonScrieAwb;
    };
}

// The NemoExpres form driven through its widgets: what it shows, what it checks, the raw
// "create_awb" request the fake of the chosen account receives, and what it records.
class NemoFormTest : public QObject
{
    Q_OBJECT

private:
    // f owns the application instances, and w is only a non-owning pointer to the form it creates.
    std::unique_ptr<SmdNemoFixture> f;
    TwAwbNemoTrimite *w = nullptr;
    std::unique_ptr<Controls> ui;

    // Sets the hand-over params and then shows the form through the fixture. The default weight of
    // 3 and COD of 250.5 are what codOfTheFirstDocument expects back as "250,50".
    void handOver(const QList<DocKey> &docs, double weight = 3, double cod = 250.5)
    {
        w->paramDocumente = AwbDbFixture::keyArray(docs);
        w->paramGreutateTotala = weight;
        w->paramRamburs = cod;
        w->paramDenScurtaAgg = QStringLiteral("Stocabil, Produs finit");
        f->show(w);
    }
    // Only the first account's fake is read here, so tests that pick the second account read nemo2
    // directly.
    QList<RecordedRequest> creations() const { return SmdNemoFixture::requestsTo(*f->nemo, "/create_awb"); }
    // Returns the text after the first "name=" prefix in the first create_awb request. The '=' in
    // the prefix keeps one field name from matching a longer one. With no request at all, or no
    // such part, it returns "<absent>", so a missing field shows up plainly in the failed compare.
    QString sentField(const QString &name) const
    {
        for (const QString &part : SmdNemoFixture::parts(creations().value(0)))
            if (part.startsWith(name + QLatin1Char('=')))
                return part.mid(name.size() + 1);
        return QStringLiteral("<absent>");
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<SmdNemoFixture>();
        // The single instance created here is reused by every test, so state left on it carries
        // from test to test unless the test resets it.
        w = ApplicationInstances::create(wAwbNemoTrimite);
        ui = std::make_unique<Controls>(w);
    }
    void cleanupTestCase()
    {
        ui.reset();
        f.reset();  // destroys the instances
    }
    // Clears the fakes' recordings and scripted replies, the collected dialogs and the database
    // data before each test.
    void init() { f->reset(); }
    // Closes the form only if a test left it open, such as after a failed check.
    void cleanup() { SmdNemoFixture::closeIfOpen(w); }

    void everyControlByNameAndClass()
    {
        const QList<QPair<const char *, const char *>> controls{
            {"EditNumeDestinatar", "QLineEdit"}, {"EditPersContactDestinatar", "QLineEdit"},
            {"EditTelefonDestinatar", "QLineEdit"}, {"EditEmail", "QLineEdit"}, {"EditJudet", "QLineEdit"},
            {"EditLocalitate", "QLineEdit"}, {"EditStrada", "QLineEdit"}, {"EditNumar", "QLineEdit"},
            {"EditAdresa", "QLineEdit"}, {"ComboEditTipPachet", "QComboBox"}, {"NumberBoxNrColete", "NumberBox"},
            {"NumberBoxGrTotala", "NumberBox"}, {"ComboEditPlataExpeditie", "QComboBox"},
            {"NumberBoxRamburs", "NumberBox"}, {"CheckBoxRamburs", "QCheckBox"}, {"ComboEditTipRamburs", "QComboBox"},
            {"NumberBoxValAsigurata", "NumberBox"}, {"EditContinut", "QLineEdit"}, {"EditObservatii", "QLineEdit"},
            {"Grid1", "QTableView"}, {"Grid2", "QTableView"}, {"Grid3", "QTableView"},
            {"EditFilterLocalit", "QLineEdit"}, {"EditFilterJud", "QLineEdit"},
            {"ButtonLocalitSelect", "QPushButton"}, {"ButtonScrieAwb", "QPushButton"}};
        verifyControls(w, controls);
        // After a failed name or class check, some ui pointers may be null, so the test stops
        // before dereferencing them.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ui->EditJudet->isReadOnly());
        QVERIFY(ui->EditLocalitate->isReadOnly());
        // ButtonScrieAwb carries modal result 1, which is the value f->result() reports after a
        // successful send.
        QCOMPARE(w->buttonModalResult(ui->ButtonScrieAwb), 1);
        QCOMPARE(w->windowTitle(), QStringLiteral("wAwbNemoTrimite"));
        const QList<QPair<QComboBox *, QStringList>> combos{
            {ui->ComboEditTipPachet, {"Colet", "Plic", "Palet"}},
            {ui->ComboEditPlataExpeditie, {"client", "expeditor", "destinatar"}},
            {ui->ComboEditTipRamburs, {"Cash", "Cont", "Instrumente_plata"}}};
        for (const auto &[combo, items] : combos)
            verifyEditableChoice(combo, items);
        // The defaults are one parcel and an insured value shown with a comma decimal separator.
        QCOMPARE(ui->NumberBoxNrColete->text(), QStringLiteral("1"));
        QCOMPARE(ui->NumberBoxValAsigurata->text(), QStringLiteral("0,00"));
    }

    // Each row types text into one box and expects the text shown afterwards. Packages clamp to
    // 1..100. Weight is whole, so "2,5" shows "2" and "100,4" clamps to "100", and an emptied
    // weight shows "0". Money boxes keep two decimals, cap at 9999999999,00 and floor at 0,00.
    void numberBoxKindAndRange_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("packages below 1") << "NumberBoxNrColete" << "0" << "1";
        QTest::newRow("packages above 100") << "NumberBoxNrColete" << "101" << "100";
        QTest::newRow("weight whole") << "NumberBoxGrTotala" << "2,5" << "2";
        QTest::newRow("weight above 100") << "NumberBoxGrTotala" << "100,4" << "100";
        QTest::newRow("weight emptied") << "NumberBoxGrTotala" << "" << "0";
        QTest::newRow("COD above maximum") << "NumberBoxRamburs" << "10000000000" << "9999999999,00";
        QTest::newRow("COD two decimals") << "NumberBoxRamburs" << "1,5" << "1,50";
        QTest::newRow("insured above maximum") << "NumberBoxValAsigurata" << "12345678901" << "9999999999,00";
        QTest::newRow("insured negative") << "NumberBoxValAsigurata" << "-1" << "0,00";
    }
    void numberBoxKindAndRange()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // The box is found by the name in the data row, so one body covers all four boxes.
        verifyTypedNumber(w->findChild<NumberBox *>(box), typed, shown);
    }

    // Grid1 lists the courier accounts; it is empty once the account rows are deleted in
    // noAccountFailsInTheHttpLayer. Picking its second row sends through the second fake with that
    // account's key.
    void secondAccountRequestAsSent()
    {
        const DocKey a = f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"));
        const DocKey b = f->addDoc(QStringLiteral("AVZ_C"), QStringLiteral("A2"));
        handOver({a, b}, 12.5, 123.456);
        QCOMPARE(ui->Grid1->model()->rowCount(), 2);
        QCOMPARE(ui->Grid1->model()->index(0, 0).data().toString(), QStringLiteral("Cluj"));
        ui->Grid1->setCurrentIndex(ui->Grid1->model()->index(1, 0));
        ui->ButtonScrieAwb->click();
        QCOMPARE(f->dialogs.errors.join(u'\n'), QString());
        // The success message carries the AWB number that the second fake returns.
        QCOMPARE(f->dialogs.messages, QStringList{QStringLiteral("S-a generat awb-ul nr. 5001234567")});
        QCOMPARE(f->result(), 1);
        // A successful send closes the form.
        QVERIFY(!w->isVisible());

        // The chosen account's service and key; the first account's service saw nothing.
        QCOMPARE(f->nemo->requestCount(), 0);
        const QList<RecordedRequest> sent = SmdNemoFixture::requestsTo(*f->nemo2, "/create_awb");
        QCOMPARE(sent.size(), 1);
        const RecordedRequest &request = sent.first();
        qInfo().noquote() << "NemoExpres creation request as recorded:\n" + QString::fromUtf8(request.dump());
        QCOMPARE(request.method, QByteArray("POST"));
        // The body is multipart form data, and each part is checked to carry exactly one header
        // line.
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        for (const RecordedPart &part : request.parts())
            QCOMPARE(part.headerLines.size(), 1);
        // The parts are compared in order. ramburs 123.456 is sent rounded as "123,46". weight
        // 12.5 becomes "12", because the box is whole. comments joins each document's type,
        // number, date and order with ", ". to_name keeps the partner's trailing space.
        QCOMPARE(SmdNemoFixture::parts(request),
                 (QStringList{"api_key=nemo.key2", "type=Colet", "service_type=standard", "payer=client",
                              "ramburs=123,46", "ramburs_type=Cash", "cnt=1", "weight=12", "insurance=0,00",
                              "content=Stocabil, Produs finit",
                              "comments=FactCI nr.F1 din 10.12.2026 /nr.Cmd_C CMDF1, AVZ_C nr.A2 din 10.12.2026 /nr.Cmd_C CMDA2",
                              "use_default_from_address=True", "to_name=Alfa SRL ", "to_contact=",
                              "to_phone=0740111222", "to_country=Romania", "to_county=Cluj", "to_city=Cluj-Napoca",
                              "to_str=", "to_nr=", "to_address=Str. Lunga 5 bl. A"}));
        // There is one register row per document, both with the same AWB. The last column reads
        // Turda here, where the second account is used, and Cluj in replies, where the first
        // account is used.
        QCOMPARE(f->registerRows(), (QStringList{"5001234567|AVZ_C A2|standard|Turda", "5001234567|FactCI F1|standard|Turda"}));
    }

    // The weight box rounds half values to the even whole number and clamps to 0..100. So 12.5
    // gives 12, 13.5 gives 14, 0.3 gives 0 and 150 gives 100.
    void weightBoxIsWhole_data()
    {
        QTest::addColumn<double>("weight");
        QTest::addColumn<QString>("sent");
        QTest::newRow("12.5") << 12.5 << "12";
        QTest::newRow("13.5") << 13.5 << "14";
        QTest::newRow("0.3") << 0.3 << "0";
        QTest::newRow("150") << 150.0 << "100";
    }
    void weightBoxIsWhole()
    {
        QFETCH(double, weight);
        QFETCH(QString, sent);
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"))}, weight);
        QCOMPARE(ui->NumberBoxGrTotala->text(), sent);
        ui->ButtonScrieAwb->click();
        // The sent weight is the box's text, not the handed-over double.
        QCOMPARE(sentField(QStringLiteral("weight")), sent);
    }

    // Only the first document decides the COD. AVZ_C first gives 0,00. FactCI first keeps the
    // handed-over 250,50 even when an AVZ_C follows.
    void codOfTheFirstDocument_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("ramburs");
        QTest::newRow("AVZ_C first") << QStringList{"AVZ_C", "FactCI"} << "0,00";
        QTest::newRow("AVZ_C second") << QStringList{"FactCI", "AVZ_C"} << "250,50";
    }
    void codOfTheFirstDocument()
    {
        QFETCH(QStringList, types);
        QFETCH(QString, ramburs);
        QList<DocKey> docs;
        // Numbers are N0, N1 and so on, taken from the list size before each append.
        for (const QString &type : types)
            docs << f->addDoc(type, QStringLiteral("N%1").arg(docs.size()));
        handOver(docs);
        // The COD checkbox is checked exactly when the COD sent is nonzero.
        QCOMPARE(ui->CheckBoxRamburs->isChecked(), ramburs != QLatin1String("0,00"));
        ui->ButtonScrieAwb->click();
        QCOMPARE(sentField(QStringLiteral("ramburs")), ramburs);
    }

    // Each row leaves one required field empty and expects its message as the only error.
    void checks_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << "EditNumeDestinatar" << "Campul \"Nume\" este obligatoriu sa-l completati.";
        QTest::newRow("phone") << "EditTelefonDestinatar" << "Campul \"Telefon\" este obligatoriu sa-l completati.";
        QTest::newRow("county") << "EditJudet" << "Campul \"Judet\" este obligatoriu sa-l completati.";
        QTest::newRow("locality") << "EditLocalitate" << "Campul \"Localitate\" este obligatoriu sa-l completati.";
        QTest::newRow("address") << "EditAdresa" << "Completati adresa de livrare.";
    }
    void checks()
    {
        QFETCH(QString, control);
        QFETCH(QString, message);
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"))});
        typeInto(ui->EditStrada, QStringLiteral("Str. Noua"));
        // Select on an empty filtered list empties county and locality.
        if (control == QLatin1String("EditJudet") || control == QLatin1String("EditLocalitate")) {
            // "zzz" matches no locality, so the Select button clears both county and locality. For
            // the locality row the county is filled again, so only the locality is missing.
            ui->EditFilterLocalit->setText(QStringLiteral("zzz"));
            ui->ButtonLocalitSelect->click();
            if (control == QLatin1String("EditLocalitate"))
                ui->EditJudet->setText(QStringLiteral("Cluj"));
        } else {
            // Typing an empty string clears the control through the same input path a user takes.
            typeInto(w->findChild<QLineEdit *>(control), QString());
        }
        ui->ButtonScrieAwb->click();
        QCOMPARE(f->dialogs.errors.join(u'\n'), message);
        // A failed check sends nothing, keeps the form open with result -1, and leaves the other
        // typed entries in place.
        QCOMPARE(f->nemo->requestCount(), 0);
        QVERIFY(w->isVisible());
        QCOMPARE(f->result(), -1);
        QCOMPARE(ui->EditStrada->text(), QStringLiteral("Str. Noua"));
    }

    // Whitespace-only name and address count as filled: no check fails, and the values are sent
    // untrimmed.
    void blanksAreContent()
    {
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"))});
        typeInto(ui->EditNumeDestinatar, QStringLiteral(" "));
        typeInto(ui->EditAdresa, QStringLiteral("  "));
        ui->ButtonScrieAwb->click();
        QCOMPARE(f->dialogs.errors.join(u'\n'), QString());
        QCOMPARE(sentField(QStringLiteral("to_name")), QStringLiteral(" "));
        QCOMPARE(sentField(QStringLiteral("to_address")), QStringLiteral("  "));
    }

    // An outcome starting with '!' is the expected first error text without the '!'; any other
    // outcome is the AWB that should be recorded. The AWB number is accepted as a number or a
    // string. Status 201 counts as an error despite a valid body. A non-JSON body, a missing data
    // field, a null or empty number, and an array are all rejected, and the message quotes the raw
    // body.
    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");  // the AWB recorded, or the start of the error
        QTest::newRow("no as number") << 200 << QByteArray("{\"status\":\"done\",\"data\":{\"no\":123}}") << "123";
        QTest::newRow("no as string") << 200 << QByteArray("{\"status\":\"done\",\"data\":{\"no\":\"A-77\"}}") << "A-77";
        QTest::newRow("201") << 201 << QByteArray("{\"status\":\"done\",\"data\":{\"no\":\"9\"}}") << "!Error Message, StatusCode = 201";
        QTest::newRow("503") << 503 << QByteArray("busy") << "!HTTP/1.1 503 Service Unavailable";
        QTest::newRow("not JSON") << 200 << QByteArray("forbidden") << "!NemoExpres nu a trimis numarul AWB-ului. Raspunsul curierului: forbidden";
        QTest::newRow("no data") << 200 << QByteArray("{\"status\":\"failed\",\"message\":\"api_key\"}")
                                 << "!NemoExpres nu a trimis numarul AWB-ului. Raspunsul curierului: {\"status\":\"failed\",\"message\":\"api_key\"}";
        QTest::newRow("no is null") << 200 << QByteArray("{\"status\":\"done\",\"data\":{\"no\":null}}")
                                    << "!NemoExpres nu a trimis numarul AWB-ului. Raspunsul curierului: {\"status\":\"done\",\"data\":{\"no\":null}}";
        QTest::newRow("no is empty") << 200 << QByteArray("{\"status\":\"done\",\"data\":{\"no\":\"\"}}")
                                     << "!NemoExpres nu a trimis numarul AWB-ului. Raspunsul curierului: {\"status\":\"done\",\"data\":{\"no\":\"\"}}";
        QTest::newRow("an array") << 200 << QByteArray("[1]") << "!NemoExpres nu a trimis numarul AWB-ului. Raspunsul curierului: [1]";
    }
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        // The scripted reply goes on the first fake, which the form uses when the account
        // selection in Grid1 is left as it is.
        f->nemo->reply("POST", QStringLiteral("/create_awb"), {status, "application/json", body});
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1")), f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F2"))});
        ui->ButtonScrieAwb->click();
        if (outcome.startsWith(QLatin1Char('!'))) {
            // Only the first error is compared, trimmed, and on failure nothing is recorded and
            // the form stays open.
            QCOMPARE(f->dialogs.errors.value(0).trimmed(), outcome.mid(1));
            QCOMPARE(f->registerRows(), QStringList());
            QVERIFY(w->isVisible());
        } else {
            QCOMPARE(f->dialogs.errors.join(u'\n'), QString());
            QCOMPARE(f->dialogs.messages, QStringList{QStringLiteral("S-a generat awb-ul nr. ") + outcome});
            // Both documents are recorded under the one AWB.
            QCOMPARE(f->registerRows(), (QStringList{outcome + "|FactCI F1|standard|Cluj", outcome + "|FactCI F2|standard|Cluj"}));
            QCOMPARE(f->result(), 1);
        }
    }

    // With the account rows deleted, Grid1 is empty and the send still fails with exactly one
    // error. Its wording is not compared, only that it is not empty.
    void noAccountFailsInTheHttpLayer()
    {
        f->db.sql(QStringLiteral("DELETE FROM firma_servicii_web WHERE firma = 'NemoExpres'"));
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"))});
        QCOMPARE(ui->Grid1->model()->rowCount(), 0);
        ui->ButtonScrieAwb->click();
        QCOMPARE(f->dialogs.errors.size(), 1);
        QVERIFY(!f->dialogs.errors.first().isEmpty());
        QCOMPARE(f->registerRows(), QStringList());
        QVERIFY(w->isVisible());
    }

    void failedRecordingNamesTheAwb()
    {
        // The constraint refuses exactly the AWB the fake returns, so recording fails after the
        // courier has issued the number. It is dropped before any compare so that a failing check
        // cannot leave it in place for later tests.
        f->db.sql(QStringLiteral("ALTER TABLE awb ADD CONSTRAINT test_refuz CHECK (awb <> '5001234567')"));
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"))});
        ui->ButtonScrieAwb->click();
        f->db.sql(QStringLiteral("ALTER TABLE awb DROP CONSTRAINT test_refuz"));
        QCOMPARE(f->dialogs.errors.size(), 1);
        // The one error must contain the issued AWB number, and no success message may appear.
        QVERIFY2(f->dialogs.errors.first().contains(QLatin1String("5001234567")), qPrintable(f->dialogs.errors.first()));
        QCOMPARE(f->dialogs.messages, QStringList());
        QVERIFY(w->isVisible());
    }

    // With no documents, the name shows a single space and the COD box is checked. The other
    // required fields are filled so that the only error comes from the missing documents, and
    // neither fake receives a request.
    void noDocumentsNoAwb()
    {
        handOver({});
        QCOMPARE(ui->EditNumeDestinatar->text(), QStringLiteral(" "));
        QCOMPARE(ui->Grid1->model()->rowCount(), 0);
        QVERIFY(ui->CheckBoxRamburs->isChecked());
        for (QLineEdit *edit : {ui->EditTelefonDestinatar, ui->EditJudet, ui->EditLocalitate, ui->EditAdresa})
            edit->setText(QStringLiteral("x"));
        ui->ButtonScrieAwb->click();
        QCOMPARE(f->dialogs.errors.size(), 1);
        QCOMPARE(f->nemo->requestCount() + f->nemo2->requestCount(), 0);
        QVERIFY(w->isVisible());
    }

    // Values entered in one showing are sent from the next one. The filter "c" narrows Grid3 to
    // between 1 and 21 rows. After closing and handing over a new document, the filter text and
    // the filtered row count are unchanged.
    void stateAcrossShowings()
    {
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"))});
        typeInto(ui->EditStrada, QStringLiteral("Str. Noua"));
        typeInto(ui->EditNumar, QStringLiteral("12A"));
        ui->ComboEditTipPachet->setCurrentText(QStringLiteral("Palet"));
        ui->ComboEditPlataExpeditie->setCurrentText(QStringLiteral("destinatar"));
        ui->ComboEditTipRamburs->setCurrentText(QStringLiteral("Cont"));
        typeInto(ui->NumberBoxNrColete, QStringLiteral("3"));
        typeInto(ui->NumberBoxValAsigurata, QStringLiteral("99"));
        ui->EditFilterLocalit->setText(QStringLiteral("c"));
        const int filtered = ui->Grid3->model()->rowCount();
        QVERIFY(filtered > 0 && filtered < 22);
        SmdNemoFixture::closeIfOpen(w);
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F2"))});
        QCOMPARE(ui->EditFilterLocalit->text(), QStringLiteral("c"));
        QCOMPARE(ui->Grid3->model()->rowCount(), filtered);
        ui->ButtonScrieAwb->click();
        QCOMPARE(f->dialogs.errors.join(u'\n'), QString());
        for (const auto &[name, value] : QList<QPair<QString, QString>>{{"to_str", "Str. Noua"}, {"to_nr", "12A"},
                                                                        {"type", "Palet"}, {"payer", "destinatar"},
                                                                        {"ramburs_type", "Cont"}, {"cnt", "3"},
                                                                        {"insurance", "99,00"}})
            QCOMPARE(sentField(name), value);
    }

    // The form must open at 1000 by 589 before the screenshot is saved. Columns 0 and 6 of Grid2
    // are then checked for being shown at full width.
    void screenshot()
    {
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1")), f->addDoc(QStringLiteral("AVZ_C"), QStringLiteral("A2"))});
        QCOMPARE(w->size(), QSize(1000, 589));
        saveScreenshot(w, QStringLiteral("wAwbNemoTrimite"));
        // The documents' dates (dataDoc, dataCmdc) show whole, not cut to "10.12.2...".
        verifyColumnsShowWhole(ui->Grid2, {0, 6});
    }
};

// QTEST_MAIN supplies main, which runs every private slot of NemoFormTest in order.
QTEST_MAIN(NemoFormTest)
#include "tst_wawbnemo.moc"
