/*
 * Drives the SameDay AWB form through its widgets with Qt Test: each test hands documents and
 * amounts to the form's param fields, shows it through the fixture, types into controls, presses
 * the write button, and checks the shown values, the validation messages, the multipart request
 * the fake SameDay server recorded, and the rows written to the database. One form instance is
 * created in initTestCase and reused by every test; init resets the fixture before each run and
 * cleanup closes the form if a test left it open. Widget state the form keeps between showings,
 * such as combo choices and number boxes, therefore carries from one test to the next unless a
 * test puts it back. Controls caches the named child widgets so tests reach them directly.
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
#include "shipment/u_wAwbSamedayTrimite.h"
#include "tests/shipment/SmdNemoFixture.h"
#include "tests/support/FindControl.h"

namespace
{
    // The form's controls, found by name.
    struct Controls
    {
        // Looks each child up once by object name and expected class, so every pointer refers to a
        // widget of the form passed in and is only usable while that form exists.
        explicit Controls(const QWidget *w)
            : EditNumeDestinatar(findControl<QLineEdit>(w, "EditNumeDestinatar"))
            , LabelTipDestinatar(findControl<QLabel>(w, "LabelTipDestinatar"))
            , EditPersContactDestinatar(findControl<QLineEdit>(w, "EditPersContactDestinatar"))
            , EditTelefonDestinatar(findControl<QLineEdit>(w, "EditTelefonDestinatar"))
            , EditEmail(findControl<QLineEdit>(w, "EditEmail"))
            , EditJudet(findControl<QLineEdit>(w, "EditJudet"))
            , EditLocalitate(findControl<QLineEdit>(w, "EditLocalitate"))
            , EditAdresa(findControl<QLineEdit>(w, "EditAdresa"))
            , ComboEditServiciu(findControl<QComboBox>(w, "ComboEditServiciu"))
            , ComboEditTipPachet(findControl<QComboBox>(w, "ComboEditTipPachet"))
            , NumberBoxNrColete(findControl<NumberBox>(w, "NumberBoxNrColete"))
            , NumberBoxGrTotala(findControl<NumberBox>(w, "NumberBoxGrTotala"))
            , ComboEditPlataExpeditie(findControl<QComboBox>(w, "ComboEditPlataExpeditie"))
            , NumberBoxRamburs(findControl<NumberBox>(w, "NumberBoxRamburs"))
            , CheckBoxRamburs(findControl<QCheckBox>(w, "CheckBoxRamburs"))
            , NumberBoxValAsigurata(findControl<NumberBox>(w, "NumberBoxValAsigurata"))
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
        // Non-owning pointers into the form's children; nothing here deletes them.
        QLineEdit *EditNumeDestinatar;
        QLabel *LabelTipDestinatar;
        QLineEdit *EditPersContactDestinatar, *EditTelefonDestinatar, *EditEmail, *EditJudet, *EditLocalitate, *EditAdresa;
        QComboBox *ComboEditServiciu, *ComboEditTipPachet;
        NumberBox *NumberBoxNrColete, *NumberBoxGrTotala;
        QComboBox *ComboEditPlataExpeditie;
        NumberBox *NumberBoxRamburs;
        QCheckBox *CheckBoxRamburs;
        NumberBox *NumberBoxValAsigurata;
        QLineEdit *EditObservatii;
        QTableView *Grid1, *Grid2, *Grid3;
        QLineEdit *EditFilterLocalit, *EditFilterJud;
        QPushButton *ButtonLocalitSelect, *ButtonScrieAwb;
    };
}

// The SameDay form driven through its widgets: what it shows, what it checks, the raw
// "api/awb" request the fake receives, and what it records.
class SameDayFormTest : public QObject
{
    Q_OBJECT

private:
    // Owns the fake SameDay server, the database, the recorded dialogs and, per cleanupTestCase,
    // the form instances.
    std::unique_ptr<SmdNemoFixture> f;
    // The form under test, created once for the whole test case and shown again by each handOver.
    TwAwbSamedayTrimite *w = nullptr;
    std::unique_ptr<Controls> ui;

    // Sets the param fields before showing, because showing reads them to prefill the form: the
    // first key in docs supplies the recipient, weight and cod become the total weight and COD
    // boxes, and nrDocBaza is appended to each document's observation text. The defaults of 10 kg
    // and 250.5 are what most tests expect as packageWeight=10 and cashOnDelivery=250,50.
    void handOver(const QList<DocKey> &docs, double weight = 10, double cod = 250.5, const QString &nrDocBaza = {})
    {
        w->paramDocumente = AwbDbFixture::keyArray(docs);
        w->paramGreutateTotala = weight;
        w->paramRamburs = cod;
        w->paramNrDocBaza = nrDocBaza;
        f->show(w);
    }
    // Only the AWB creation requests, so the authentication request sent before each one is left
    // out of the counts.
    QList<RecordedRequest> creations() const { return SmdNemoFixture::requestsTo(*f->sameDay, "/api/awb"); }

private slots:
    // The fixture must exist before the form is created through ApplicationInstances, and Controls
    // can only be built once the form exists.
    void initTestCase()
    {
        f = std::make_unique<SmdNemoFixture>();
        w = ApplicationInstances::create(wAwbSamedayTrimite);
        ui = std::make_unique<Controls>(w);
    }
    void cleanupTestCase()
    {
        // The cached pointers are dropped before the fixture reset that destroys the form they
        // point into.
        ui.reset();
        f.reset();  // destroys the instances
    }
    // Runs before each test function and data row, so recorded requests and errors counted by a
    // test are only its own.
    void init() { f->reset(); }
    // Tests whose checks fail leave the form visible; closing it here lets the next handOver show
    // it afresh.
    void cleanup() { SmdNemoFixture::closeIfOpen(w); }

    // Checks the name and class of every control, then the initial properties of the shown
    // widgets.
    void everyControlByNameAndClass()
    {
        const QList<QPair<const char *, const char *>> controls{
            {"EditNumeDestinatar", "QLineEdit"}, {"LabelTipDestinatar", "QLabel"},
            {"EditPersContactDestinatar", "QLineEdit"}, {"EditTelefonDestinatar", "QLineEdit"},
            {"EditEmail", "QLineEdit"}, {"EditJudet", "QLineEdit"}, {"EditLocalitate", "QLineEdit"},
            {"EditAdresa", "QLineEdit"}, {"ComboEditServiciu", "QComboBox"}, {"ComboEditTipPachet", "QComboBox"},
            {"NumberBoxNrColete", "NumberBox"}, {"NumberBoxGrTotala", "NumberBox"},
            {"ComboEditPlataExpeditie", "QComboBox"}, {"NumberBoxRamburs", "NumberBox"}, {"CheckBoxRamburs", "QCheckBox"},
            {"NumberBoxValAsigurata", "NumberBox"}, {"EditObservatii", "QLineEdit"}, {"Grid1", "QTableView"},
            {"Grid2", "QTableView"}, {"Grid3", "QTableView"}, {"EditFilterLocalit", "QLineEdit"},
            {"EditFilterJud", "QLineEdit"}, {"ButtonLocalitSelect", "QPushButton"}, {"ButtonScrieAwb", "QPushButton"}};
        // verifyControls fails inside a helper, which returns only from the helper; stopping here
        // avoids dereferencing cached pointers that may not have been found.
        verifyControls(w, controls);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ui->EditJudet->isReadOnly());
        QVERIFY(!ui->EditLocalitate->isReadOnly());
        // A modal result of 1 is what f->result() reports after a successful write.
        QCOMPARE(w->buttonModalResult(ui->ButtonScrieAwb), 1);
        QCOMPARE(ui->ButtonScrieAwb->text(), QStringLiteral("Scrie AWB"));
        QCOMPARE(w->windowTitle(), QStringLiteral("wAwbSamedayTrimite"));
        verifyEditableChoice(ui->ComboEditServiciu, {"24H", "Retur Standard"});
        verifyEditableChoice(ui->ComboEditTipPachet, {"Colet", "Plic", "Colet mare"});
        verifyEditableChoice(ui->ComboEditPlataExpeditie, {"Expeditor"});
        QCOMPARE(ui->NumberBoxNrColete->text(), QStringLiteral("1"));
        // Amounts show with a comma decimal separator and two decimals.
        QCOMPARE(ui->NumberBoxValAsigurata->text(), QStringLiteral("0,00"));
        QVERIFY(ui->CheckBoxRamburs->isChecked());
    }

    // Each row types text into one NumberBox and expects the text it shows after clamping and
    // rounding: parcels are whole numbers from 1 to 100 (2,6 shows 3), weight has two decimals up
    // to 100 (1,234 shows 1,23; empty shows 0,00), and COD and insured value run from 0 to
    // 9999999999.
    void numberBoxKindAndRange_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("parcels below 1") << "NumberBoxNrColete" << "0" << "1";
        QTest::newRow("parcels above 100") << "NumberBoxNrColete" << "101" << "100";
        QTest::newRow("parcels whole") << "NumberBoxNrColete" << "2,6" << "3";
        QTest::newRow("weight two decimals") << "NumberBoxGrTotala" << "1,234" << "1,23";
        QTest::newRow("weight above 100") << "NumberBoxGrTotala" << "100,5" << "100,00";
        QTest::newRow("weight emptied") << "NumberBoxGrTotala" << "" << "0,00";
        QTest::newRow("COD at its maximum") << "NumberBoxRamburs" << "9999999999" << "9999999999,00";
        QTest::newRow("COD above it") << "NumberBoxRamburs" << "10000000000" << "9999999999,00";
        QTest::newRow("COD negative") << "NumberBoxRamburs" << "-5" << "0,00";
        QTest::newRow("insured above maximum") << "NumberBoxValAsigurata" << "12345678901" << "9999999999,00";
        QTest::newRow("insured two decimals") << "NumberBoxValAsigurata" << "7,004" << "7,00";
    }
    void numberBoxKindAndRange()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // The box column is an object name, looked up on the form for each row.
        verifyTypedNumber(w->findChild<NumberBox *>(box), typed, shown);
    }

    // Documents are handed over as b then a, so the recipient comes from b (Ion Pop) although a
    // was added first.
    void showPrefillsFromTheFirstDocument()
    {
        const DocKey a = f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"));
        const DocKey b = f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F2"), QStringLiteral("Ion Pop"));
        handOver({b, a}, 150, 123.456, QStringLiteral(", C9"));
        QCOMPARE(f->dialogs.errors.join(u'\n'), QString());
        // Name and address carry a trailing space as the form builds them.
        QCOMPARE(ui->EditNumeDestinatar->text(), QStringLiteral("Ion Pop "));
        QCOMPARE(ui->LabelTipDestinatar->text(), QStringLiteral("Persoana fizica"));
        QCOMPARE(ui->EditAdresa->text(), QStringLiteral("Str. Scurta 7 "));
        // Each document contributes its own observation text with ", C9" from nrDocBaza appended,
        // and the texts are joined by ", " in the handed-over order.
        QCOMPARE(ui->EditObservatii->text(), QStringLiteral("FactCI nr.F2 din 10.12.2026 /nr.Cmd_C CMDF2, C9, "
                                                            "FactCI nr.F1 din 10.12.2026 /nr.Cmd_C CMDF1, C9"));
        QCOMPARE(w->paramObservatii, ui->EditObservatii->text());
        // 150 kg is clamped to 100,00 and the COD of 123.456 rounds to 123,46.
        QCOMPARE(ui->NumberBoxGrTotala->text(), QStringLiteral("100,00"));
        QCOMPARE(ui->NumberBoxRamburs->text(), QStringLiteral("123,46"));
        QCOMPARE(ui->Grid1->model()->rowCount(), 1);
        // Grid2 holds one row per handed-over document.
        QCOMPARE(ui->Grid2->model()->rowCount(), 2);
    }

    // The COD tick follows the type of the last document: ending with FactCI ticks it, ending with
    // AVZ_C unticks it, and no documents leaves it ticked.
    void codOfTheLastDocument_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("FactCI, AVZ_C") << QStringList{"FactCI", "AVZ_C"} << false;
        QTest::newRow("AVZ_C, FactCI") << QStringList{"AVZ_C", "FactCI"} << true;
        QTest::newRow("no documents") << QStringList{} << true;
    }
    void codOfTheLastDocument()
    {
        QFETCH(QStringList, types);
        QFETCH(bool, ticked);
        QList<DocKey> docs;
        for (const QString &type : types)
            docs << f->addDoc(type, QStringLiteral("N%1").arg(docs.size()));
        handOver(docs, 2, 80);
        QCOMPARE(ui->CheckBoxRamburs->isChecked(), ticked);
        // Ticked shows the handed-over 80 as 80,00; unticked shows 0,00.
        QCOMPARE(ui->NumberBoxRamburs->text(), ticked ? QStringLiteral("80,00") : QStringLiteral("0,00"));
        // Unticking and ticking again brings the handed-over amount back.
        typeInto(ui->NumberBoxRamburs, QStringLiteral("5"));
        ui->CheckBoxRamburs->setChecked(false);
        ui->CheckBoxRamburs->setChecked(true);
        QCOMPARE(ui->NumberBoxRamburs->text(), QStringLiteral("80,00"));
    }

    // Document a, added without a partner name, comes first, so the recipient is a company, as
    // personType=1 and the companyName part below show.
    void companyRequestAsSent()
    {
        const DocKey a = f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"));
        const DocKey b = f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F2"), QStringLiteral("Ion Pop"));
        handOver({a, b}, 10, 250.5);
        typeInto(ui->EditPersContactDestinatar, QStringLiteral("Maria Pop"));
        typeInto(ui->NumberBoxNrColete, QStringLiteral("3"));
        ui->ButtonScrieAwb->click();
        QCOMPARE(f->dialogs.errors.join(u'\n'), QString());
        QCOMPARE(f->result(), 1);
        // A successful write closes the form with result 1.
        QVERIFY(!w->isVisible());

        QCOMPARE(creations().size(), 1);
        const RecordedRequest request = creations().first();
        // Prints the raw request to the test log so its exact form can be inspected.
        qInfo().noquote() << "SameDay creation request as recorded:\n" + QString::fromUtf8(request.dump());
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("X-AUTH-TOKEN"), QByteArray("sd-token-1"));
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        // Each multipart part carries a single header line, the Content-Disposition.
        for (const RecordedPart &part : request.parts()) {
            QCOMPARE(part.headerLines.size(), 1);  // the disposition only, no content type
            QVERIFY(part.headerLines.first().startsWith("Content-Disposition: form-data; name=\""));
        }
        // parts lists name=value pairs in sent order, so the order here is checked too; 10 kg over
        // 3 parcels gives 3,33 each, while packageWeight is sent without decimals and amounts with
        // two.
        QCOMPARE(SmdNemoFixture::parts(request),
                 (QStringList{"pickupPoint=SMD-1", "contactPerson=77", "packageType=0", "packageNumber=3",
                              "packageWeight=10", "service=7", "awbPayment=1", "cashOnDelivery=250,50",
                              "insuredValue=0,00", "thirdPartyPickup=0", "awbRecipient[personType]=1",
                              "awbRecipient[companyName]=Alfa SRL ", "awbRecipient[name]=Maria Pop",
                              "awbRecipient[phoneNumber]=0740111222", "awbRecipient[county]=13",
                              "awbRecipient[city]=5400", "awbRecipient[address]=Str. Lunga 5 bl. A",
                              "observation=FactCI nr.F1 din 10.12.2026 /nr.Cmd_C CMDF1, FactCI nr.F2 din 10.12.2026 /nr.Cmd_C CMDF2",
                              "parcels[0][weight]=3,33", "parcels[1][weight]=3,33", "parcels[2][weight]=3,33"}));
        // The token was fetched right before the creation.
        const QList<RecordedRequest> all = f->sameDay->requests();
        // Exactly two requests were made: authentication first, then the creation.
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].path, QByteArray("/api/authenticate"));

        // One register row per handed-over document, all with the same AWB number.
        QCOMPARE(f->registerRows(), (QStringList{"1SDY241067423|FactCI F1|24H|Cluj Sediu", "1SDY241067423|FactCI F2|24H|Cluj Sediu"}));
        QCOMPARE(f->db.sql(QStringLiteral("SELECT nr_colet FROM awb_colete ORDER BY nr_colet")),
                 (QStringList{"1SDY241067423001", "1SDY241067423002"}));
    }

    // Rows vary the partner, document type, weight, parcel count and service; expected lists only
    // the parts kept by the filter in requestVariants. 5 kg in 2 parcels gives 2,5 each and 1.14
    // kg gives 0,57 each; 24H maps to service 7 and Retur Standard to 10; an AVZ_C document sends
    // cashOnDelivery=0,00 because the COD box starts unticked for it.
    void requestVariants_data()
    {
        QTest::addColumn<QString>("partener");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("weight");
        QTest::addColumn<QString>("parcels");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QStringList>("expected");  // parts from packageNumber on, then the parcels
        QTest::addColumn<QString>("tipAwb");
        // For a private person the recipient name is the partner name with its trailing space, the
        // typed contact "C" is not sent as the name, and no companyName part is sent.
        QTest::newRow("private person") << "Ion Pop" << "FactCI" << 10.0 << "1" << "24H"
            << QStringList{"packageNumber=1", "packageWeight=10", "service=7", "cashOnDelivery=250,50",
                           "awbRecipient[personType]=0", "awbRecipient[name]=Ion Pop ", "parcels[0][weight]=10"}
            << "24H";
        QTest::newRow("5 kg in 2") << "Alfa SRL" << "FactCI" << 5.0 << "2" << "24H"
            << QStringList{"packageNumber=2", "packageWeight=5", "service=7", "cashOnDelivery=250,50",
                           "awbRecipient[personType]=1", "awbRecipient[companyName]=Alfa SRL ", "awbRecipient[name]=C",
                           "parcels[0][weight]=2,5", "parcels[1][weight]=2,5"}
            << "24H";
        QTest::newRow("1.14 kg in 2") << "Alfa SRL" << "FactCI" << 1.14 << "2" << "24H"
            << QStringList{"packageNumber=2", "packageWeight=1,14", "service=7", "cashOnDelivery=250,50",
                           "awbRecipient[personType]=1", "awbRecipient[companyName]=Alfa SRL ", "awbRecipient[name]=C",
                           "parcels[0][weight]=0,57", "parcels[1][weight]=0,57"}
            << "24H";
        QTest::newRow("Retur Standard") << "Alfa SRL" << "FactCI" << 2.0 << "1" << "Retur Standard"
            << QStringList{"packageNumber=1", "packageWeight=2", "service=10", "cashOnDelivery=250,50",
                           "awbRecipient[personType]=1", "awbRecipient[companyName]=Alfa SRL ", "awbRecipient[name]=C",
                           "parcels[0][weight]=2"}
            << "Retur Standard";
        QTest::newRow("delivery note: zero COD") << "Alfa SRL" << "AVZ_C" << 2.0 << "1" << "24H"
            << QStringList{"packageNumber=1", "packageWeight=2", "service=7", "cashOnDelivery=0,00",
                           "awbRecipient[personType]=1", "awbRecipient[companyName]=Alfa SRL ", "awbRecipient[name]=C",
                           "parcels[0][weight]=2"}
            << "24H";
    }
    void requestVariants()
    {
        QFETCH(QString, partener);
        QFETCH(QString, type);
        QFETCH(double, weight);
        QFETCH(QString, parcels);
        QFETCH(QString, service);
        QFETCH(QStringList, expected);
        QFETCH(QString, tipAwb);
        handOver({f->addDoc(type, QStringLiteral("D1"), partener)}, weight, 250.5);
        typeInto(ui->EditPersContactDestinatar, QStringLiteral("C"));
        typeInto(ui->NumberBoxNrColete, parcels);
        ui->ComboEditServiciu->setCurrentText(service);
        ui->ButtonScrieAwb->click();
        QCOMPARE(f->dialogs.errors.join(u'\n'), QString());
        QCOMPARE(creations().size(), 1);
        QStringList sent;
        // Keeps only the parts named in the pattern, in sent order, so each expected list names
        // just what the row varies.
        for (const QString &part : SmdNemoFixture::parts(creations().first()))
            if (QRegularExpression(QStringLiteral("^(packageNumber|packageWeight|service|cashOnDelivery|awbRecipient\\[("
                                                  "personType|companyName|name)\\]|parcels)")).match(part).hasMatch())
                sent << part;
        QCOMPARE(sent, expected);
        // The AWB's recorded type is the chosen service text.
        QCOMPARE(f->db.value(QStringLiteral("SELECT tip_awb FROM awb")), tipAwb);
        QCOMPARE(f->result(), 1);
    }

    // Maps the service and package choices to their codes; the match is case sensitive, so "24h"
    // and "colet" send empty codes while the request still goes out.
    void choiceCodes_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QStringList>("codes");  // packageType, then service
        QTest::newRow("24H, Colet") << "24H" << "Colet" << QStringList{"packageType=0", "service=7"};
        QTest::newRow("Retur Standard, Plic") << "Retur Standard" << "Plic" << QStringList{"packageType=1", "service=10"};
        QTest::newRow("Colet mare") << "24H" << "Colet mare" << QStringList{"packageType=2", "service=7"};
        QTest::newRow("other letter case: no code") << "24h" << "colet" << QStringList{"packageType=", "service="};
    }
    void choiceCodes()
    {
        QFETCH(QString, service);
        QFETCH(QString, package);
        QFETCH(QStringList, codes);
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"))});
        typeInto(ui->EditPersContactDestinatar, QStringLiteral("C"));
        ui->ComboEditServiciu->setCurrentText(service);
        ui->ComboEditTipPachet->setCurrentText(package);
        ui->ButtonScrieAwb->click();
        const QStringList sent = SmdNemoFixture::parts(creations().value(0));
        // In the sent order pickupPoint, contactPerson, packageType, packageNumber, packageWeight,
        // service, positions 2 and 5 are packageType and service; value() yields empty strings if
        // no request was sent.
        QCOMPARE((QStringList{sent.value(2), sent.value(5)}), codes);
        // The choices are kept: later tests start from the first items again.
        ui->ComboEditServiciu->setCurrentIndex(0);
        ui->ComboEditTipPachet->setCurrentIndex(0);
    }

    // Each row spoils one field and expects the one message shown; a weight of 0 is refused, and
    // "Clujana" is not found in the localities.
    void checks_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << "EditNumeDestinatar" << "" << "Campul \"Nume\" este obligatoriu sa-l completati.";
        QTest::newRow("contact") << "EditPersContactDestinatar" << "" << "Campul \"Persoana contact\" este obligatoriu sa-l completati.";
        QTest::newRow("phone") << "EditTelefonDestinatar" << "" << "Campul \"Telefon\" este obligatoriu sa-l completati.";
        QTest::newRow("locality") << "EditLocalitate" << "Clujana" << "Nu s-a gasit localitatea, judet. Alegeti localitatea din nomenclator";
        QTest::newRow("address") << "EditAdresa" << "" << "Completati adresa de livrare.";
        QTest::newRow("weight") << "NumberBoxGrTotala" << "0" << "Greutatea trebuie sa fie mai mare de 0.00";
    }
    void checks()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, message);
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"))});
        typeInto(ui->EditPersContactDestinatar, QStringLiteral("Maria Pop"));
        // A typed email shows that a failed check keeps what the user entered.
        typeInto(ui->EditEmail, QStringLiteral("typed@ex.ro"));
        typeInto(w->findChild<QLineEdit *>(control), text);
        ui->ButtonScrieAwb->click();
        QCOMPARE(f->dialogs.errors.join(u'\n'), message);
        QCOMPARE(f->sameDay->requestCount(), 0);
        QVERIFY(w->isVisible());
        // No modal result is set while the form stays open.
        QCOMPARE(f->result(), -1);
        QCOMPARE(ui->EditEmail->text(), QStringLiteral("typed@ex.ro"));
        // The weight box reformats the typed 0 as 0,00, so only that row expects different text.
        QCOMPARE(w->findChild<QLineEdit *>(control)->text(), control == QLatin1String("NumberBoxGrTotala") ? QStringLiteral("0,00") : text);
    }

    void locality()
    {
        // Another letter case is found; a same-named place only after Select; a filter hides rows.
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"), QStringLiteral("Ion Pop"))});
        // The county is prefilled from the document's locality.
        QCOMPARE(ui->EditJudet->text(), QStringLiteral("CLUJ"));
        // With the locality filter leaving one row in Grid3, pressing write reports the locality
        // as not found, although lowerCaseLocalityIsFound shows the same prefilled locality found
        // without a filter.
        ui->EditFilterLocalit->setText(QStringLiteral("bra"));
        QCOMPARE(ui->Grid3->model()->rowCount(), 1);
        ui->ButtonScrieAwb->click();
        QCOMPARE(f->dialogs.errors.value(0), QStringLiteral("Nu s-a gasit localitatea, judet. Alegeti localitatea din nomenclator"));
        ui->EditFilterLocalit->setText(QString());
        // Typing a place name that several localities share, with a county filter set, still
        // fails: the error count reaches 2.
        typeInto(ui->EditLocalitate, QStringLiteral("Izvoru"));
        ui->EditFilterJud->setText(QStringLiteral("arg"));
        ui->ButtonScrieAwb->click();
        // Errors accumulate across presses within one test.
        QCOMPARE(f->dialogs.errors.size(), 2);
        ui->EditFilterLocalit->setText(QStringLiteral("izv"));
        // Three localities match "izv"; selecting the second one fills both locality and county,
        // and the next press writes without a new error.
        QCOMPARE(ui->Grid3->model()->rowCount(), 3);
        ui->Grid3->setCurrentIndex(ui->Grid3->model()->index(1, 0));
        ui->ButtonLocalitSelect->click();
        QCOMPARE(ui->EditLocalitate->text(), QStringLiteral("Izvoru (Recea)"));
        QCOMPARE(ui->EditJudet->text(), QStringLiteral("Arges"));
        ui->ButtonScrieAwb->click();
        QCOMPARE(f->dialogs.errors.size(), 2);
        const QStringList sent = SmdNemoFixture::parts(creations().value(0));
        QVERIFY(sent.contains(QStringLiteral("awbRecipient[county]=3")));
        // The county and city codes sent are those of the selected locality.
        QVERIFY(sent.contains(QStringLiteral("awbRecipient[city]=1862")));
    }

    // The prefilled lower-case "cluj-napoca" is matched regardless of letter case and sent as city
    // 5400.
    void lowerCaseLocalityIsFound()
    {
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"), QStringLiteral("Ion Pop"))});
        QCOMPARE(ui->EditLocalitate->text(), QStringLiteral("cluj-napoca"));
        ui->ButtonScrieAwb->click();
        QCOMPARE(f->dialogs.errors.join(u'\n'), QString());
        QVERIFY(SmdNemoFixture::parts(creations().value(0)).contains(QStringLiteral("awbRecipient[city]=5400")));
    }

    // Any creation reply other than the 201 used later counts as a failure, even a 200 carrying an
    // awbNumber; 200 and 400 show the status code in the message, 503 shows the HTTP status line.
    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("200") << 200 << "Error Message, StatusCode = 200";
        QTest::newRow("400") << 400 << "Error Message, StatusCode = 400";
        QTest::newRow("503") << 503 << "HTTP/1.1 503 Service Unavailable";
    }
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        // Replaces the fake's answer to POST /api/awb for the rest of this test.
        f->sameDay->reply("POST", QStringLiteral("/api/awb"), {status, "application/json", "{\"awbNumber\":\"X1\"}"});
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"))});
        typeInto(ui->EditPersContactDestinatar, QStringLiteral("C"));
        ui->ButtonScrieAwb->click();
        // Trimmed so surrounding whitespace in the shown message does not matter.
        QCOMPARE(f->dialogs.errors.value(0).trimmed(), message);
        QVERIFY(w->isVisible());
        // A refused creation records nothing and keeps the form open.
        QCOMPARE(f->registerRows(), QStringList());
        // Pressed again once SameDay accepts: a new token, a new request, the AWB recorded.
        f->sameDay->reply("POST", QStringLiteral("/api/awb"), {201, "application/json", "{\"awbNumber\":\"X2\",\"parcels\":[]}"});
        ui->ButtonScrieAwb->click();
        // The second press adds no error, and each press fetches its own token, giving two
        // authentication requests.
        QCOMPARE(f->dialogs.errors.size(), 1);
        QCOMPARE(creations().size(), 2);
        QCOMPARE(SmdNemoFixture::requestsTo(*f->sameDay, "/api/authenticate").size(), 2);
        QCOMPARE(f->registerRows(), QStringList{QStringLiteral("X2|FactCI F1|24H|Cluj Sediu")});
        QCOMPARE(f->result(), 1);
    }

    // The CHECK constraint makes the database refuse the AWB number the fake returns by default,
    // so the write fails after SameDay has accepted the creation.
    void failedRecordingNamesTheAwb()
    {
        f->db.sql(QStringLiteral("ALTER TABLE awb ADD CONSTRAINT test_refuz CHECK (awb <> '1SDY241067423')"));
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"))});
        typeInto(ui->EditPersContactDestinatar, QStringLiteral("C"));
        ui->ButtonScrieAwb->click();
        // Dropped before the assertions, since a failing QCOMPARE returns at once and would leave
        // the constraint in place for later tests.
        f->db.sql(QStringLiteral("ALTER TABLE awb DROP CONSTRAINT test_refuz"));
        QCOMPARE(f->dialogs.errors.size(), 1);
        // The error names both the AWB number and the refusing constraint.
        QVERIFY2(f->dialogs.errors.first().contains(QLatin1String("1SDY241067423")), qPrintable(f->dialogs.errors.first()));
        QVERIFY(f->dialogs.errors.first().contains(QLatin1String("test_refuz")));
        QVERIFY(w->isVisible());
    }

    // With no documents, the name shows a single space; even after typing a name, pressing write
    // shows one error and sends nothing, not even the authentication request.
    void noDocumentsNoAwb()
    {
        handOver({});
        QCOMPARE(ui->EditNumeDestinatar->text(), QStringLiteral(" "));
        typeInto(ui->EditNumeDestinatar, QStringLiteral("X"));
        ui->ButtonScrieAwb->click();
        QCOMPARE(f->dialogs.errors.size(), 1);
        QCOMPARE(f->sameDay->requestCount(), 0);
        QVERIFY(w->isVisible());
    }

    // Combo choices, parcel count and insured value survive closing and showing again, while both
    // filters are cleared and Grid3 shows all 23 localities again.
    void stateAcrossShowings()
    {
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1"))});
        ui->ComboEditServiciu->setCurrentText(QStringLiteral("Retur Standard"));
        ui->ComboEditTipPachet->setCurrentText(QStringLiteral("Plic"));
        typeInto(ui->NumberBoxNrColete, QStringLiteral("4"));
        typeInto(ui->NumberBoxValAsigurata, QStringLiteral("12,5"));
        ui->EditFilterLocalit->setText(QStringLiteral("c"));
        ui->EditFilterJud->setText(QStringLiteral("c"));
        SmdNemoFixture::closeIfOpen(w);
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F2"))});
        QCOMPARE(ui->ComboEditServiciu->currentText(), QStringLiteral("Retur Standard"));
        QCOMPARE(ui->ComboEditTipPachet->currentText(), QStringLiteral("Plic"));
        QCOMPARE(ui->NumberBoxNrColete->text(), QStringLiteral("4"));
        // 12,5 is shown with two decimals as 12,50.
        QCOMPARE(ui->NumberBoxValAsigurata->text(), QStringLiteral("12,50"));
        QCOMPARE(ui->EditFilterLocalit->text(), QString());
        QCOMPARE(ui->EditFilterJud->text(), QString());
        QCOMPARE(ui->Grid3->model()->rowCount(), 23);
    }

    // Shows the form with one invoice and one delivery note, checks its size and saves an image of
    // it.
    void screenshot()
    {
        handOver({f->addDoc(QStringLiteral("FactCI"), QStringLiteral("F1")), f->addDoc(QStringLiteral("AVZ_C"), QStringLiteral("A2"))});
        QCOMPARE(w->size(), QSize(1000, 589));
        saveScreenshot(w, QStringLiteral("wAwbSamedayTrimite"));
        // The documents' dates (dataDoc, dataCmdc) show whole, not cut to "10.12.2...".
        verifyColumnsShowWhole(ui->Grid2, {0, 6});
    }
};

// Creates the application object and runs every private slot of SameDayFormTest in declaration
// order; the moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SameDayFormTest)
#include "tst_wawbsameday.moc"
