// CStringsList: row ownership, cell access and the look-up of a row by one cell.
#include "folders/base/StringsList.h"

#include <gtest/gtest.h>

#include <vector>

#include "rtl/ListError.h"

namespace {

TStringList* StringsListRow(const std::vector<const char*>& cells) {
    TStringList* row = new TStringList;
    for (const char* c : cells) row->Add(c);
    return row;
}

}  // namespace

TEST(StringsList, CellsAndRangeErrors) {
    CStringsList rows;
    rows.Add(StringsListRow({"a", "b"}));
    rows.Add(nullptr);
    rows.Add(StringsListRow({"表"}));
    EXPECT_EQ(rows.GetCount(), 3);
    EXPECT_EQ(rows.Get(0, 1), "b");
    EXPECT_EQ(rows.Get(2, 0), "表");
    EXPECT_EQ(rows.Get(1), nullptr);
    EXPECT_THROW(rows.Get(3), EListError);
    EXPECT_THROW(rows.Get(-1), EListError);
    EXPECT_THROW(rows.Get(0, 2), EListError);
    EXPECT_THROW(rows.Get(1, 0), EListError);  // a null row has no cells
}

TEST(StringsList, IndexOfByCellFindsTheLastMatch) {
    CStringsList rows;
    TStringList* first = StringsListRow({"1", "x", "same"});
    rows.Add(first);
    rows.Add(StringsListRow({"2"}));  // too short to have cell 2
    rows.Add(nullptr);
    rows.Add(StringsListRow({"3", "y", "same"}));
    rows.Add(StringsListRow({"4", "z", "other"}));
    TStringList key;
    key.Add("k");
    key.Add("k");
    key.Add("same");
    EXPECT_EQ(rows.IndexOf(&key, 2), 3);
    key[2] = "SAME";  // byte comparison: case matters
    EXPECT_EQ(rows.IndexOf(&key, 2), -1);
    key[0] = "2";
    EXPECT_EQ(rows.IndexOf(&key, 0), 1);
    EXPECT_EQ(rows.IndexOf(&key, 3), -1);   // key has no cell 3
    EXPECT_EQ(rows.IndexOf(&key, -1), -1);
    EXPECT_EQ(rows.IndexOf(static_cast<const TStringList*>(nullptr), 0), -1);
    // By identity.
    EXPECT_EQ(rows.IndexOf(first), 0);
    EXPECT_EQ(rows.IndexOf(&key), -1);
}

TEST(StringsList, ClearItemsFreesRowsClearDoesNot) {
    CStringsList rows;
    rows.Add(StringsListRow({"a"}));
    rows.Add(nullptr);
    rows.Add(StringsListRow({"b"}));
    rows.ClearItems();  // ASan reports a leak if the rows survive
    EXPECT_EQ(rows.GetCount(), 0);

    TStringList* kept = StringsListRow({"kept"});
    rows.Add(kept);
    rows.Clear();  // hands the row back to the caller
    EXPECT_EQ(rows.GetCount(), 0);
    EXPECT_EQ(kept->Strings(0), "kept");
    delete kept;

    rows.Add(StringsListRow({"dies with the list"}));
    rows.SetCount(3);
    EXPECT_EQ(rows.GetCount(), 3);
    EXPECT_EQ(rows.Get(2), nullptr);
}
