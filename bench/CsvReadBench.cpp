// Reading a large CSV file (TALVENOR_BENCH_ROWS rows, default 1,000,000, about 100 bytes each) into field
// lists with CCsvFile, in Shift_JIS and in UTF-8, beside a plain split of the same file into lines (the
// floor: the same bytes read and cut at each line end, no fields) and a naive cut at every comma into the
// same lists (what the lists alone cost). The files are made once under /tmp.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "io/CsvFile.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"

namespace {

int Rows() {
    const char* n = std::getenv("TALVENOR_BENCH_ROWS");
    return n ? std::atoi(n) : 1000000;
}

// Rows of a customer list: code, kanji name, kana reading, address, quoted phone, amount, date and time.
std::string MakeSjis() {
    static const char* const names[] = {"山田 太郎", "佐藤 花子", "鈴木 一郎", "高橋 美咲", "田中 健太"};
    static const char* const kana[] = {"ﾔﾏﾀﾞ ﾀﾛｳ", "ｻﾄｳ ﾊﾅｺ", "ｽｽﾞｷ ｲﾁﾛｳ", "ﾀｶﾊｼ ﾐｻｷ", "ﾀﾅｶ ｹﾝﾀ"};
    static const char* const towns[] = {"東京都千代田区丸の内", "大阪府大阪市北区梅田", "愛知県名古屋市中村区名駅",
                                        "福岡県福岡市博多区博多駅前", "北海道札幌市中央区北五条西"};
    std::mt19937 g(7);
    auto r = [&g](unsigned m) { return static_cast<unsigned>(g() % m); };
    std::string text;
    char line[256];
    for (int i = 0, n = Rows(); i < n; ++i) {
        int k = static_cast<int>(r(5));
        std::snprintf(line, sizeof line, "%07d,%s,%s,%s%u-%u-%u,\"03-%04u-%04u\",%u.%02u,2024/%02u/%02u %02u:%02u:%02u\r\n",
                      i, names[k], kana[k], towns[(k + i) % 5], r(9) + 1, r(30) + 1, r(20) + 1, r(10000), r(10000),
                      r(1000000), r(100), r(12) + 1, r(28) + 1, r(24), r(60), r(60));
        text += line;
    }
    return text;
}

// The file of the encoding ("sjis" or "utf8"), made when missing.
AnsiString File(const std::string& encoding) {
    std::string path = "/tmp/talvenor_bench_" + encoding + "_" + std::to_string(Rows()) + ".csv";
    if (!FileExists(path)) {
        std::string text = MakeSjis();
        if (encoding == "utf8") text = Cp932ToUtf8(text);
        WriteWholeFile(path, text);
    }
    return AnsiString(path);
}

long long FileSize(const AnsiString& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    long long n = std::ftell(f);
    std::fclose(f);
    return n;
}

void BM_CsvReadLine(benchmark::State& state, const std::string& encoding) {
    AnsiString path = File(encoding);
    long long fields = 0;
    for (auto _ : state) {
        CCsvFile csv;
        if (!csv.Open(path, "rb")) state.SkipWithError("cannot open");
        TStringList list;
        fields = 0;
        while (csv.ReadLine(list)) {
            fields += list.Count();
            list.Clear();
        }
        benchmark::DoNotOptimize(fields);
    }
    state.counters["fields"] = static_cast<double>(fields);
    state.SetBytesProcessed(state.iterations() * FileSize(path));
    state.SetItemsProcessed(state.iterations() * Rows());
}

// The floor: the file read in blocks and each line copied into a string of its own.
void BM_LineSplit(benchmark::State& state, const std::string& encoding) {
    AnsiString path = File(encoding);
    std::vector<char> block(65536);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::string line, pending;
        long long lines = 0;
        size_t n;
        while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
            const char* p = block.data();
            const char* end = p + n;
            while (const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) {
                pending.append(p, static_cast<size_t>(nl - p));
                line = pending;
                pending.clear();
                benchmark::DoNotOptimize(line.data());
                ++lines;
                p = nl + 1;
            }
            pending.append(p, static_cast<size_t>(end - p));
        }
        std::fclose(f);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
    state.SetItemsProcessed(state.iterations() * Rows());
}

// The cost of the field lists alone: each line cut at every comma (no quotes, no decoding) into a list.
void BM_CommaSplit(benchmark::State& state, const std::string& encoding) {
    std::string text;
    ReadWholeFile(File(encoding), text);
    for (auto _ : state) {
        TStringList list;
        long long fields = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!nl) nl = end;
            const char* lineEnd = nl > p && nl[-1] == '\r' ? nl - 1 : nl;
            for (const char* f = p;;) {
                const char* c = static_cast<const char*>(std::memchr(f, ',', static_cast<size_t>(lineEnd - f)));
                list.Add(AnsiString(f, static_cast<int>((c ? c : lineEnd) - f)));
                if (!c) break;
                f = c + 1;
            }
            fields += list.Count();
            list.Clear();
            p = nl + 1;
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
    state.SetItemsProcessed(state.iterations() * Rows());
}

BENCHMARK_CAPTURE(BM_CsvReadLine, sjis, std::string("sjis"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_CsvReadLine, utf8, std::string("utf8"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LineSplit, sjis, std::string("sjis"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LineSplit, utf8, std::string("utf8"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_CommaSplit, sjis, std::string("sjis"))->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

