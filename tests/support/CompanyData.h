#pragma once

#include <QString>

#include "platform/db/PgConnection.h"
#include "tests/support/TestDatabases.h"

// Fresh test databases whose company database holds a test's own tables and rows (the SQL
// given, run as the superuser), and a connection to it as user "zub".
class CompanyData : public TestDatabases
{
public:
    explicit CompanyData(const QString &fixtureSql);
    ~CompanyData();

    PgConnection connection;
};
