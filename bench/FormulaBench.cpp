// One computed-column formula over 1,000,000 rows: compiled once and run per row, against direct
// expansion of the formula text per row. Column values change with every row.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "script/QvStrMacro.h"

namespace {
const int kRows = 1000000;

// The current row's cells, answered through the column-value hook as a record selector does.
struct Row {
    AnsiString price, qty, name;
};

std::vector<Row> MakeRows() {
    std::vector<Row> rows(kRows);
    for (int i = 0; i < kRows; ++i) {
        rows[static_cast<size_t>(i)].price = IntToStr(100 + i % 997);
        rows[static_cast<size_t>(i)].qty = IntToStr(1 + i % 13);
        rows[static_cast<size_t>(i)].name = i % 2 ? "東京" : "大阪";
    }
    return rows;
}

// Built before the benchmarks run, so no timing includes it.
const std::vector<Row> g_rows = MakeRows();
const std::vector<Row>& Rows() { return g_rows; }

void Bind(TQvStrMacro& m, const Row*& current) {
    m.OnColmValue = [&current](AnsiString& r, const AnsiString& name) {
        if (name == "単価") r = current->price;
        else if (name == "数量") r = current->qty;
        else if (name == "店") r = current->name;
        else r = name;
    };
}

const char* const kFormulas[] = {
    "単価 * 数量",
    "IF(単価 * 数量 > 5000, '大口', '小口') + '/' + 店",
    "(単価 * 数量) * 1.1 - 単価 % 7",
};

void BM_Compiled(benchmark::State& state) {
    const char* formula = kFormulas[state.range(0)];
    const Row* current = nullptr;
    TQvStrMacro m;
    Bind(m, current);
    for (auto _ : state) {
        TSmCmdInfoList list;  // compiled on the first row, then only run
        AnsiString value;
        int length;
        for (const Row& row : Rows()) {
            current = &row;
            m.GetMacroExpr_a(formula, length, value, &list);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Direct(benchmark::State& state) {
    const char* formula = kFormulas[state.range(0)];
    const Row* current = nullptr;
    TQvStrMacro m;
    Bind(m, current);
    for (auto _ : state) {
        AnsiString value;
        int length;
        for (const Row& row : Rows()) {
            current = &row;
            m.GetMacroExpr_a(formula, length, value, nullptr);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Expanding "$(...)" inside a text per row, as cell texts with formulas are filled.
void BM_ExpandText(benchmark::State& state) {
    const Row* current = nullptr;
    TQvStrMacro m;
    Bind(m, current);
    const AnsiString text = "合計: $(単価 * 数量) 円";
    for (auto _ : state) {
        for (const Row& row : Rows()) {
            current = &row;
            AnsiString t = text;
            m.GetMacroStr(t);
            benchmark::DoNotOptimize(t);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
}  // namespace

BENCHMARK(BM_Compiled)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Direct)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandText)->Unit(benchmark::kMillisecond);
