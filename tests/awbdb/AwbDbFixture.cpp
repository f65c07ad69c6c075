/*
 * Sets up a company test database for the register tests and gives them short helpers to seed it
 * and read it back. The constructor installs the databases, creates dmCon and dmAWB, and connects
 * dmCon's company connection. reset() runs before each test and restores the standard rows. sql,
 * genSql and value send raw statements, and value returns only the first row. The document helpers
 * turn a DocKey into SQL literals through sqlDate and sqlText. keyArray builds the JSON key array
 * that the register's stored procedures take.
 */
#include "tests/awbdb/AwbDbFixture.h"

#include "app/ApplicationInstances.h"
#include "awb/u_dmAWB.h"
#include "login/u_dmCon.h"
#include "tests/support/SqlLiterals.h"
#include "tests/support/TestDatabases.h"

AwbDbFixture::AwbDbFixture()
    : m_db(std::make_unique<TestDatabases>())
{
    // The install must come first: the module instances are created afterwards and then pointed at
    // the installed company database through dmCon's conZub.
    m_db->install();
    ApplicationInstances::create(dmCon);
    ApplicationInstances::create(dmAWB);
    m_db->connectCompany(dmCon->conZub);
}

AwbDbFixture::~AwbDbFixture()
{
    // Every module instance is destroyed here; m_db is destroyed after this body, so the instances
    // are gone before their database.
    ApplicationInstances::destroyAll();
}

void AwbDbFixture::reset()
{
    // The module's open queries are closed before the tables are truncated, so each test opens
    // them again instead of reusing rows left by the previous test.
    dmAWB->dsAwbPoz.close();
    dmAWB->dsVerifFactGenerata.close();
    dmAWB->dsDocFaraAwb.close();
    // RESTART IDENTITY resets the sequences and CASCADE also empties tables that reference these,
    // so generated ids start over in every test.
    sql(QStringLiteral(
        "TRUNCATE awb_colete, awb, doc_creare, doc_adr_livrare, doc_poz, doc, articol, magazie, firma_servicii_web "
        "RESTART IDENTITY CASCADE;"
        "INSERT INTO articol (articol, den_scurta, da_nu_stocabil, da_nu_produs_finit, greutate_bruta) VALUES "
        "('S', 'Stocabil', true, false, 1.5), ('W', 'Fara greutate', true, false, NULL), "
        "('P', 'Produs finit', false, true, 10), ('N', 'Serviciu', false, false, NULL);"
        "INSERT INTO magazie (magazie, denumire, eu_punct_lucru) VALUES "
        "('M01', 'Depozit central', 'Sediu'), ('M02', 'Depozit Turda', 'Depozit');"
        "INSERT INTO firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, "
        "protocol_transmisie, eu_punct_lucru) VALUES "
        "('Fan Courier', '7032158', 'Cluj Sediu', 'fan.user', 'fan.pass', '127.0.0.1:1/fan', 'https', 'Sediu'), "
        "('DPD', '400117223', 'Vanzari', 'dpd.user', 'dpd.pass', '127.0.0.1:1/dpd', 'https', 'Sediu'), "
        "('SameDay', 'SMD-1', 'Cluj Sediu', 'smd.user', 'smd.pass', '127.0.0.1:1/sameday', 'https', 'Sediu'), "
        "('NemoExpres', '3107', 'Cluj', 'nemo.user', 'nemo.key', '127.0.0.1:1/nemo', 'https', 'Sediu');"));
}

QStringList AwbDbFixture::sql(const QString &statement) const
{
    return m_db->execCompany(statement);
}

QStringList AwbDbFixture::genSql(const QString &statement) const
{
    return m_db->execGen(statement);
}

QString AwbDbFixture::value(const QString &statement) const
{
    const QStringList rows = sql(statement);
    // A statement that returns no rows gives a null QString rather than failing.
    return rows.isEmpty() ? QString() : rows.first();
}

void AwbDbFixture::addDoc(const DocKey &key, const QString &columns, const QString &values)
{
    // Extra columns and values are added only when non-empty, each prefixed with ", "; e.g.
    // columns "mod_livrare_marfa" and values "'Standard'" end the lists with ", mod_livrare_marfa"
    // and ", 'Standard'". Values go in as written, so callers quote them.
    sql(QStringLiteral("INSERT INTO doc (data_doc, tip_doc, nr_doc, eu_punct_lucru%1) VALUES (%2, %3, %4, 'Sediu'%5)")
            .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns, sqlDate(key.date),
                 sqlText(key.tip), sqlText(key.nr), values.isEmpty() ? QString() : QStringLiteral(", ") + values));
}

void AwbDbFixture::addPositions(const DocKey &key, const QString &codes)
{
    // SkipEmptyParts drops empty items, so "S,,P" gives two positions with scv 1 and 2.
    const QStringList list = codes.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < list.size(); ++i) {
        QString code = list[i].trimmed();
        const bool onAwb = code.endsWith(QLatin1Char('*'));
        if (onAwb)
            code.chop(1);
        const QString article = code == QLatin1String("X") ? QStringLiteral("LIPSA") : code;
        // The first arg() fills %1 to %3, arg(i + 1) fills %4 and the last call fills %5 to %7;
        // e.g. for "S,N,S*", scv 3 gets article 'S', awb 'OLD' and its courier, while scv 1 and 2
        // get NULL for both.
        sql(QStringLiteral("INSERT INTO doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva, awb, "
                           "firma_curier) VALUES (%1, %2, %3, %4, %5, 2, 10, 19, %6, %7)")
                .arg(sqlDate(key.date), sqlText(key.tip), sqlText(key.nr))
                .arg(i + 1)
                .arg(sqlText(article), onAwb ? QStringLiteral("'OLD'") : QStringLiteral("NULL"),
                     onAwb ? QStringLiteral("'Fan Courier'") : QStringLiteral("NULL")));
    }
}

QStringList AwbDbFixture::marks(const DocKey &key) const
{
    // coalesce keeps a position without an AWB or courier in the list as "scv::".
    return sql(QStringLiteral("SELECT scv || ':' || coalesce(awb, '') || ':' || coalesce(firma_curier, '') FROM doc_poz "
                              "WHERE %1 ORDER BY scv")
                   .arg(where(key)));
}

QStringList AwbDbFixture::listedFrom(const QDate &start)
{
    PgQuery &list = dmAWB->dsDocFaraAwb;
    // The list query takes its start date as the pDataIncep parameter; openOrRefresh reruns it
    // with the new value.
    list.setParam(QStringLiteral("pDataIncep"), start);
    list.openOrRefresh();
    QStringList listed;
    for (list.first(); !list.eof(); list.next())
        listed << list.field(QStringLiteral("tip_doc")).asString() + QLatin1Char(' ') +
                      list.field(QStringLiteral("nr_doc")).asString();
    return listed;
}

QString AwbDbFixture::keyArray(const QList<DocKey> &keys)
{
    QStringList elements;
    // tip and nr are inserted unescaped, so keys containing quotes or backslashes need their array
    // written by hand; an empty list gives "[]".
    for (const DocKey &key : keys)
        elements << QStringLiteral("{\"dataDoc\":\"%1\",\"tipDoc\":\"%2\",\"nrDoc\":\"%3\"}")
                        .arg(key.date.toString(Qt::ISODate), key.tip, key.nr);
    return QLatin1Char('[') + elements.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString AwbDbFixture::where(const DocKey &key)
{
    // Matches exactly one document by its three key columns; marks uses it as its filter.
    return QStringLiteral("data_doc = %1 AND tip_doc = %2 AND nr_doc = %3")
        .arg(sqlDate(key.date), sqlText(key.tip), sqlText(key.nr));
}
