/*
 * Drives the SameDay and NemoExpres tests through fmxProcAWB: reset rebuilds the database, starts
 * three fake HTTP servers, points the firma_servicii_web rows at them, adds partners and loads the
 * locality lists into the nomenclature connection. addDoc, show and closeIfOpen create documents
 * and open or close forms. parts, requestsTo and registerRows read back what was sent to the fakes
 * and what was registered. The free verify helpers check widgets and report failures through QTest
 * macros, which return only from the helper itself, so the calling test goes on after a failure.
 */
#include "tests/shipment/SmdNemoFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include "app/ApplicationInstances.h"
#include "awb/u_fmxProcAWB.h"
#include "login/u_dmCon.h"
#include "platform/db/PgSQL.h"
#include "platform/ui/Form.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/ShowModal.h"
#include "tests/support/TestFixture.h"

namespace
{
    // The SameDay and NemoExpres locality lists, same-named places of one county included.
    const char kLocalities[] =
        "TRUNCATE localitate_smd, localitate_nemo;\n"
        "INSERT INTO localitate_smd (localitate, cod_judet, localitate_sup, id_localitate, cod_postal, judet, id_judet) VALUES\n"
        "    ('Alba Iulia', 'AB', 'Alba Iulia', '1001', '510010', 'Alba', '1'),\n"
        "    ('Apahida', 'CJ', 'Apahida', '5401', '407035', 'Cluj', '13'),\n"
        "    ('Brasov', 'BV', 'Brasov', '3101', '500001', 'Brasov', '8'),\n"
        "    ('Sector 2', 'B', 'Bucuresti', '9002', '021422', 'Bucuresti', '10'),\n"
        "    ('Sector 3', 'B', 'Bucuresti', '9003', '030011', 'Bucuresti', '10'),\n"
        "    ('Cisnadie', 'SB', 'Cisnadie', '7502', '555300', 'Sibiu', '34'),\n"
        "    ('Cluj-Napoca', 'CJ', 'Cluj-Napoca', '5400', '400001', 'Cluj', '13'),\n"
        "    ('Constanta', 'CT', 'Constanta', '5601', '900001', 'Constanta', '14'),\n"
        "    ('Dumbravita', 'TM', 'Dumbravita', '8315', '307160', 'Timis', '37'),\n"
        "    ('Floresti', 'CJ', 'Floresti', '5433', '407280', 'Cluj', '13'),\n"
        "    ('Iasi', 'IS', 'Iasi', '6401', '700001', 'Iasi', '24'),\n"
        "    ('Izvoru', 'AG', 'Mozaceni', '1861', '117430', 'Arges', '3'),\n"
        "    ('Izvoru', 'AG', 'Recea', '1862', '117626', 'Arges', '3'),\n"
        "    ('Izvoru', 'AG', 'Valea Danului', '1863', '117715', 'Arges', '3'),\n"
        "    ('Oradea', 'BH', 'Oradea', '2201', '410001', 'Bihor', '5'),\n"
        "    ('Pitesti', 'AG', 'Pitesti', '1801', '110001', 'Arges', '3'),\n"
        "    ('Sanpaul', 'CJ', 'Sanpaul', '5460', '407510', 'Cluj', '13'),\n"
        "    ('Sanpaul', 'HR', 'Mihaileni', '6160', '537285', 'Harghita', '20'),\n"
        "    ('Sibiu', 'SB', 'Sibiu', '7501', '550001', 'Sibiu', '34'),\n"
        "    ('Timisoara', 'TM', 'Timisoara', '8301', '300001', 'Timis', '37'),\n"
        "    ('Turda', 'CJ', 'Turda', '5402', '401001', 'Cluj', '13'),\n"
        "    ('Valea Mare', 'AG', 'Stefan cel Mare', '1890', '117720', 'Arges', '3'),\n"
        "    ('Valea Mare', 'AG', 'Valea Mare-Pravat', '1891', '117795', 'Arges', '3');\n"
        "INSERT INTO localitate_nemo (localitate, judet) VALUES\n"
        "    ('Alba Iulia', 'Alba'), ('Apahida', 'Cluj'), ('Brasov', 'Brasov'), ('Bucuresti', 'Bucuresti'),\n"
        "    ('Cisnadie', 'Sibiu'), ('Cluj-Napoca', 'Cluj'), ('Constanta', 'Constanta'), ('Dumbravita', 'Timis'),\n"
        "    ('Floresti', 'Cluj'), ('Iasi', 'Iasi'), ('Izvoru', 'Arges'), ('Izvoru', 'Arges'), ('Izvoru', 'Arges'),\n"
        "    ('Oradea', 'Bihor'), ('Pitesti', 'Arges'), ('Sanpaul', 'Cluj'), ('Sanpaul', 'Harghita'), ('Sibiu', 'Sibiu'),\n"
        "    ('Timisoara', 'Timis'), ('Turda', 'Cluj'), ('Valea Mare', 'Arges'), ('Valea Mare', 'Arges');\n";
}

SmdNemoFixture::SmdNemoFixture()
{
    // The locale is pinned before the form module is created.
    pinTestLocale();
    ApplicationInstances::create(fmxProcAWB);
}

SmdNemoFixture::~SmdNemoFixture()
{
    // Removes every instance made through ApplicationInstances, fmxProcAWB included.
    ApplicationInstances::destroyAll();
}

void SmdNemoFixture::reset()
{
    // Closed before the database is rebuilt, so the dataset holds no rows of the old database.
    fmxProcAWB->dsFirmaServiciiWeb.close();
    db.reset();
    // Fresh fakes on each reset start with empty request logs and new ports.
    sameDay = std::make_unique<FakeSameDay>();
    nemo = std::make_unique<FakeNemo>();
    nemo2 = std::make_unique<FakeNemo>();
    auto hostOf = [](const FakeHttpServer &server) { return QStringLiteral("127.0.0.1:%1").arg(QUrl(server.baseUrl()).port()); };
    // Two NemoExpres accounts result: the existing one for Nemo Cluj (id_eu 31) and an added one
    // for Nemo Turda on 'Depozit', whose address ends in a slash. 'Ion Pop' has a county and
    // locality spelled in a different case from 'Alfa SRL'. ON CONFLICT keeps any partner row that
    // already exists.
    db.sql(QStringLiteral(
               "UPDATE firma_servicii_web SET protocol_transmisie = 'http', adresa_ip = '%1', id_eu = '77' WHERE firma = 'SameDay';"
               "UPDATE firma_servicii_web SET protocol_transmisie = 'http', adresa_ip = '%2', id_eu = '31', nume_eu = 'Nemo Cluj' "
               "WHERE firma = 'NemoExpres';"
               "INSERT INTO firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, "
               "protocol_transmisie, id_eu, nume_eu, eu_punct_lucru) VALUES "
               "('NemoExpres', '3108', 'Turda', 'nemo.user2', 'nemo.key2', '%3/', 'http', '32', 'Nemo Turda', 'Depozit');"
               "INSERT INTO partener (partener, da_nu_persoana_juridica, judet, localitate, strada, nr_strada, adresa, "
               "telefon, email_adr) VALUES "
               "('Alfa SRL', true, 'Cluj', 'Cluj-Napoca', 'Str. Lunga', '5', 'bl. A', '0740111222', 'alfa@ex.ro'), "
               "('Ion Pop', false, 'CLUJ', 'cluj-napoca', 'Str. Scurta', '7', '', '0740333444', '') "
               "ON CONFLICT (partener) DO NOTHING;")
               .arg(hostOf(*sameDay), hostOf(*nemo), hostOf(*nemo2)));
    // One statement per call: the server takes no statement lists with bound parameters.
    for (const QString &statement : QString::fromLatin1(kLocalities).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The text ends with ";\n", so the last piece is a lone newline. SkipEmptyParts keeps it
        // because it is not empty, and this check drops it. Splitting works only while no literal
        // contains a semicolon.
        if (statement.trimmed().isEmpty())
            continue;
        // Each statement runs on its own query object over the nomenclature connection.
        PgSQL localities;
        localities.setConnection(&dmCon->conZubGen);
        localities.setSql(statement);
        localities.execute();
    }
    dialogs.clear();
    // -1 means that no modal form has returned a result yet.
    m_result = -1;
}

DocKey SmdNemoFixture::addDoc(const QString &tip, const QString &nr, const QString &partener)
{
    // Every document gets the same fixed date. Its base document is order 'Cmd_C' numbered "CMD"
    // plus the document number, so nr "7" gives "CMD7", from store M01.
    const DocKey key{QDate(2026, 12, 10), tip, nr};
    db.addDoc(key, QStringLiteral("partener, magazie_sursa, data_doc_baza, tip_doc_baza, nr_doc_baza"),
              QStringLiteral("'%1', 'M01', '2026-12-01', 'Cmd_C', 'CMD%2'").arg(partener, nr));
    return key;
}

void SmdNemoFixture::show(Form *form)
{
    // Cleared first, so a result left by an earlier form is never read as this one's.
    m_result = -1;
    showModal(form, [this](int result) { m_result = result; });
}

void SmdNemoFixture::closeIfOpen(Form *form)
{
    // Rejecting only when visible lets tests call this at the end whether or not the form already
    // closed.
    if (form->isVisible())
        form->reject();
}

QStringList SmdNemoFixture::parts(const RecordedRequest &request)
{
    // Compiled once for all calls.
    static const QRegularExpression name(QStringLiteral("name=\"([^\"]*)\""));
    QStringList list;
    // Each part becomes "name=data". A header of form-data; name="awb" with body 123 gives
    // "awb=123", and a header without a name attribute gives "=123".
    for (const RecordedPart &part : request.parts())
        list << name.match(QString::fromUtf8(part.header("Content-Disposition"))).captured(1) + QLatin1Char('=')
                    + QString::fromUtf8(part.data);
    return list;
}

QList<RecordedRequest> SmdNemoFixture::requestsTo(const FakeHttpServer &server, const QByteArray &path)
{
    QList<RecordedRequest> list;
    // The path must match exactly. Matches keep the order in which the server recorded them.
    for (const RecordedRequest &request : server.requests())
        if (request.path == path)
            list << request;
    return list;
}

QStringList SmdNemoFixture::registerRows() const
{
    // One row looks like "123|Aviz 5||Cluj". A null tip_awb or loc_emitere_awb becomes an empty
    // field instead of nulling the whole row.
    return db.sql(QStringLiteral("SELECT awb || '|' || tip_doc || ' ' || nr_doc || '|' || coalesce(tip_awb, '') || '|' || "
                                 "coalesce(loc_emitere_awb, '') FROM view_awb ORDER BY awb, nr_doc"));
}

void typeInto(QLineEdit *edit, const QString &text)
{
    // setText does not emit editingFinished, so it is emitted by hand to run the handlers a user
    // leaving the field would trigger.
    edit->setFocus();
    edit->setText(text);
    emit edit->editingFinished();
}

void verifyControls(const QWidget *window, const QList<QPair<const char *, const char *>> &controls)
{
    // findChildren searches all descendants, so each name must be unique in the whole window. The
    // size check returns before first() is reached when nothing is found.
    for (const auto &[name, cls] : controls) {
        const QList<QWidget *> found = window->findChildren<QWidget *>(QLatin1String(name));
        QVERIFY2(found.size() == 1, name);
        QVERIFY2(found.first()->inherits(cls), name);
    }
}

void verifyEditableChoice(QComboBox *combo, const QStringList &items)
{
    QVERIFY(combo->isEditable());
    QStringList shown;
    for (int k = 0; k < combo->count(); ++k)
        shown << combo->itemText(k);
    QCOMPARE(shown, items);
    // The first item must be selected on opening.
    QCOMPARE(combo->currentText(), items.first());
    combo->lineEdit()->setText(QStringLiteral("Altceva"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QCOMPARE(combo->currentText(), QStringLiteral("Altceva"));
    // Text typed and confirmed with Return becomes the current text but must not be added to the
    // list.
    QCOMPARE(combo->count(), items.size());
    // Puts the combo back on its first item for the rest of the test.
    combo->setCurrentIndex(0);
    QCOMPARE(combo->currentText(), items.first());
}

void verifyTypedNumber(NumberBox *box, const QString &typed, const QString &shown)
{
    const QString before = box->text();
    typeInto(box, typed);
    const QString after = box->text();
    // The previous text is restored before comparing, so the box is left as it was even when the
    // comparison fails.
    typeInto(box, before);
    QCOMPARE(after, shown);
}

void verifyColumnsShowWhole(QTableView *grid, const QList<int> &columns)
{
    QStyleOptionViewItem option;
    // Gives the size hints the grid's font and style.
    option.initFrom(grid);
    for (int column : columns)
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex index = grid->model()->index(row, column);
            const int needed = grid->itemDelegate()->sizeHint(option, index).width();
            // A failure reports the cell text, the column width and the width the delegate asks
            // for. An empty model checks nothing.
            QVERIFY2(grid->columnWidth(column) >= needed,
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(index.data().toString()).arg(grid->columnWidth(column)).arg(needed)));
        }
}

void saveScreenshot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("WZUBAWB_SCREENSHOTS");
    // Unlike FanFixture::shot, the folder is not created, and a failed save fails the test.
    if (!dir.isEmpty())
        QVERIFY(window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}
