#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/core/DeploymentSettings.h"

// Three fresh databases (directory, company, nomenclature) copied from the templates that the
// test script loaded from sql/, on the throwaway server the test script started. Dropped again
// when the object goes. Reads WZUBAWB_TEST_PG* from the environment.
class TestDatabases
{
public:
    TestDatabases();
    ~TestDatabases();
    TestDatabases(const TestDatabases &) = delete;
    TestDatabases &operator=(const TestDatabases &) = delete;

    static bool available();

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString caFile() const { return m_caFile; }
    QString mobDb() const { return m_prefix + QStringLiteral("_mob"); }
    QString companyDb() const { return m_prefix + QStringLiteral("_co"); }
    QString genDb() const { return m_prefix + QStringLiteral("_gen"); }

    // Runs SQL as the superuser in one of the databases; returns the first column of the rows.
    QStringList exec(const QString &database, const QString &sql) const;
    QStringList execCompany(const QString &sql) const { return exec(companyDb(), sql); }
    QStringList execMob(const QString &sql) const { return exec(mobDb(), sql); }
    QStringList execGen(const QString &sql) const { return exec(genDb(), sql); }
    // The sessions that user "zub" (the program) holds on the server in these three databases.
    int programSessions() const;
    // Ends those sessions from the server's side, as an administrator or a crash would; waits
    // until the server no longer lists them. Only these databases: other tests share the server.
    void terminateProgramSessions() const;
    // Loads a SQL file of the project (path relative to the source root) into a database.
    void loadFile(const QString &database, const QString &relativePath) const;
    // Loads the demo's company data (its dates moved to today, as ./run.sh does) and the
    // demo's locality lists.
    void loadDemo() const;

    // Points a connection straight at the company database (tests of data modules that
    // do not go through the login).
    void connectCompany(class PgConnection &connection) const;

    // Settings whose three connections point at these databases as user "zub".
    DeploymentSettings settings() const;
    // Makes settings() the settings of this run.
    void install() const;

private:
    QString m_socketDir;
    int m_port = 0;
    QString m_password;
    QString m_caFile;
    QString m_prefix;
};
