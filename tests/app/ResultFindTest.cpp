// The column-by-column search of the result rows: order, wrap questions, hidden columns.
#include "app/find/ResultFind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewpointCaps.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/StringList.h"

namespace {
struct ResultFindTest : ::testing::Test {
    std::unique_ptr<CCapInfoList> caps = ViewpointCaps({"a", "b", "c"});
    CStringsList rows;
    std::vector<std::string> asked;
    CResultFind find;

    void SetUp() override {
        // Columns a, b, c; "x" lies at (a, 3), (b, 1) and (c, 0).
        const char* cells[4][3] = {{"p", "q", "x"}, {"p", "xx", "q"}, {"p", "q", "q"}, {"xp", "q", "q"}};
        for (auto& r : cells) {
            auto* row = new TStringList;
            for (const char* c : r) row->Add(c);
            rows.Add(row);
        }
    }
    bool Find(bool down, bool answer = true) {
        return find.Find(caps.get(), &rows, "x", down, [&](const char* q) {
            asked.push_back(q);
            return answer;
        });
    }
};
}  // namespace

TEST_F(ResultFindTest, WalksTheColumnDownBeforeTheNextColumnAndWrapsAfterAsking) {
    find.Start(*caps, 0, 1);
    ASSERT_TRUE(Find(true));
    EXPECT_EQ(find.FoundCol, 0);
    EXPECT_EQ(find.FoundRow, 3);  // further down the same column first
    ASSERT_TRUE(Find(true));
    EXPECT_EQ(find.FoundCol, 1);  // then row 0 onwards of the next column
    EXPECT_EQ(find.FoundRow, 1);
    ASSERT_TRUE(Find(true));
    EXPECT_EQ(find.FoundCol, 2);
    EXPECT_EQ(find.FoundRow, 0);
    EXPECT_TRUE(asked.empty());
    ASSERT_TRUE(Find(true));
    EXPECT_EQ(asked, std::vector<std::string>{"一覧の末尾に到達しました。先頭から始めますか？"});
    EXPECT_EQ(find.FoundCol, 0);
    EXPECT_EQ(find.FoundRow, 3);
}

TEST_F(ResultFindTest, SearchingUpAsksAtTheFirstColumnAndGoesOnFromTheLast) {
    find.Start(*caps, 0, 2);
    ASSERT_TRUE(Find(false));
    EXPECT_EQ(asked, std::vector<std::string>{"一覧の先頭に到達しました。末尾から始めますか？"});
    EXPECT_EQ(find.FoundCol, 2);
    EXPECT_EQ(find.FoundRow, 0);
}

TEST_F(ResultFindTest, HiddenColumnsAreSkippedAndNotCountedInThePosition) {
    caps->Get(0)->Visible = false;
    find.Start(*caps, 0, 0);  // the first visible column is b
    EXPECT_EQ(find.NextCol, 1);
    ASSERT_TRUE(Find(true));
    EXPECT_EQ(find.FoundCol, 0);
    EXPECT_EQ(find.FoundRow, 1);
    ASSERT_TRUE(Find(true));
    EXPECT_EQ(find.FoundCol, 1);  // column c shows second
    EXPECT_EQ(find.FoundRow, 0);
}

TEST_F(ResultFindTest, AbsentOrCaseDifferentTextAsksOnceThenIsNotFound) {
    // From the start of the list, and from the middle (the cells before the start searched after the wrap).
    for (const int startRow : {0, 2}) {
        int asks = 0;
        find.Start(*caps, 1, startRow);
        EXPECT_FALSE(find.Find(caps.get(), &rows, "X", true, [&](const char*) { return ++asks > 0; }));
        EXPECT_EQ(asks, 1) << startRow;
        EXPECT_TRUE(find.NotFound);
    }
    // Refused at the wrap: stopped, not "not found".
    find.Start(*caps, 0, 0);
    EXPECT_FALSE(find.Find(caps.get(), &rows, "X", false, [](const char*) { return false; }));
    EXPECT_FALSE(find.NotFound);
    EXPECT_FALSE(find.Find(nullptr, &rows, "x", true, [](const char*) { return true; }));
}

TEST_F(ResultFindTest, AHitBeforeTheStartIsFoundAfterTheOneWrap) {
    find.Start(*caps, 2, 1);  // after the only "x" of column c
    rows.Get(3)->Strings(0) = "p";
    rows.Get(1)->Strings(1) = "q";
    int asks = 0;
    ASSERT_TRUE(find.Find(caps.get(), &rows, "x", true, [&](const char*) { return ++asks > 0; }));
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(find.FoundCol, 2);
    EXPECT_EQ(find.FoundRow, 0);
    EXPECT_FALSE(find.NotFound);
}

TEST_F(ResultFindTest, ATrailByteNeverStartsAMatch) {
    // "ベ" is 0x83 0x78 in Shift_JIS: its second byte is the "x" searched for.
    rows.Get(1)->Strings(0) = "ベ";
    rows.Get(3)->Strings(0) = "p";
    find.Start(*caps, 0, 0);
    ASSERT_TRUE(Find(true));
    EXPECT_EQ(find.FoundCol, 1);
    EXPECT_EQ(find.FoundRow, 1);
}
