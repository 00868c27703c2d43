// Pasting a block of 100,000 rows by 20 columns of delimited text at one cell of the editable grid and
// copying it back, beside SQLite importing the same text into a table and exporting it again as text. Both
// sides start from the text and end with the text; the grid's side goes through the clipboard as a user's
// paste and copy do, and records the paste as one undo step. SQLite works in memory, as the grid does, with
// one prepared insert inside one transaction. The grid grows once for the block: its size changes are
// counted.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchRounds.h"
#include "rtl/AnsiString.h"
#include "vcl/Clipboard.h"
#include "views/MavoGrid.h"

namespace {
constexpr int kRows = 100000;
constexpr int kCols = 20;

// The block: numbers, codes, Japanese names, and now and then a field that needs quoting.
std::string BlockText() {
    std::string text;
    text.reserve(static_cast<size_t>(kRows) * kCols * 10);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            if (c) text += ',';
            switch (c % 5) {
            case 0: text += std::to_string(r * kCols + c); break;
            case 1: text += "C" + std::to_string(r % 997); break;
            case 2: text += "株式会社さくら商事"; break;
            case 3: text += r % 10 == 0 ? "\"a,\"\"b\"\"\"" : "東京都"; break;
            default: text += std::to_string((r * 7919) % 100000); break;
            }
        }
        text += "\r\n";
    }
    return text;
}

// One field of delimited text from pos, unquoted; pos ends on the separator or line break after it.
std::string Field(const std::string& s, size_t& pos) {
    std::string v;
    if (pos < s.size() && s[pos] == '"') {
        for (++pos; pos < s.size(); ++pos) {
            if (s[pos] == '"') {
                if (pos + 1 < s.size() && s[pos + 1] == '"') {
                    v += '"';
                    ++pos;
                } else {
                    ++pos;
                    break;
                }
            } else {
                v += s[pos];
            }
        }
    }
    while (pos < s.size() && s[pos] != ',' && s[pos] != '\r' && s[pos] != '\n') v += s[pos++];
    return v;
}

// The field as the grid's copy writes it: quoted when it holds a blank, comma, quote, CR, LF or tab.
void Escape(std::string& out, const char* v, int n) {
    bool quote = false;
    for (int i = 0; i < n && !quote; ++i) quote = std::strchr(" ,\"\r\n\t", v[i]) != nullptr;
    if (!quote) {
        out.append(v, static_cast<size_t>(n));
        return;
    }
    out += '"';
    for (int i = 0; i < n; ++i) {
        if (v[i] == '"') out += '"';
        out += v[i];
    }
    out += '"';
}

std::string SqliteRound(const std::string& text) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    std::string create = "CREATE TABLE t(", insert = "INSERT INTO t VALUES(";
    for (int c = 0; c < kCols; ++c) {
        create += (c ? ",c" : "c") + std::to_string(c) + " TEXT";
        insert += c ? ",?" : "?";
    }
    sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr);
    size_t pos = 0;
    while (pos < text.size()) {
        for (int c = 0; c < kCols; ++c) {
            const std::string v = Field(text, pos);
            sqlite3_bind_text(st, c + 1, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            if (pos < text.size() && text[pos] == ',') ++pos;
        }
        while (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n')) ++pos;
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(text.size());
    sqlite3_prepare_v2(db, "SELECT * FROM t ORDER BY rowid", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < kCols; ++c) {
            if (c) out += ',';
            Escape(out, reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        }
        out += "\r\n";
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The grid and the clipboard need the application object; made once, on the offscreen platform.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "bench_MavoPasteBench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
}

void BM_PasteAndCopyBlock(benchmark::State& state) {
    EnsureApplication();
    const std::string text = BlockText();
    int resizes = 0;
    bool same = true;
    // The grid side's steps, each round: text onto the clipboard, paste, copy, text off the clipboard.
    std::vector<double> steps[4];
    auto lap = [](std::chrono::steady_clock::time_point& t0) {
        const auto t1 = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        t0 = t1;
        return ms;
    };
    bench::AlternateRounds(state, {
        {"grid", [&] {
             TMavoGrid grid;
             grid.SetMaxRowCount(kRows + 100);
             grid.SetMaxColCount(kCols + 100);
             int changes = 0;
             grid.OnSizeChanged = [&](TObject*, int, int) { ++changes; };
             auto t0 = std::chrono::steady_clock::now();
             Clipboard()->SetAsText(AnsiString(text.c_str(), static_cast<int>(text.size())));
             steps[0].push_back(lap(t0));
             grid.SetSelection(TGridRect{1, 1, 1, 1});
             grid.SelPaste();
             steps[1].push_back(lap(t0));
             grid.SetSelection(TGridRect{1, 1, kCols, kRows});
             grid.SelCopy(false);
             steps[2].push_back(lap(t0));
             same = same && Clipboard()->AsText().str() == text;
             steps[3].push_back(lap(t0));
             resizes = changes;
         }},
        {"sqlite", [&] { same = same && SqliteRound(text) == text; }},
    });
    const char* names[] = {"grid_clip_in_ms", "grid_paste_ms", "grid_copy_ms", "grid_clip_out_ms"};
    for (int k = 0; k < 4; ++k) {
        std::sort(steps[k].begin(), steps[k].end());
        if (!steps[k].empty()) state.counters[names[k]] = steps[k][steps[k].size() / 2];
    }
    state.counters["grid_resizes"] = resizes;
    state.counters["same_text"] = same ? 1 : 0;
    state.counters["MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PasteAndCopyBlock)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
