#include "tests/support/CompanyData.h"

CompanyData::CompanyData(const QString &fixtureSql)
{
    execCompany(fixtureSql);
    connectCompany(connection);
}

CompanyData::~CompanyData()
{
    // Closed before the databases are dropped.
    connection.close();
}
