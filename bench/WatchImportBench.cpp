// The continuous import on TALVENOR_BENCH_WATCH_FILES small files (default 10,000, and a quarter of that,
// to show how the time grows with the count) arriving in a watched folder: the time from the first file
// written to the last one imported and moved into the dated folder. A writer thread drops the files (one
// row each) as fast as it can while the worker waits on its folder; the main thread serves the worker's
// synchronised calls as the window's message loop would. Interval 1 and judge time 0.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "folders/defs/RuleFolderTbl.h"
#include "io/ImportSettings.h"
#include "io/PdReadingTh.h"
#include "recfile/engine/Orvex.h"
#include "recfile/engine/Tunables.h"
#include "recfile/table/OxRecord.h"
#include "rtl/ErrorReport.h"
#include "rtl/Thread.h"

namespace {

int Files() {
    const char* n = std::getenv("TALVENOR_BENCH_WATCH_FILES");
    return n ? std::atoi(n) : 10000;
}

void BM_WatchedFolderImport(benchmark::State& state) {
    SilentPrintErr = true;
    SyncMode_OX = 0;
    ReadCsvKeepStored = true;
    const int files = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::string root = "/tmp/talvenor-wbench-" + std::to_string(getpid());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "/in");
        const std::string table = root + "/t.oxr";
        {
            COxRecord t;
            t.SetFileName(AnsiString(table));
            t.AddColumn("code", OxrTypeInt, 0);
            t.AddColumn("name", OxrTypeString, 0);
            t.Open();
        }
        CRuleFolderTbl folder{nullptr};
        folder.TableName = "T";
        folder.FileName = table.c_str();
        folder.InitTable();
        folder.CapInfoList = std::make_unique<CCapInfoList>();
        folder.UpdateCapInfoList();
        TPdReadingTh worker(true);
        worker.Param->RuleFolder = &folder;
        worker.Param->Kind = CReadCsvParam::KindComma;
        worker.Param->Columns.AddObject("T.code", reinterpret_cast<void*>(0));
        worker.Param->Columns.AddObject("T.name", reinterpret_cast<void*>(1));
        worker.Param->Patterns.SetText(AnsiString(root + "/in/*.csv"));
        worker.Param->Interval = 1;
        worker.Param->JudgeTime = 0;
        worker.Start();
        while (worker.ScanCount < 1) CheckSynchronize(5);

        const auto start = std::chrono::steady_clock::now();
        std::thread writer([&] {
            for (int i = 0; i < files; ++i) {
                const std::string name = root + "/in/f" + std::to_string(i) + ".csv";
                std::ofstream(name + ".tmp") << i << ",n" << i << "\r\n";
                std::filesystem::rename(name + ".tmp", name);  // whole files only
            }
        });
        int moved = 0;
        const std::string dated = root + "/in";
        while (moved < files) {
            // Serve the worker for a while, then count (counting lists the dated folder).
            const auto slice = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            while (std::chrono::steady_clock::now() < slice) CheckSynchronize(5);
            moved = 0;
            for (const auto& d : std::filesystem::directory_iterator(dated))
                if (d.is_directory() && d.path().filename() != "Error")
                    moved = static_cast<int>(std::distance(std::filesystem::directory_iterator(d.path()),
                                                           std::filesystem::directory_iterator{}));
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        writer.join();
        worker.Stop();
        worker.WaitFor();
        state.SetIterationTime(seconds);
        state.counters["files"] = files;
        state.counters["scans"] = worker.ScanCount.load();
        state.counters["files_per_s"] = files / seconds;
        std::filesystem::remove_all(root);
    }
}
BENCHMARK(BM_WatchedFolderImport)->Arg(Files() / 4)->Arg(Files())->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace
