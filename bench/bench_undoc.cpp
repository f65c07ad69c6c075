// The single-document list on 100,000 documents, in one process, against bare references:
//   search:    "Cauta" (dsDoc, its detail dsViewAwb, both grids attached and laid out)
//              vs  PQexecParams of dsDoc's statement
//   keystroke: one keystroke in the filter window over the list's rows (filter, grid model,
//              the AWB list following the current row; the repaint timed separately)
//              vs  a plain loop doing the same prefix test on the fetched rows
// Reads WZUBAWB_TEST_PGHOST (socket folder), WZUBAWB_TEST_PGPORT, WZUBAWB_TEST_PGPASSWORD and
// WZUBAWB_BENCH_COMPANY_DB (a database with the company schema); bench/run.sh sets them.

#include <chrono>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "app/ApplicationInstances.h"
#include "bench/PlainLoop.h"
#include "bench/RatioReporter.h"
#include "common/u_mFilterDs.h"
#include "documents/u_wAwbUnDoc.h"
#include "login/u_dmCon.h"
#include "platform/core/AppError.h"
#include "platform/db/PgResult.h"
#include "platform/ui/LateLinks.h"

namespace
{
    // Both search paths must return exactly this many rows: bareFetch and search abort on any
    // other count, so the fetch and the window always compare the same amount of work.
    constexpr int kDocuments = 100000;
    // Used as the window's DateEditDataIncep date and as the bare fetch's $1, so both searches run
    // with the same parameter; every generated document is dated from this day to 59 days after
    // it.
    const QDate kStart(2026, 1, 1);

    void connectCompany(PgConnection &connection)
    {
        connection.setServer(QStringLiteral("127.0.0.1"));
        connection.setPort(qEnvironmentVariableIntValue("WZUBAWB_TEST_PGPORT"));
        connection.setDatabase(qEnvironmentVariable("WZUBAWB_BENCH_COMPANY_DB"));
        connection.setUserName(QStringLiteral("zub"));
        connection.setPassword(qEnvironmentVariable("WZUBAWB_TEST_PGPASSWORD"));
        connection.setSslMode(QStringLiteral("require"));
    }

    void createDocuments(PgConnection &connection)
    {
        // Emptying the four tables first means each run starts from the same generated rows,
        // whatever an earlier run left behind.
        connection.executeCommand(QStringLiteral("truncate awb_colete, awb, doc_poz, doc cascade"));
        // Partners start with ten different words, so a two-letter prefix keeps a tenth of
        // the rows; every tenth document has an AWB.
        connection.executeCommand(QStringLiteral(
            "insert into doc (data_doc, tip_doc, nr_doc, partener, partener_punct_lucru, data_listare, data_livrare,"
            " data_doc_baza, tip_doc_baza, nr_doc_baza, mod_livrare_marfa, data_anulare) select"
            " date '2026-01-01' + (i % 60), (array['AVZ_C','FactCI','RepServ'])[1 + i % 3], lpad(i::text, 8, '0'),"
            " (array['Ana','Bogdan','Carpati','Dacia','Elcom','Farmacia','Gavril','Horeca','Iris','Jolidon'])[1 + i % 10]"
            "   || ' ' || substr(md5(i::text), 1, 6) || ' SRL',"
            " case when i % 3 = 0 then 'Sediu' else 'Punct ' || (i % 7) end,"
            " timestamp '2026-01-01 09:30' + (i % 60) * interval '1 day', date '2026-01-02' + (i % 60),"
            " case when i % 2 = 0 then date '2025-12-01' + (i % 30) end, case when i % 2 = 0 then 'Cmd_C' end,"
            " case when i % 2 = 0 then 'C' || i end, (array['Curier','Ridicare','Transport propriu'])[1 + i % 3],"
            " case when i % 50 = 0 then timestamp '2026-03-01 10:00' end"
            " from generate_series(1, %1) as i").arg(kDocuments));
        // One AWB for each document whose doc_id is a multiple of ten, numbered '809' plus the id
        // padded to eight digits: doc_id 40 gives '80900000040'.
        connection.executeCommand(QStringLiteral(
            "insert into awb (awb, firma_curier, data_doc, tip_doc, nr_doc, data_awb, tip_flux_awb, loc_emitere_awb)"
            " select '809' || lpad(doc_id::text, 8, '0'), 'DPD', data_doc, tip_doc, nr_doc, data_doc, 'trimitere', 'Vanzari'"
            " from doc where doc_id % 10 = 0"));
        // Refreshes the planner's statistics for the freshly filled tables before any timed query
        // runs.
        connection.executeCommand(QStringLiteral("analyze doc"));
        connection.executeCommand(QStringLiteral("analyze awb"));
    }

    QByteArray dsDocStatement()
    {
        // The window's own statement, so the reference fetch runs the same SQL text as dsDoc.
        QString sql = wAwbUnDoc->dsDoc.sql();
        // PQexecParams takes positional parameters, so every occurrence of the named one becomes
        // $1.
        sql.replace(QStringLiteral(":pDataIncep"), QStringLiteral("$1"));
        return sql.toUtf8();
    }

    PgResult bareFetch()
    {
        // Built once, on the first call; wAwbUnDoc must already exist by then.
        static const QByteArray sql = dsDocStatement();
        // Sent as text (no types or formats are given), so the server infers the parameter's type,
        // as it does for the ISO date "2026-01-01".
        const QByteArray start = kStart.toString(Qt::ISODate).toLatin1();
        const char *values[] = {start.constData()};
        PgResult res(PQexecParams(dmCon->conZub.handle(), sql.constData(), 1, nullptr, values, nullptr, nullptr, 0));
        // A failed query or a wrong row count would make the ratio meaningless, so the run stops
        // here.
        if (PQresultStatus(res.get()) != PGRES_TUPLES_OK || PQntuples(res.get()) != kDocuments) {
            std::fprintf(stderr, "bare fetch: %s\n", PQresultErrorMessage(res.get()));
            std::abort();
        }
        return res;
    }

    void press(QWidget *window, const char *button)
    {
        // Finds the button by its object name; click() runs the connected handler before
        // returning, as an operator's click would.
        window->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    }

    // "Cauta" as the operator presses it, then the grids take the new rows.
    void search()
    {
        press(wAwbUnDoc, "Button1");
        // Lets the grids take the new rows inside the timed iteration, so the search's cost
        // includes them.
        QApplication::processEvents();
        if (wAwbUnDoc->dsDoc.recordCount() != kDocuments)
            std::abort();
    }

    void BM_Search_BareLibpq(benchmark::State &state)
    {
        for (auto _ : state) {
            const PgResult res = bareFetch();
            // Keeps the fetched result in use, so the fetch cannot be dropped as dead work.
            benchmark::DoNotOptimize(PQntuples(res.get()));
        }
    }

    void BM_Search_Window(benchmark::State &state)
    {
        for (auto _ : state)
            search();
    }

    void BM_Keystroke_PlainLoop(benchmark::State &state)
    {
        // The argument is evaluated before plainPrefixLoop is entered, so the fetch itself happens
        // once, outside that loop.
        plainPrefixLoop(state, bareFetch());
    }

    // One keystroke in the filter window's edit: the list filters its rows, the grid model
    // takes them and the AWB list follows the new current row. The window paints afterwards,
    // timed only when `painted` (the plain loop paints nothing).
    void keystrokes(benchmark::State &state, bool painted)
    {
        // Set-up before the timed loop: the list is filled, the filter window opened for it and
        // the partner column chosen.
        search();
        press(wAwbUnDoc, "ButtonFilter");
        QApplication::processEvents();
        auto *combo = mFilterDs->findChild<QComboBox *>(QStringLiteral("ComboBoxFilter"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("partener")));
        auto *edit = mFilterDs->findChild<QLineEdit *>(QStringLiteral("EditFilter"));
        // Alternating between two prefixes changes the text on every iteration; setting the same
        // text again would emit no textChanged and filter nothing.
        int n = 0;
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            // textChanged runs the filter window's tracking handler at once, which sets the
            // dataset's filter text and turns filtering on.
            edit->setText(kKeystrokePrefixes[n++ % 2]);
            if (painted)
                QApplication::processEvents();
            // Only this span is reported (the benchmarks use manual time); when unpainted, it ends
            // before the pending events run.
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
            // Draining the events after the timing keeps the repaint out of the measurement and
            // stops it piling up into the next keystroke.
            if (!painted)
                QApplication::processEvents();
        }
        // Reports the count the list gives with the last prefix applied, as a check on how much
        // the filter left.
        state.counters["rows"] = double(wAwbUnDoc->dsDoc.recordCount());
        // An empty text makes the tracking handler remove the filter, so the next benchmark starts
        // from the unfiltered list.
        edit->clear();
        mFilterDs->hide();
    }

    void BM_Keystroke_FilterWindow(benchmark::State &state) { keystrokes(state, false); }
    void BM_Keystroke_FilterWindowPainted(benchmark::State &state) { keystrokes(state, true); }
}

BENCHMARK(BM_Search_BareLibpq)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Search_Window)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Keystroke_PlainLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// UseManualTime makes the reported time the sum of the SetIterationTime values rather than the
// loop's wall clock.
BENCHMARK(BM_Keystroke_FilterWindow)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseManualTime();
BENCHMARK(BM_Keystroke_FilterWindowPainted)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseManualTime();

int main(int argc, char **argv)
{
    // Only the database variable is checked; the connection's other variables are taken as set
    // along with it.
    if (qEnvironmentVariableIsEmpty("WZUBAWB_BENCH_COMPANY_DB")) {
        std::fprintf(stderr, "WZUBAWB_TEST_PG* / WZUBAWB_BENCH_COMPANY_DB not set: run bench/run.sh\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    int status = 0;
    {
        // Scoped to this block, so it ends before benchmark::Shutdown and before the QApplication
        // does.
        const ApplicationInstances instances;
        try {
            // The connection's holder comes first, because connectCompany and every query go
            // through dmCon->conZub.
            ApplicationInstances::create(dmCon);
            ApplicationInstances::create(wAwbUnDoc);
            ApplicationInstances::create(mFilterDs);
            // Runs only once dmCon, wAwbUnDoc and mFilterDs all exist.
            LateLinks::linkAll();
            connectCompany(dmCon->conZub);
            createDocuments(dmCon->conZub);
            wAwbUnDoc->show();
            // The window's search reads this date, the same kStart that bareFetch binds.
            wAwbUnDoc->findChild<QDateEdit *>(QStringLiteral("DateEditDataIncep"))->setDate(kStart);
            RatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            // A ratio is printed only when both benchmarks ran, since a benchmark filter may leave
            // one out.
            if (reporter.hasBoth("BM_Search_Window", "BM_Search_BareLibpq"))
                std::printf("Cauta: window / bare libpq = %.2f, best repetition %.2f (target <= 1.2)\n",
                            reporter.ratio("BM_Search_Window", "BM_Search_BareLibpq"),
                        reporter.bestRatio("BM_Search_Window", "BM_Search_BareLibpq"));
            if (reporter.hasBoth("BM_Keystroke_FilterWindow", "BM_Keystroke_PlainLoop"))
                std::printf("keystroke: filter window / plain loop = %.2f, best repetition %.2f (target <= 1.5)\n",
                            reporter.ratio("BM_Keystroke_FilterWindow", "BM_Keystroke_PlainLoop"),
                        reporter.bestRatio("BM_Keystroke_FilterWindow", "BM_Keystroke_PlainLoop"));
            if (reporter.hasBoth("BM_Keystroke_FilterWindowPainted", "BM_Keystroke_PlainLoop"))
                std::printf("keystroke with the window's repaint: / plain loop = %.2f (for information)\n",
                            reporter.ratio("BM_Keystroke_FilterWindowPainted", "BM_Keystroke_PlainLoop"));
        } catch (const AppError &e) {
            // Any AppError from creating the windows, connecting, filling the tables or the
            // benchmarks' handlers ends the run with status 1.
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            status = 1;
        }
    }
    benchmark::Shutdown();
    return status;
}
