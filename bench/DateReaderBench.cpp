// The date reader over the forms a date column or an import meets, one text per iteration: plain
// separated dates (the cheap first pattern), texts that need folding, era names, month names and numbers.
#include <benchmark/benchmark.h>

#include "script/QvStrMacro.h"

namespace {
void ReadDates(benchmark::State& state, const char* text) {
    TStringList args;
    args.Add(text);
    bool ok = false;
    for (auto _ : state) benchmark::DoNotOptimize(TQvStrMacro::Days_a(ok, true, &args));
    if (!ok) state.SkipWithError("not read as a date");
}
}  // namespace

BENCHMARK_CAPTURE(ReadDates, separated, "2018/04/01");
BENCHMARK_CAPTURE(ReadDates, with_time, "2018-04-01 12:00");
BENCHMARK_CAPTURE(ReadDates, full_width, "２０１８／０４／０１");
BENCHMARK_CAPTURE(ReadDates, era, "平成30年4月1日");
BENCHMARK_CAPTURE(ReadDates, month_name, "01/APR/2018");
BENCHMARK_CAPTURE(ReadDates, yyyymmdd, "20180401");
