// Start-up of the program on the bundled sample: from the main window's construction (file names, the
// window, the folder tree file) through its showing, the settings, the login and the working state with
// the folder tree filled, until the window is shown and idle. The splash's deliberate minimum stay (1.8 s,
// a design choice, not work) is set to 0 here; the figure is the work the user waits for besides it.
// Run from the build folder so that sample-data/ is found (or name the sample's base path as argument).
#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/main/MainForm.h"
#include "rtl/Files.h"

namespace {
std::string g_base = "sample-data/talvenor-sample";

void BM_StartToShownMainWindow(benchmark::State& state) {
    SplashMinimumMs = 0;
    const AnsiString cwd = GetCurrentDir();
    const AnsiString base = ExpandFileName(AnsiString(g_base.c_str()));
    for (auto _ : state) {
        SetCurrentDir(cwd);
        auto window = std::make_unique<TFormMain>(std::vector<AnsiString>{base}, ExpandFileName("talvenor"));
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        QApplication::processEvents();
        if (!window->TopFolder) state.SkipWithError("the start-up did not reach the working state");
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    SetCurrentDir(cwd);
}
BENCHMARK(BM_StartToShownMainWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc > 1) g_base = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
