// The local filter expression of a dataset, over a few fetched rows of every field type:
// any text either is refused with a DbError or filters the rows, and an expression and its
// "not" form split the rows between them. Needs the throwaway server of tests/fuzz/run.sh
// (WZUBAWB_TEST_PGHOST, WZUBAWB_TEST_PGPORT); rows are fetched once, the filter runs locally.
#include <cstdio>
#include <cstdlib>

#include <QLocale>

#include "platform/core/AppError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/PgQuery.h"
#include "tests/fuzz/FuzzCheck.h"

namespace
{
    PgConnection *connection = nullptr;
    PgQuery *rows = nullptr;
    int total = 0;

    // The number of rows the filter lets through; nothing when the text is refused.
    std::optional<int> visibleRows(const QString &text)
    {
        try {
            rows->setFilterText(text);
        } catch (const DbError &) {
            return std::nullopt;
        }
        return rows->recordCount();
    }
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (qEnvironmentVariableIsEmpty("WZUBAWB_TEST_PGHOST")) {
        std::fprintf(stderr, "WZUBAWB_TEST_PGHOST is not set: run through tests/fuzz/run.sh\n");
        std::exit(2);
    }
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    connection = new PgConnection;
    connection->setServer(qEnvironmentVariable("WZUBAWB_TEST_PGHOST"));
    connection->setPort(qEnvironmentVariableIntValue("WZUBAWB_TEST_PGPORT"));
    connection->setDatabase(QStringLiteral("postgres"));
    connection->setUserName(QStringLiteral("postgres"));
    rows = new PgQuery;
    rows->setConnection(connection);
    rows->setSql(QStringLiteral(
        "SELECT * FROM (VALUES "
        "('Ion Popescu'::text, true, DATE '2024-03-05', TIMESTAMP '2024-03-05 10:30:00', 12.5::numeric, 7::int, 'AVZ_C'::varchar(7)), "
        "('ștefan_%x''y', false, NULL, NULL, NULL, NULL, 'FactCI'), "
        "(NULL, NULL, DATE '1999-12-31', TIMESTAMP '2024-03-05 00:00:00', -0.5, 0, NULL), "
        "('', true, DATE '2024-03-05', NULL, 1e15, 2147483647, 'RepServ')"
        ") AS t(nume, selected, data_doc, data_ora, valoare, nr, tip_doc)"));
    rows->open();
    rows->setFiltered(true);
    total = rows->recordCount();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    rows->setFilterText(QString());
    rows->setFilterCaseInsensitive(data[0] & 1);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const std::optional<int> matched = visibleRows(text);
    if (!matched)
        return 0;
    FUZZ_CHECK(*matched >= 0 && *matched <= total);
    if (const std::optional<int> others = visibleRows(QStringLiteral("not ") + text))
        FUZZ_CHECK(*matched + *others == total);
    return 0;
}
