// An HTML page of a 100,000-row summary table beside the sqlite3 shell's HTML output mode on the same rows.
// Both sides start from the rows and end with the page on disk: ours summarises 100,000 sales (one row per
// customer code: count and sum of the amount) and writes the page (Shift_JIS, the data block its script
// turns into rows); the peer runs `sqlite3 -html` (Debian's sqlite3 shell) over the same rows in an
// analysed database with an index on the code, grouping and counting alike, its output redirected into a
// file. Then the same page with 10 charts (a chart of the sales per month each), drawn as GIF files beside
// the page and embedded as data URLs; the peer has no charts, so those rounds are set against the same
// table-only run of the shell. Needs the sqlite3 shell (scripts/install-deps.sh bench). Release build.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchCaps.h"
#include "BenchRounds.h"
#include "cards/HtmlPictures.h"
#include "cards/html/HtmlPageWriter.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"
#include "rtl/StringList.h"
#include "summary/SummaryMod.h"

namespace {
constexpr int kRows = 100000;
constexpr int kCharts = 10;
constexpr int kSum = 4, kCount = 0;

class Folder : public CRuleFolder {
public:
    Folder() : CRuleFolder(nullptr) { Type = TypeHeading; }
    AnsiString GetClassNameW() const override { return "table"; }
    AnsiString GetTableName(int) const override { return "T"; }
};

// The sales: code (unique per row, so the summary has 100,000 rows), month and amount.
struct Sales {
    std::vector<std::unique_ptr<TStringList>> rows;
    Sales() {
        std::mt19937 random(85);
        for (int i = 0; i < kRows; ++i) {
            auto row = std::make_unique<TStringList>();
            row->Add(CFormat("C%06d", (i * 7919) % kRows));
            row->Add(CFormat("2024/%02d", 1 + static_cast<int>(random() % 12)));
            row->Add(CFormat("%d", static_cast<int>(random() % 100000)));
            rows.push_back(std::move(row));
        }
    }
};

// A summary of the sales by one viewpoint column: count and sum of the amount.
struct Summary {
    Folder folder;
    CCapInfoList src, caps;
    CSummaryMod sum;
    Summary(const Sales& sales, const char* viewpoint) {
        bench::Caption(src, "code", "得意先コード", 0);
        bench::Caption(src, "month", "年月", 0);
        bench::Caption(src, "amount", "金額", 1);
        CCapInfo* view = bench::Caption(caps, viewpoint, viewpoint[0] == 'c' ? "得意先コード" : "年月", 0);
        view->Viewpoint = true;
        CCapInfo* count = bench::Caption(caps, "amount", "件数", 1);
        count->SumType = kCount;
        count->Align = 2;
        CCapInfo* total = bench::Caption(caps, "amount", "合計", 1);
        total->SumType = kSum;
        total->Align = 2;
        sum.SetRuleFolder(&folder, UnicodeString());
        sum.Reset(nullptr, &caps, &src);
        for (const auto& row : sales.rows) sum.AddSource(row.get());
        sum.Sort();
        sum.PostSort();
    }
};

const Sales& TheSales() {
    static Sales sales;
    return sales;
}

std::string Dir() {
    static std::string dir = [] {
        const std::string d = "/tmp/talvenor-htmlpage-" + std::to_string(getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// The same rows in an analysed SQLite database with an index on the code.
std::string Database() {
    static std::string db = [] {
        const std::string name = Dir() + "/sales.db";
        sqlite3* sql = nullptr;
        sqlite3_open(name.c_str(), &sql);
        sqlite3_exec(sql, "CREATE TABLE t(code TEXT, month TEXT, amount INTEGER); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(sql, "INSERT INTO t VALUES(?, ?, ?)", -1, &insert, nullptr);
        for (const auto& row : TheSales().rows) {
            sqlite3_bind_text(insert, 1, (*row)[0].c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, (*row)[1].c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, (*row)[2].ToInt());
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(sql, "COMMIT; CREATE INDEX t_code ON t(code); ANALYZE", nullptr, nullptr, nullptr);
        sqlite3_close(sql);
        return name;
    }();
    return db;
}

bool SqliteHtml() {
    const std::string command = "sqlite3 -html -header '" + Database() +
                                "' \"SELECT code, COUNT(amount), SUM(amount) FROM t GROUP BY code ORDER BY code\" > '" +
                                Dir() + "/sqlite.html'";
    return std::system(command.c_str()) == 0;
}

// Our page: the summary made from the rows, a summary table over it and charts by month. The round's
// further time "write" is the page's writing alone (summaries made).
bool OurPage(int charts, bool embed, bench::Round& round) {
    const auto t0 = std::chrono::steady_clock::now();
    Summary summary(TheSales(), "code");
    std::unique_ptr<Summary> months;
    std::vector<HtmlPage::THtmlElement> elements;
    HtmlPage::THtmlElement table;
    table.Kind = HtmlPage::ekTable;
    table.Flags = HtmlPage::tkSummary;
    table.Top = 10;
    table.Width = 600;
    table.Height = 800;
    table.Summary = &summary.sum;
    elements.push_back(table);
    if (charts > 0) months = std::make_unique<Summary>(TheSales(), "month");
    for (int i = 0; i < charts; ++i) {
        HtmlPage::THtmlElement chart;
        chart.Kind = HtmlPage::ekChart;
        chart.Left = 620;
        chart.Top = 10 + i * 260;
        chart.Width = 400;
        chart.Height = 250;
        CSummaryMod* sum = &months->sum;
        chart.Picture = [sum](int width, int height, std::string& gif) {
            return HtmlPictures::ChartGif(HtmlPage::TChartSource{"", "", sum}, width, height, gif);
        };
        elements.push_back(chart);
    }
    HtmlPage::TPageSettings settings;
    settings.FileName = (Dir() + "/ours.html").c_str();
    settings.Embed = embed;
    HtmlPage::THtmlPageWriter writer(settings);
    const auto t1 = std::chrono::steady_clock::now();
    const bool ok = writer.Write(elements);
    const auto t2 = std::chrono::steady_clock::now();
    round.ms = std::chrono::duration<double, std::milli>(t2 - t0).count();
    round.extra["write"] = std::chrono::duration<double, std::milli>(t2 - t1).count();
    if (!ok) std::fprintf(stderr, "%s\n", writer.Error.c_str());
    return ok;
}

void Check(benchmark::State& state) {
    if (std::system("sqlite3 -version > /dev/null 2>&1") != 0)
        state.SkipWithError("the sqlite3 shell is missing (scripts/install-deps.sh bench installs it)");
    Database();
}

void HtmlSummaryTable(benchmark::State& state) {
    Check(state);
    bench::AlternateRounds(state, {bench::Side("ours_table", [](bench::Round& r) { OurPage(0, false, r); }),
                                   bench::Side("sqlite3_html", [] { SqliteHtml(); })});
    state.counters["rows"] = kRows;
    state.counters["page_bytes"] = static_cast<double>(std::filesystem::file_size(Dir() + "/ours.html"));
    state.counters["sqlite_bytes"] = static_cast<double>(std::filesystem::file_size(Dir() + "/sqlite.html"));
}
BENCHMARK(HtmlSummaryTable)->Iterations(1)->Unit(benchmark::kMillisecond);

// The page with 10 charts; arg 0 the pictures as files beside the page, 1 embedded.
void HtmlTableAndCharts(benchmark::State& state) {
    Check(state);
    const bool embed = state.range(0) != 0;
    bench::AlternateRounds(state, {bench::Side(embed ? "ours_charts_embedded" : "ours_charts_files",
                                               [embed](bench::Round& r) { OurPage(kCharts, embed, r); }),
                                   bench::Side("sqlite3_html", [] { SqliteHtml(); })});
    state.counters["charts"] = kCharts;
    state.counters["page_bytes"] = static_cast<double>(std::filesystem::file_size(Dir() + "/ours.html"));
}
BENCHMARK(HtmlTableAndCharts)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Dir());
    return 0;
}
