// The heading sort of the list: numbers by value after texts that are no numbers, texts by their bytes,
// a reversed key turned, further keys deciding ties, equal rows keeping their order; and the status text.
// Many rows of awkward cells sort as the column comparison orders them, one key after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/search/ResultSort.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

namespace {
struct Sort : ::testing::Test {
    CCapInfoList caps;
    CStringsList rows;
    CCapInfo* Add(const char* name, int type) {
        auto* cap = new CCapInfo;
        cap->Name = name;
        cap->Type = type;
        caps.Add(cap);
        return cap;
    }
    void Row(const char* a, const char* b, const char* tag) {
        auto* row = new TStringList;
        row->Add(a);
        row->Add(b);
        row->Add(tag);
        rows.Add(row);
    }
    std::string Order() {
        std::string out;
        for (int r = 0; r < rows.Count(); ++r) out += rows.Get(r, 2).str();
        return out;
    }
};
}  // namespace

TEST_F(Sort, KeysDecideInTurnAndEqualRowsKeepTheirOrder) {
    CCapInfo* amount = Add("金額", CCapInfo::TypeInteger);
    CCapInfo* clerk = Add("担当者", CCapInfo::TypeText);
    Add("印", CCapInfo::TypeText);
    Row("300", "佐藤", "a");
    Row("1,200", "伊藤", "b");
    Row("なし", "佐藤", "c");
    Row("300", "伊藤", "d");
    Row("45.9", "佐藤", "e");
    Row("300", "伊藤", "f");
    CCapInfoList keys(false);
    keys.Add(amount);
    SortResultRows(&rows, &keys, &caps);
    // Integers by their whole part, after the text that is no number; ties in fetched order.
    EXPECT_EQ(Order(), "ceadfb");
    amount->Flags |= CCapInfo::FlagSortReversed;
    SortResultRows(&rows, &keys, &caps);
    EXPECT_EQ(Order(), "badfec");
    keys.Add(clerk);
    SortResultRows(&rows, &keys, &caps);
    EXPECT_EQ(Order(), "bdfaec");  // 300: 伊藤 (d, f) before 佐藤 (a) by their bytes
    EXPECT_EQ(SortKeyText(&keys), "ソート: 金額▽  担当者△");
}

// Thousands of rows, so that the sort works on large groups, from cells that read as one number in several
// ways ("7", "07", "7.0", "+7", "7.4" in an integer column, "-0" and "0"), decorated cells, texts that are
// no numbers and empty cells, in packed rows and lists of items: the order is that of a stable sort by
// CCapInfo::SortCompare key by key.
TEST_F(Sort, ManyRowsSortAsTheColumnComparisonOrdersThem) {
    CCapInfo* whole = Add("整数", CCapInfo::TypeInteger);
    CCapInfo* real = Add("実数", CCapInfo::TypeReal);
    CCapInfo* text = Add("文字", CCapInfo::TypeText);
    const std::vector<std::string> numbers = {"7", "07", "7.0", "+7", "7.4", "-7", "-0", "0", "", "なし", "1,200", "1200",
                                              "\x1b" "c!1!7", "\x1b" "c!1!8", "123456789012345", "1234567890123456",
                                              "1234567890123457", "-3.5", "x"};
    const std::vector<std::string> texts = {"佐藤", "伊藤", "", "a", "ab", "\x1b" "c!1!a", "A"};
    std::mt19937 random(5);
    std::vector<TStringList*> fetched;
    for (int i = 0; i < 3000; ++i) {
        auto* row = new TStringList;
        row->Add(AnsiString(numbers[random() % numbers.size()].c_str()));
        // Mostly distinct values, so that runs of one value hold few rows.
        row->Add(random() % 4 ? AnsiString(std::to_string(static_cast<int>(random() % 5000) - 2500).c_str())
                              : AnsiString(numbers[random() % numbers.size()].c_str()));
        row->Add(AnsiString(texts[random() % texts.size()].c_str()));
        // Every other row packed, as a search hands its rows over.
        if (i % 2) {
            TStringList* packed = TStringList::NewPackedRow(*row);
            delete row;
            row = packed;
        }
        rows.Add(row);
        fetched.push_back(row);
    }
    struct Case {
        std::vector<CCapInfo*> keys;
        std::vector<bool> reversed;
    };
    const Case cases[] = {{{whole}, {false}}, {{real}, {true}}, {{text, whole}, {false, true}},
                          {{text, real, whole}, {true, false, false}}, {{whole, text, real}, {false, false, true}}};
    for (const Case& c : cases) {
        CCapInfoList keys(false);
        for (size_t k = 0; k < c.keys.size(); ++k) {
            keys.Add(c.keys[k]);
            c.keys[k]->Flags = c.reversed[k] ? CCapInfo::FlagSortReversed : 0;
        }
        for (size_t r = 0; r < fetched.size(); ++r) rows.SetItem(static_cast<int>(r), fetched[r]);
        SortResultRows(&rows, &keys, &caps);
        std::vector<TStringList*> expected = fetched;
        std::stable_sort(expected.begin(), expected.end(), [&](const TStringList* a, const TStringList* b) {
            for (CCapInfo* key : c.keys) {
                const int cell = caps.IndexOf(key);
                const int d = key->SortCompare(a->CellText(cell), b->CellText(cell));
                if (d != 0) return d < 0;
            }
            return false;
        });
        int wrong = -1;
        for (size_t r = 0; r < expected.size() && wrong < 0; ++r)
            if (rows.Get(static_cast<int>(r)) != expected[r]) wrong = static_cast<int>(r);
        EXPECT_EQ(wrong, -1) << "case " << (&c - cases);
    }
    // The sort reads packed rows in place.
    EXPECT_TRUE(fetched[1]->Packed());
}
