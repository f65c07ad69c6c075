/*
 * Times the filter step alone. The result is fetched once before the loop, and each iteration
 * alternates the two prefixes and rebuilds the indices of rows whose partner, decoded from UTF-8,
 * starts with the prefix.
 */
#include "bench/PlainLoop.h"

#include <vector>

#include <libpq-fe.h>

const QString kKeystrokePrefixes[2] = {QStringLiteral("fa"), QStringLiteral("far")};

void plainPrefixLoop(benchmark::State &state, const PgResult &result)
{
    PGresult *res = result.get();
    const int rows = PQntuples(res);
    const int column = PQfnumber(res, "partener");
    std::vector<int> visible;
    int n = 0;
    for (auto _ : state) {
        const QString &prefix = kKeystrokePrefixes[n++ % 2];
        visible.clear();
        visible.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row)
            if (QString::fromUtf8(PQgetvalue(res, row, column), PQgetlength(res, row, column)).startsWith(prefix, Qt::CaseInsensitive))
                visible.push_back(row);
        benchmark::DoNotOptimize(visible.data());
    }
    // The counter reports the row count of the last iteration only.
    state.counters["rows"] = double(visible.size());
}
