/*
 * Builds quoted SQL literals: it's becomes 'it''s', and a date becomes its ISO text quoted the
 * same way.
 */
#include "tests/support/SqlLiterals.h"

QString sqlText(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString sqlDate(const QDate &date)
{
    return sqlText(date.toString(Qt::ISODate));
}
