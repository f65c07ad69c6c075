// The dataset layer against the bare client on 100,000 documents of the multi-document list's
// shape, in one process: loading the rows, and one keystroke of the filter window.
//   load:      PgQuery::open          vs  PQexecParams of the same statement
//   keystroke: a new "like" filter    vs  a plain loop doing the same prefix test
// Reads WZUBAWB_TEST_PGHOST (socket folder of the server), WZUBAWB_TEST_PGPORT and
// WZUBAWB_TEST_PGPASSWORD (role zub); bench/run.sh starts a server and sets them.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDate>

#include "platform/core/AppError.h"
#include "platform/db/PgConnection.h"
#include "platform/db/PgQuery.h"
#include "platform/db/PgResult.h"
#include "platform/ui/DataSetTableModel.h"
#include "bench/PlainLoop.h"
#include "bench/RatioReporter.h"

namespace
{
    // This must match the generate_series bound below, because bareFetch aborts when the row count
    // differs.
    constexpr int kDocuments = 100000;

    // PgQuery fills the named parameter :pDataIncep, and bareFetch rewrites it to $1 for libpq.
    const char kStatement[] =
        "select cast(false as boolean) as selected, partener, partener_punct_lucru, data_doc, tip_doc, nr_doc, "
        "eu_punct_lucru, magazie_sursa, magazie_dest, mod_livrare_marfa, doc_id, data_cmdc, tip_cmdc, nr_cmdc, "
        "magazie_punct_lucru from doc_bench where data_doc >= :pDataIncep "
        "order by partener, partener_punct_lucru, magazie_punct_lucru, magazie_sursa, data_doc, tip_doc, nr_doc";

    struct Server
    {
        QString socketDir = qEnvironmentVariable("WZUBAWB_TEST_PGHOST");
        int port = qEnvironmentVariableIntValue("WZUBAWB_TEST_PGPORT");
        QString password = qEnvironmentVariable("WZUBAWB_TEST_PGPASSWORD");
        // The process id in the name keeps concurrent runs from sharing a database.
        QString database = QStringLiteral("bench_%1").arg(QCoreApplication::applicationPid());

        // Each call opens its own connection as postgres through the socket folder and runs one
        // command. Anything but PGRES_COMMAND_OK prints the server error and ends the process.
        void superuser(const QString &sql) const
        {
            const QByteArray info = QStringLiteral("host='%1' port=%2 dbname=postgres user=postgres").arg(socketDir).arg(port).toUtf8();
            PGconn *conn = PQconnectdb(info.constData());
            const PgResult res(PQexec(conn, sql.toUtf8().constData()));
            const bool ok = PQresultStatus(res.get()) == PGRES_COMMAND_OK;
            if (!ok)
                std::fprintf(stderr, "%s\n", PQerrorMessage(conn));
            PQfinish(conn);
            // The connection is finished before exiting, so a failed command leaves no session
            // open.
            if (!ok)
                std::exit(1);
        }
    };

    // main points these at its own locals before any benchmark runs, and they stay valid until
    // main returns.
    Server *g_server = nullptr;
    PgConnection *g_connection = nullptr;
    // kStart is the day the insert adds i % 60 days to, so data_doc >= kStart keeps all 100,000
    // rows, as bareFetch's count check requires.
    const QDate kStart(2026, 1, 1);

    void createDocuments()
    {
        g_server->superuser(QStringLiteral("CREATE DATABASE %1 OWNER zub").arg(g_server->database));
        g_connection->setServer(QStringLiteral("127.0.0.1"));
        g_connection->setPort(g_server->port);
        g_connection->setDatabase(g_server->database);
        g_connection->setUserName(QStringLiteral("zub"));
        g_connection->setPassword(g_server->password);
        g_connection->setSslMode(QStringLiteral("require"));
        // Partners start with ten different words, so a one- or two-letter prefix keeps a
        // tenth of the rows, as typing a name does in the list.
        g_connection->executeCommand(QStringLiteral(
            "create table doc_bench (partener text, partener_punct_lucru text, data_doc date, tip_doc text, nr_doc text,"
            " eu_punct_lucru text, magazie_sursa text, magazie_dest text, mod_livrare_marfa text, doc_id bigint,"
            " data_cmdc date, tip_cmdc text, nr_cmdc text, magazie_punct_lucru text)"));
        // Trace for i = 12: the word is index 1 + 2 = 3, 'Carpati'; 12 % 3 = 0 gives 'Sediu' and
        // 'AVZ_C'; nr_doc is '00000012'; 12 % 4 = 0 leaves magazie_dest null; 12 is even, so the
        // order fields are set. Only 'Farmacia' starts with "fa", so both prefixes keep 10,000
        // rows.
        g_connection->executeCommand(QStringLiteral(
            "insert into doc_bench select"
            " (array['Ana','Bogdan','Carpati','Dacia','Elcom','Farmacia','Gavril','Horeca','Iris','Jolidon'])[1 + i % 10]"
            "   || ' ' || substr(md5(i::text), 1, 6) || ' SRL',"
            " case when i % 3 = 0 then 'Sediu' else 'Punct ' || (i % 7) end,"
            " date '2026-01-01' + (i % 60), (array['AVZ_C','FactCI','RepServ'])[1 + i % 3], lpad(i::text, 8, '0'),"
            " 'Central', 'M' || (i % 5), case when i % 4 = 0 then null else 'D' || (i % 3) end,"
            " (array['Curier','Ridicare','Transport propriu'])[1 + i % 3], i,"
            " case when i % 2 = 0 then date '2025-12-01' + (i % 30) end, case when i % 2 = 0 then 'Cmd_C' end,"
            " case when i % 2 = 0 then 'C' || i end, 'Depozit ' || (i % 5)"
            " from generate_series(1, %1) as i").arg(kDocuments));
        // analyze gives the planner statistics before anything is timed.
        g_connection->executeCommand(QStringLiteral("analyze doc_bench"));
    }

    void prepareQuery(PgQuery &query)
    {
        query.setObjectName(QStringLiteral("dsDocFaraAwb"));
        query.setConnection(g_connection);
        query.setSql(QString::fromLatin1(kStatement));
        query.setParam(QStringLiteral("pDataIncep"), kStart);
        query.setFieldOrder({QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc"),
                             QStringLiteral("eu_punct_lucru"), QStringLiteral("magazie_sursa"), QStringLiteral("magazie_dest"),
                             QStringLiteral("partener"), QStringLiteral("partener_punct_lucru"),
                             QStringLiteral("magazie_punct_lucru"), QStringLiteral("selected"), QStringLiteral("data_cmdc"),
                             QStringLiteral("tip_cmdc"), QStringLiteral("nr_cmdc"), QStringLiteral("mod_livrare_marfa"),
                             QStringLiteral("doc_id")});
        // As the multi-document list's dataset: the filter-record handler sets the case option.
        query.setOnFilterRecord([](PgQuery *dataSet, bool &) { dataSet->setFilterCaseInsensitive(true); });
    }

    PgResult bareFetch()
    {
        // Only the first occurrence of the name matters, since the statement holds it once. The
        // date is sent as ISO text, and with no types given the server infers them.
        const QByteArray sql = QByteArray(kStatement).replace(":pDataIncep", "$1");
        const QByteArray start = kStart.toString(Qt::ISODate).toLatin1();
        const char *values[] = {start.constData()};
        // Format 0 asks for a text result, as the plain loop's UTF-8 decoding expects.
        PgResult res(PQexecParams(g_connection->handle(), sql.constData(), 1, nullptr, values, nullptr, nullptr, 0));
        // abort stops the whole run, so no ratio is ever printed from a wrong result.
        if (PQresultStatus(res.get()) != PGRES_TUPLES_OK || PQntuples(res.get()) != kDocuments)
            std::abort();
        return res;
    }

    void BM_Load_BareLibpq(benchmark::State &state)
    {
        // Each iteration is a full round trip, and its result is freed when res leaves scope.
        for (auto _ : state) {
            const PgResult res = bareFetch();
            benchmark::DoNotOptimize(PQntuples(res.get()));
        }
    }

    void BM_Load_PgQuery(benchmark::State &state)
    {
        PgQuery query;
        prepareQuery(query);
        for (auto _ : state) {
            // Opening and closing inside the loop makes each iteration a fresh fetch.
            query.open();
            benchmark::DoNotOptimize(query.recordCount());
            query.close();
        }
    }

    void BM_Keystroke_PlainLoop(benchmark::State &state)
    {
        // The fetch happens once, before plainPrefixLoop starts timing.
        plainPrefixLoop(state, bareFetch());
    }

    void BM_Keystroke_PgQuery(benchmark::State &state)
    {
        PgQuery query;
        prepareQuery(query);
        query.open();
        // The grid is attached before filtering, so rowCount below reflects each new filter.
        DataSetTableModel grid(&query, {{QStringLiteral("selected")}, {QStringLiteral("partener")}, {QStringLiteral("data_doc")}});
        query.setFiltered(true);
        int n = 0;
        for (auto _ : state) {
            // What the filter window does on a keystroke in its text box.
            query.setFilterText(QStringLiteral("partener like '%1%'").arg(kKeystrokePrefixes[n++ % 2]));
            benchmark::DoNotOptimize(grid.rowCount());
        }
        state.counters["rows"] = double(query.recordCount());
    }
}

// MinTime is in seconds; the loads get longer than the keystrokes because each iteration is
// slower.
BENCHMARK(BM_Load_BareLibpq)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Load_PgQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Keystroke_PlainLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Keystroke_PgQuery)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // This is checked before benchmark::Initialize, so a run without the variables does nothing
    // else.
    if (qEnvironmentVariableIsEmpty("WZUBAWB_TEST_PGHOST")) {
        std::fprintf(stderr, "WZUBAWB_TEST_PG* not set: run bench/run.sh\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    Server server;
    PgConnection connection;
    g_server = &server;
    g_connection = &connection;
    int status = 0;
    try {
        // Creation is inside the try, so a failure still reaches the drop below.
        createDocuments();
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        if (reporter.has("BM_Load_BareLibpq") && reporter.has("BM_Load_PgQuery")) {
            // seconds() is the mean over all repetitions. The targets are only printed and never
            // change the exit status.
            const double ratio = reporter.seconds("BM_Load_PgQuery") / reporter.seconds("BM_Load_BareLibpq");
            std::printf("load: PgQuery / bare libpq = %.2f (target <= 1.5)\n", ratio);
        }
        if (reporter.has("BM_Keystroke_PlainLoop") && reporter.has("BM_Keystroke_PgQuery")) {
            const double keystroke = reporter.seconds("BM_Keystroke_PgQuery");
            const double ratio = keystroke / reporter.seconds("BM_Keystroke_PlainLoop");
            std::printf("keystroke: PgQuery / plain loop = %.2f (target <= 3), %.1f ms (target < 50 ms)\n", ratio,
                        keystroke * 1000.0);
        }
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        status = 1;
    }
    // The connection is closed before the drop, and FORCE ends any session still attached.
    connection.close();
    server.superuser(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(server.database));
    benchmark::Shutdown();
    return status;
}
