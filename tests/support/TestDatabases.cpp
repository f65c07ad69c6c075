/*
 * Creates three databases from server-side templates, names them with a prefix unique to this
 * process and object, and drops them on destruction. Every query goes through exec, which opens
 * its own superuser connection, runs the SQL and closes it again. settings and connectCompany
 * build the program's side instead: user zub at 127.0.0.1.
 */
#include "tests/support/TestDatabases.h"

#include <atomic>

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/db/PgConnection.h"
#include "platform/db/PgResult.h"

#ifndef WZUBAWB_SOURCE_DIR
// Without a source root given at build time, SQL files are looked up relative to the working
// directory.
#define WZUBAWB_SOURCE_DIR "."
#endif

namespace
{
    // Counts the objects made in this process, so two objects in one test binary get different
    // prefixes.
    std::atomic<int> g_counter{0};

    PGconn *superuserConnection(const QString &socketDir, int port, const QString &database)
    {
        const QByteArray conninfo = QStringLiteral("host='%1' port=%2 dbname='%3' user=postgres")
                                        .arg(socketDir).arg(port).arg(database).toUtf8();
        PGconn *conn = PQconnectdb(conninfo.constData());
        if (PQstatus(conn) != CONNECTION_OK)
            qFatal("test database: cannot connect to %s: %s", conninfo.constData(), PQerrorMessage(conn));
        return conn;
    }
}

bool TestDatabases::available()
{
    return !qEnvironmentVariableIsEmpty("WZUBAWB_TEST_PGHOST");
}

TestDatabases::TestDatabases()
{
    if (!available())
        qFatal("WZUBAWB_TEST_PGHOST is not set: run the tests through ./test.sh");
    m_socketDir = qEnvironmentVariable("WZUBAWB_TEST_PGHOST");
    m_port = qEnvironmentVariableIntValue("WZUBAWB_TEST_PGPORT");
    m_password = qEnvironmentVariable("WZUBAWB_TEST_PGPASSWORD");
    m_caFile = qEnvironmentVariable("WZUBAWB_TEST_PGCA");
    const QString app = QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower();
    // Example: binary tst_formui, pid 4242 and the first object give t_tst_formui_4242_0. Hyphens
    // become underscores because the prefix goes unquoted into the CREATE and DROP statements.
    m_prefix = QStringLiteral("t_%1_%2_%3").arg(app).arg(QCoreApplication::applicationPid()).arg(g_counter++);
    m_prefix.replace(QLatin1Char('-'), QLatin1Char('_'));
    // Each copy is owned by zub, the user that settings and connectCompany log in as.
    exec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1 TEMPLATE zub_mob_tpl OWNER zub").arg(mobDb()));
    exec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1 TEMPLATE zub1_tpl OWNER zub").arg(companyDb()));
    exec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1 TEMPLATE zub_gen_tpl OWNER zub").arg(genDb()));
}

TestDatabases::~TestDatabases()
{
    // WITH (FORCE) ends any session still connected, such as a program connection a test left
    // open, so the drop does not fail.
    for (const QString &db : {mobDb(), companyDb(), genDb()})
        exec(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
}

QStringList TestDatabases::exec(const QString &database, const QString &sql) const
{
    PGconn *conn = superuserConnection(m_socketDir, m_port, database);
    const PgResult result(PQexec(conn, sql.toUtf8().constData()));
    PGresult *res = result.get();
    const ExecStatusType status = PQresultStatus(res);
    // Any other status, including an error in one statement of a multi-statement string, aborts
    // the process and prints the SQL.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        qFatal("test database: %s\n%s", PQresultErrorMessage(res), sql.toUtf8().constData());
    QStringList rows;
    // Only the first column is kept and NULL becomes a null QString; a command that returns no
    // rows gives an empty list.
    if (status == PGRES_TUPLES_OK && PQnfields(res) > 0)
        for (int r = 0; r < PQntuples(res); ++r)
            rows << (PQgetisnull(res, r, 0) ? QString() : QString::fromUtf8(PQgetvalue(res, r, 0)));
    PQfinish(conn);
    return rows;
}

void TestDatabases::loadFile(const QString &database, const QString &relativePath) const
{
    QFile file(QStringLiteral(WZUBAWB_SOURCE_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("test database: cannot read %s", qPrintable(file.fileName()));
    exec(database, QString::fromUtf8(file.readAll()));
}

void TestDatabases::loadDemo() const
{
    // The company files load in this listed order into the company database, then the locality
    // list into the nomenclature one.
    for (const char *file : {"010_login.sql", "020_nomenclatoare.sql", "030_documente.sql", "040_awb.sql", "050_demo_ziua.sql"})
        loadFile(companyDb(), QStringLiteral("sql/company/demo/") + QLatin1String(file));
    loadFile(genDb(), QStringLiteral("sql/gen/demo/010_localitati.sql"));
}

DeploymentSettings TestDatabases::settings() const
{
    DeploymentSettings s;
    // All three connections share host, port, user and password, and differ only in the database;
    // conZub names zub1, not companyDb().
    auto connection = [this](const QString &db) {
        ConnectionSettings c;
        c.server = host();
        c.port = m_port;
        c.database = db;
        c.user = QStringLiteral("zub");
        c.password = m_password;
        return c;
    };
    s.conZub = connection(QStringLiteral("zub1"));
    s.conZubMob = connection(mobDb());
    s.conZubGen = connection(genDb());
    s.dbCaBundle = m_caFile;
    return s;
}

void TestDatabases::install() const
{
    DeploymentSettings::setCurrent(settings());
}

void TestDatabases::connectCompany(PgConnection &connection) const
{
    connection.setServer(host());
    connection.setPort(m_port);
    connection.setDatabase(companyDb());
    connection.setUserName(QStringLiteral("zub"));
    connection.setPassword(m_password);
    // Without a CA file TLS is still required but the certificate goes unchecked; with one, libpq
    // also checks the server's name against it.
    connection.setSslMode(m_caFile.isEmpty() ? QStringLiteral("require") : QStringLiteral("verify-full"));
    connection.setSslRootCert(m_caFile);
}

namespace
{
    // One filter serves both count and termination, so both see the same sessions; the three
    // placeholders take this object's databases.
    const char kProgramSessions[] = "from pg_stat_activity where usename = 'zub' and datname in ('%1', '%2', '%3')";
}

int TestDatabases::programSessions() const
{
    const QStringList count = exec(QStringLiteral("postgres"), QStringLiteral("select count(*) ")
                                                                   + QString::fromLatin1(kProgramSessions).arg(mobDb(), companyDb(), genDb()));
    // count(*) comes back as one text row; value(0) on an empty list gives an empty string, which
    // converts to 0.
    return count.value(0).toInt();
}

void TestDatabases::terminateProgramSessions() const
{
    // The second argument makes the server wait up to 5000 ms for each session to end before the
    // call returns.
    exec(QStringLiteral("postgres"), QStringLiteral("select pg_terminate_backend(pid, 5000) ")
                                         + QString::fromLatin1(kProgramSessions).arg(mobDb(), companyDb(), genDb()));
}
