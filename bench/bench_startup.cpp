// Start-up of the program, in whole processes spawned from this one: the program's own start
// (the units' initialisation, the application object, every window and data module created in
// the creation order, the main window shown) against two bare Qt windows shown the same way: one
// that shows a button and a label, whose floor holds the fonts that any window with text loads,
// and an empty one. Every child is this same executable, so loading the libraries costs them
// alike. A further child shows the main window alone, with no other window or data module
// created: the floor that creating the rest of the program adds to.
//   bench_startup [benchmark options]     (the children run as: bench_startup --child full|menu|text|bare)
// Offscreen by default; QT_QPA_PLATFORM=xcb measures on a real X display.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "app/ApplicationInstances.h"
#include "app/startup.h"
#include "app/u_wZubAwbMenu.h"
#include "bench/RatioReporter.h"

extern char **environ;

namespace
{
    const char *g_self = nullptr;
    // The children's processor time (user and system), per mode: on a busy machine the wall
    // clock also counts the waits for a processor.
    std::map<std::string, std::pair<double, int>> g_childCpu;

    // Returns once the window is on the screen (or after ten seconds, which fails the child).
    bool waitUntilShown(QWidget *window)
    {
        window->show();
        QElapsedTimer clock;
        clock.start();
        while (!window->windowHandle() || !window->windowHandle()->isExposed()) {
            if (clock.elapsed() > 10000)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QApplication::processEvents();
        return true;
    }

    int runChild(const char *mode, int argc, char **argv)
    {
        const bool bare = std::strcmp(mode, "bare") == 0, text = std::strcmp(mode, "text") == 0;
        if (!bare && !text)
            registerUnits();
        QApplication application(argc, argv);
        // Start-up ends with the window on the screen: the child leaves at once, without the
        // tear-down of its windows.
        if (bare || text) {
            auto *window = new QWidget;
            window->resize(254, 176);
            if (text) {
                auto *layout = new QVBoxLayout(window);
                layout->addWidget(new QLabel(QStringLiteral("Documente Livrabile")));
                layout->addWidget(new QPushButton(QStringLiteral("Cauta")));
            }
            std::_Exit(waitUntilShown(window) ? 0 : 2);
        }
        if (std::strcmp(mode, "menu") == 0)
            ApplicationInstances::create(wZubAwbMenu);
        else
            createApplicationInstances();
        std::_Exit(waitUntilShown(wZubAwbMenu) ? 0 : 2);
    }

    void spawnChild(benchmark::State &state, const char *mode)
    {
        char *argv[] = {const_cast<char *>(g_self), const_cast<char *>("--child"), const_cast<char *>(mode), nullptr};
        for (auto _ : state) {
            pid_t pid = 0;
            if (posix_spawn(&pid, g_self, nullptr, nullptr, argv, environ) != 0) {
                state.SkipWithError("cannot start the child");
                return;
            }
            int status = 0;
            rusage usage{};
            wait4(pid, &status, 0, &usage);
            auto &[seconds, runs] = g_childCpu[mode];
            seconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            ++runs;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                state.SkipWithError("the child failed");
                return;
            }
        }
    }

    void BM_Startup_BareWindow(benchmark::State &state) { spawnChild(state, "bare"); }
    void BM_Startup_ButtonAndLabel(benchmark::State &state) { spawnChild(state, "text"); }
    void BM_Startup_MainWindowOnly(benchmark::State &state) { spawnChild(state, "menu"); }
    void BM_Startup_Program(benchmark::State &state) { spawnChild(state, "full"); }

    // The wall-clock ratios of one child to both bare windows.
    void printRatios(const RatioReporter &reporter, const char *label, const std::string &measured)
    {
        const std::pair<const char *, const char *> references[] = {
            {"BM_Startup_ButtonAndLabel", "window with a button and a label"}, {"BM_Startup_BareWindow", "empty window"}};
        for (const auto &[reference, name] : references)
            if (reporter.hasBoth(measured, reference))
                std::printf("start-up: %s / %s = %.2f, best repetition %.2f\n", label, name,
                            reporter.ratio(measured, reference), reporter.bestRatio(measured, reference));
    }
}

BENCHMARK(BM_Startup_BareWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_Startup_ButtonAndLabel)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_Startup_MainWindowOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_Startup_Program)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argv[2], argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_self = argv[0];
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter, "program", "BM_Startup_Program");
    printRatios(reporter, "main window alone", "BM_Startup_MainWindowOnly");
    const auto cpu = [](const char *mode) { return g_childCpu[mode].first / qMax(1, g_childCpu[mode].second); };
    if (g_childCpu.count("full") && g_childCpu.count("menu") && g_childCpu.count("text") && g_childCpu.count("bare"))
        std::printf("start-up processor time: program %.1f ms, main window alone %.1f ms, window with a button and a label"
                    " %.1f ms, empty window %.1f ms (program / button and label = %.2f, program / empty = %.2f)\n",
                    cpu("full") * 1000, cpu("menu") * 1000, cpu("text") * 1000, cpu("bare") * 1000, cpu("full") / cpu("text"),
                    cpu("full") / cpu("bare"));
    benchmark::Shutdown();
    return 0;
}
