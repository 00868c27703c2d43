// The descriptor layouts of the column grid editor: how descriptors fill their rows and are read back,
// and the choice functions.
#include <gtest/gtest.h>

#include "editors/columns/CapGridLayout.h"
#include "folders/columns/CapInfo.h"

namespace {

// A row of the layout, filled from cap and changed at the given columns, read back into cap.
void Edit(bool sum, CCapInfo& cap, std::initializer_list<std::pair<int, const char*>> changes) {
    // Cells that are not changed still pass through ToRow and FromRow, so a call without changes
    // checks that a descriptor survives the round trip.
    std::vector<AnsiString> row = CCapGridLayout::ToRow(sum, cap);
    // The column counts from 0 without the sheet's row number column, one less than in the grid,
    // and must lie within the row.
    for (const auto& [c, text] : changes) row[size_t(c)] = text;
    CCapGridLayout::FromRow(sum, row, cap);
}

}  // namespace

TEST(CapGridLayout, ChoicesByIndexAndByText) {
    const char* choices = "左揃え\n中央揃え\n右揃え";
    // An index outside the choices, below or above, falls back to the first choice.
    EXPECT_EQ(ChooseChoice(choices, -3), "左揃え");
    EXPECT_EQ(ChooseChoice(choices, 2), "右揃え");
    EXPECT_EQ(ChooseChoice(choices, 5), "左揃え");
    EXPECT_EQ(ChoiceIndex(choices, "中央揃え"), 1);
    // Only the whole text of a choice matches, not a part of it.
    EXPECT_EQ(ChoiceIndex(choices, "右"), -1);
    // The trailing line break adds an empty third choice, so empty text is found at index 2 and is
    // not reported as missing.
    EXPECT_EQ(ChoiceIndex("件数\n合計\n", ""), 2);
    int count = 0;
    // The call also writes the number of columns to count, so count speaks for the layout asked
    // for last.
    EXPECT_EQ(CCapGridLayout::Columns(false, count)[1].Heading, AnsiString("カラム名"));
    EXPECT_EQ(count, 20);
    EXPECT_EQ(CCapGridLayout::Columns(true, count)[1].Heading, AnsiString("対象カラム"));
    EXPECT_EQ(count, 23);
}

TEST(CapGridLayout, FolderColumnsShowAndReadBack) {
    CCapInfo cap;
    cap.DbName = "売上.単価";
    cap.Name = "単価";
    // There are only three alignments, so 5 is out of range and is shown as the first one, 左揃え.
    cap.Align = 5;
    cap.Width = 90;
    cap.Flags = CCapInfo::FlagSortIpAddress | CCapInfo::FlagNoInputAssist;
    const std::vector<AnsiString> row = CCapGridLayout::ToRow(false, cap);
    EXPECT_EQ(row[0], "売上");
    EXPECT_EQ(row[1], "単価");
    EXPECT_EQ(row[8], "左揃え");
    EXPECT_EQ(row[11], "IPアドレス");
    EXPECT_EQ(row[16], "しない");

    // Align is not among the changes, yet it becomes 0: the row showed 左揃え for 5, and reading that
    // text back stores its index.
    Edit(false, cap, {{5, "abc"}, {13, "1"}});
    EXPECT_EQ(cap.Width, 90) << "a width that is no number keeps the field";
    EXPECT_EQ(cap.Align, 0);
    EXPECT_EQ(cap.Format, "0.0");
    EXPECT_TRUE(cap.Flags & CCapInfo::FlagNumberFormat);
    // The sort kind shares Flags with the number flag, so setting one must leave the other's bits
    // as they were.
    EXPECT_EQ(cap.Flags & CCapInfo::FlagSortKindMask, CCapInfo::FlagSortIpAddress);
    // 右 is not a whole choice and leaves Align at 0. Decimals of -1 clear the picture and the
    // number flag together, while 曜日 replaces the earlier sort kind instead of being added to it.
    Edit(false, cap, {{5, "150"}, {8, "右"}, {13, "-1"}, {11, "曜日"}, {15, "有り"}, {19, "自動"}});
    EXPECT_EQ(cap.Width, 150);
    EXPECT_EQ(cap.Align, 0);
    EXPECT_EQ(cap.Format, "");
    EXPECT_FALSE(cap.Flags & CCapInfo::FlagNumberFormat);
    EXPECT_EQ(cap.Flags & CCapInfo::FlagSortKindMask, CCapInfo::FlagSortWeekday);
    EXPECT_TRUE(cap.Flags & CCapInfo::FlagComma);
    EXPECT_TRUE(cap.Flags2 & CCapInfo::Flag2VerticalHead);
    Edit(false, cap, {{13, "2"}});
    EXPECT_EQ(cap.Format, "0.00");
}

TEST(CapGridLayout, SummaryCaptionsKeepCodesTheyCannotShow) {
    CCapInfo aggregate;
    aggregate.SumType = 12;  // a code none of the nine choices stands for
    CCapInfo viewpoint;
    viewpoint.Viewpoint = true;
    // For a viewpoint SumType holds a bucket, not a method, so the method column stays empty for
    // it.
    viewpoint.SumType = CCapInfo::BucketMonth;
    viewpoint.Flags = CCapInfo::FlagAlignViewpoints;
    CCapInfo extension;
    extension.Flags = CCapInfo::FlagSumExtension;
    // 0x50 lies in the total bits of Flags2, and the total column has no text for it.
    extension.Flags2 = 0x50 | CCapInfo::Flag2Editable;

    EXPECT_EQ(CCapGridLayout::ToRow(true, aggregate)[7], "");
    // Columns 12 and 13 do not apply to a plain aggregate and are empty; 12 speaks for viewpoints
    // and 13 for extensions.
    EXPECT_EQ(CCapGridLayout::ToRow(true, aggregate)[12], "");
    EXPECT_EQ(CCapGridLayout::ToRow(true, aggregate)[13], "");
    EXPECT_EQ(CCapGridLayout::ToRow(true, viewpoint)[7], "");
    EXPECT_EQ(CCapGridLayout::ToRow(true, viewpoint)[12], "有効");
    EXPECT_EQ(CCapGridLayout::ToRow(true, extension)[4], "拡張");
    EXPECT_EQ(CCapGridLayout::ToRow(true, extension)[13], "");

    // Nothing is changed in these three rows. An empty cell must be read as "leave the code as it
    // is", or opening and closing the editor would lose codes that it cannot show.
    Edit(true, aggregate, {});
    Edit(true, viewpoint, {});
    Edit(true, extension, {});
    EXPECT_EQ(aggregate.SumType, 12);
    EXPECT_EQ(viewpoint.SumType, CCapInfo::BucketMonth);
    EXPECT_TRUE(viewpoint.Viewpoint);
    EXPECT_EQ(extension.Flags2 & CCapInfo::Flag2TotalMask, 0x50u);
    EXPECT_TRUE(extension.Flags & CCapInfo::FlagSumExtension);

    // Once a listed choice is made it does replace the unknown code: 合計 stores 4 over 12.
    Edit(true, aggregate, {{7, "合計"}});
    Edit(true, extension, {{13, "式評価"}});
    EXPECT_EQ(aggregate.SumType, 4);
    EXPECT_EQ(extension.Flags2 & CCapInfo::Flag2TotalMask, CCapInfo::Flag2TotalFormula);
    EXPECT_EQ(CCapGridLayout::ToRow(true, aggregate)[7], "合計");
}

TEST(CapGridLayout, SummaryNumbersSortKindsAndComparison) {
    CCapInfo cap;
    cap.SrcType = CCapInfo::TypeInteger;
    cap.Type = CCapInfo::TypeInteger;
    EXPECT_EQ(CCapGridLayout::ToRow(true, cap)[11], "数値");
    // Here the number format switch and the decimals are separate columns: 無効 clears the flag
    // while 2 still writes "0.00". In the folder layout one column sets both.
    Edit(true, cap, {{5, "無効"}, {6, "2"}, {18, ""}});
    EXPECT_FALSE(cap.Flags & CCapInfo::FlagNumberFormat);
    EXPECT_EQ(cap.Format, "0.00");
    // Empty comparison text is stored as "1", and 直前 as "-1".
    EXPECT_EQ(cap.CompareWith, "1");
    Edit(true, cap, {{18, "直前"}});
    EXPECT_EQ(cap.CompareWith, "-1");

    CCapInfo real;
    real.SrcType = CCapInfo::TypeReal;
    // The source is real but Type says integer, which is how a numeric sort on such a column is
    // kept.
    real.Type = CCapInfo::TypeInteger;
    // なし puts Type back to the source type, here real; 数値 makes it integer again.
    Edit(true, real, {{11, "なし"}});
    EXPECT_EQ(real.Type, CCapInfo::TypeReal);
    Edit(true, real, {{11, "数値"}});
    EXPECT_EQ(real.Type, CCapInfo::TypeInteger);
}
