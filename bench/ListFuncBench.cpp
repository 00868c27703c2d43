// Sorted string lists and quicksorts: StrListAdd into large lists in the locale order (collation keys
// cached per thread against a comparison through the collator on every step), and QkSort/QkSort2.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "query/containers/Bltree.h"
#include "query/containers/ListFunc.h"
#include "rtl/Collator.h"

namespace {
// Texts like a column's distinct values: kana, kanji, letters and digits, 2 to 9 characters.
std::vector<AnsiString> Texts(size_t n, unsigned seed) {
    // Each entry is one whole character of one or two bytes, so joining whole entries cannot split
    // a double-byte character. The array must keep 16 entries to match the rng() % 16 below.
    static const char* const parts[] = {"\x82\xA0", "\x82\xA9", "\x83\x4A", "\x83\x5E", "\x88\x9F", "\x95\x5C",
                                        "\x8A\xBF", "\x8E\x9A", "\xB1",     "\xB6",     "a",        "B",
                                        "z",        "0",        "7",        "-"};
    // A fixed seed gives the same texts in the same order on every call, so benchmarks that pass
    // the same seed and size work on equal input.
    std::mt19937 rng(seed);
    std::vector<AnsiString> texts;
    texts.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        std::string s;
        // The length is drawn once, before the parts: rng() % 8 gives 0 to 7, so a draw of 3 makes
        // a text of 5 characters. Nothing prevents duplicates.
        for (int k = 2 + static_cast<int>(rng() % 8); k > 0; --k) s += parts[rng() % 16];
        texts.emplace_back(s);
    }
    return texts;
}

// The same insertion comparing through the collator at every step, for reference.
int StrListAddUncached(TStringList* list, const AnsiString& s) {
    // The insertion point stays within lo to hi, both included. With 5 entries the first probe is
    // index 2; if that entry sorts before s, lo becomes 3, otherwise hi becomes 2.
    int lo = 0, hi = list->Count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        int c = CompareLocale(list->Strings(mid), s);
        if (c < 0) {
            lo = mid + 1;
        } else if (c == 0) {
            // An equal entry ends the search and s goes in at its index, so duplicates are kept
            // and the list stays sorted.
            lo = mid;
            break;
        } else {
            hi = mid;
        }
    }
    // Reached with lo equal to the count when the list is empty or s sorts after every entry.
    if (lo >= list->Count()) {
        list->Add(s);
    } else {
        list->Insert(lo, s);
    }
    return lo;
}

void BM_StrListAdd(benchmark::State& state) {
    auto texts = Texts(static_cast<size_t>(state.range(0)), 1);
    for (auto _ : state) {
        // A new list per iteration makes every pass grow from empty rather than add to the
        // previous pass's result.
        TStringList list;
        for (const AnsiString& t : texts) StrListAdd(&list, t);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StrListAdd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StrListAddUncached(benchmark::State& state) {
    auto texts = Texts(static_cast<size_t>(state.range(0)), 1);
    // Same seed and sizes as BM_StrListAdd, so the two timings differ only in the insertion
    // routine.
    for (auto _ : state) {
        TStringList list;
        for (const AnsiString& t : texts) StrListAddUncached(&list, t);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StrListAddUncached)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StrListIndexOfSorted(benchmark::State& state) {
    auto texts = Texts(static_cast<size_t>(state.range(0)), 2);
    TStringList list;
    for (const AnsiString& t : texts) StrListAdd(&list, t);
    size_t i = 0;
    // Every text looked up was added above, so each search is for a present entry; the index wraps
    // around when the iterations outnumber the texts.
    for (auto _ : state) benchmark::DoNotOptimize(StrListIndexOf(&list, texts[i++ % texts.size()], true));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrListIndexOfSorted)->Arg(100000);

// The same bisection comparing through the collator at every step, for reference.
void BM_StrListIndexOfUncached(benchmark::State& state) {
    auto texts = Texts(static_cast<size_t>(state.range(0)), 2);
    TStringList list;
    for (const AnsiString& t : texts) StrListAdd(&list, t);
    size_t i = 0;
    for (auto _ : state) {
        const AnsiString& s = texts[i++ % texts.size()];
        int lo = 0, hi = list.Count();
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            int c = CompareLocale(list.Strings(mid), s);
            if (c == 0) break;
            if (c < 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        // A hit leaves the loop with lo possibly below the matching index; the value is used only
        // to keep the search from being optimized away.
        benchmark::DoNotOptimize(lo);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrListIndexOfUncached)->Arg(100000);

void BM_QkSort(benchmark::State& state) {
    auto texts = Texts(static_cast<size_t>(state.range(0)), 3);
    for (auto _ : state) {
        // The sort works in place, so each iteration needs a fresh unsorted list, filled while the
        // clock is stopped.
        state.PauseTiming();
        TStringList list;
        for (const AnsiString& t : texts) list.Add(t);
        state.ResumeTiming();
        QkSort(&list);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QkSort)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int CompareInts(void* a, void* b, void*) {
    int x = *static_cast<int*>(a), y = *static_cast<int*>(b);
    // Comparing instead of subtracting avoids signed overflow, since the values span the whole int
    // range: 2000000000 minus -2000000000 does not fit.
    return x < y ? -1 : x > y ? 1 : 0;
}

void BM_QkSort2Ints(benchmark::State& state) {
    std::vector<int> values(static_cast<size_t>(state.range(0)));
    std::mt19937 rng(4);
    for (int& v : values) v = static_cast<int>(rng());
    for (auto _ : state) {
        state.PauseTiming();
        TList list;
        // The list holds pointers into values, so that vector must not be resized while the list
        // is in use.
        for (int& v : values) list.Add(&v);
        state.ResumeTiming();
        QkSort2(&list, nullptr, CompareInts);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QkSort2Ints)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_BltreePtrAdd(benchmark::State& state) {
    std::vector<uint32_t> ids(static_cast<size_t>(state.range(0)));
    std::mt19937 rng(5);
    for (uint32_t& id : ids) id = rng();
    for (auto _ : state) {
        TBltreePtr tree;
        // The ids are drawn once outside the loop, so every iteration fills an empty tree with the
        // same sequence, which may contain repeats.
        for (uint32_t id : ids) tree.Add(uintptr_t{id});
        benchmark::DoNotOptimize(tree.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BltreePtrAdd)->Arg(1000000)->Unit(benchmark::kMillisecond);
}  // namespace
