// The heading sort of the list: numbers by value after texts that are no numbers, texts by their bytes,
// a reversed key turned, further keys deciding ties, equal rows keeping their order; and the status text.
#include <gtest/gtest.h>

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
