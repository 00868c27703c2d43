// Chart data and filter take-over of a summary. A summary of 100,000 rows (200 categories by 20 series
// by 25 shops: the shop viewpoint stands after the first value column, so each category and series key
// has 25 rows and the chart takes the first) is read as a chart of 200 points by 20 series:
// - ChartIndexed: GetSumStrings and every GetGraphVal of the chart, through the row index built once.
// - ChartScanPerValue: the same values found the way a scan from the top finds them (the category and
//   series keys of each row joined again for every value), timed over one series of 200 points; its
//   per-value counter times 4,000 gives the whole chart's cost.
// - SyncVisList over growing summaries (10,000 and 100,000 rows) with every other key of the leading
//   viewpoints selected: the take-over through a sorted key set grows as n log n.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchCaps.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/CFormat.h"
#include "rtl/StringList.h"
#include "summary/SummaryMod.h"

namespace {

using bench::Caption;

struct Chart {
    CCapInfoList src, caps;
    std::vector<std::unique_ptr<TStringList>> records;
    CSummaryMod sum;
    // categories x series x shops rows.
    Chart(int categories, int series, int shops) {
        Caption(src, "c", "c", 0);
        Caption(src, "s", "s", 0);
        Caption(src, "h", "h", 0);
        Caption(src, "n", "n", 1);
        Caption(caps, "c", "分類", 0)->Viewpoint = true;
        Caption(caps, "s", "系列", 0)->Viewpoint = true;
        Caption(caps, "n", "金額", 1)->SumType = 4;
        Caption(caps, "h", "店", 0)->Viewpoint = true;
        Caption(caps, "n", "売上", 1)->SumType = 4;
        sum.Reset(nullptr, &caps, &src);
        for (int c = 0; c < categories; ++c)
            for (int s = 0; s < series; ++s)
                for (int h = 0; h < shops; ++h) {
                    auto record = std::make_unique<TStringList>();
                    record->Add(CFormat("c%04d", c));
                    record->Add(CFormat("s%02d", s));
                    record->Add(CFormat("h%02d", h));
                    record->Add(CFormat("%d", c + s + h));
                    sum.AddSource(record.get());
                    records.push_back(std::move(record));
                }
        sum.Sort();
        sum.PostSort();
        sum.SetGraphParam(0, 0, 0);
    }
};

Chart& Shared() {
    static Chart* chart = new Chart(200, 20, 25);
    return *chart;
}

void ChartIndexed(benchmark::State& state) {
    Chart& chart = Shared();
    double total = 0;
    for (auto _ : state) {
        TStringList series, points;
        chart.sum.GetViewStrings(&points);
        chart.sum.GetSumStrings(&series);  // drops the index: it is rebuilt inside the round
        for (int s = 0; s < series.Count(); ++s)
            for (int p = 0; p < points.Count(); ++p) {
                bool ok = false;
                total += chart.sum.GetGraphVal(s, p, ok);
            }
    }
    benchmark::DoNotOptimize(total);
    state.counters["rows"] = chart.sum.CurDst->Count();
    state.counters["values"] = 200 * 20;
}
BENCHMARK(ChartIndexed)->Unit(benchmark::kMillisecond);

// The row a scan from the top finds for a category and series key.
int ScanRow(CSummaryMod& sum, const AnsiString& category, const AnsiString& series) {
    CStringsList* rows = sum.GetGraphDst();
    bool seen = false;
    for (int r = 0; r < rows->Count(); ++r) {
        const TStringList* row = rows->Get(r);
        AnsiString cat, ser;
        for (size_t k = 0; k < sum.ViewEnumCols.size(); ++k) {
            AnsiString& key = static_cast<int>(k) <= sum.ViewEnumCatPos ? cat : ser;
            const AnsiString& text = row->Strings(sum.ViewEnumCols[k]);
            key = key.IsEmpty() ? text : key + "_" + text;
        }
        if (cat == category) {
            seen = true;
            if (ser == series) return r;
        } else if (seen) {
            return -1;
        }
    }
    return -1;
}

void ChartScanPerValue(benchmark::State& state) {
    Chart& chart = Shared();
    const TStringList* seriesKeys = chart.sum.ViewEnumList.Get(0);
    const TStringList* categoryKeys = chart.sum.ViewEnumList.Get(1);
    long long found = 0;
    for (auto _ : state)
        for (int p = 0; p < categoryKeys->Count(); ++p)
            found += ScanRow(chart.sum, categoryKeys->Strings(p), seriesKeys->Strings(seriesKeys->Count() - 1));
    benchmark::DoNotOptimize(found);
    state.counters["per_value"] = benchmark::Counter(static_cast<double>(state.iterations()) * categoryKeys->Count(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ChartScanPerValue)->Unit(benchmark::kMillisecond);

void SyncVisList(benchmark::State& state) {
    const int categories = static_cast<int>(state.range(0));
    Chart src(categories, 20, 25), dst(categories, 20, 25);
    for (auto _ : state) {
        state.PauseTiming();
        auto* sel = new CStringsList;
        // Every other category and series key (25 rows each): half the rows match.
        for (int r = 0; r < src.sum.CurDst->Count(); ++r)
            if ((r / 25) % 2 == 0) sel->Add(src.sum.CurDst->Get(r));
        src.sum.SetVisList_b(sel);
        state.ResumeTiming();
        dst.sum.SyncVisList(&src.sum);
    }
    state.counters["rows"] = dst.sum.CurDst->Count();
    state.counters["selected"] = dst.sum.GetDst()->Count();
}
BENCHMARK(SyncVisList)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
