// The card grid's text and its sorting: captions with commas, widths that are no numbers, escaped rows,
// sort numbers and index lists, rows without data left in place.
#include <gtest/gtest.h>

#include <memory>

#include "cards/core/QvGridSort.h"
#include "cards/core/QvGridText.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/StringList.h"

TEST(QvGridText, HeaderWithAndWithoutWidths) {
    struct Case { const char* text; int w0, w1; } cases[] = {
        {"80,120\r\n名前,金額\r\nA,100", 80, 120},
        {"名前,金額\r\nA,100", 64, 64},
        {"80,x\r\n名前,金額\r\nA,100", 80, 64},  // a width that is no number keeps the descriptor's
    };
    for (const Case& c : cases) {
        CCapInfoList caps;
        CStringsList rows;
        ReadGridText(c.text, caps, rows);
        ASSERT_EQ(caps.Count(), 2) << c.text;
        EXPECT_EQ(caps.Get(0)->Name, AnsiString("名前"));
        EXPECT_EQ(caps.Get(1)->Name, AnsiString("金額"));
        EXPECT_EQ(caps.Get(0)->Width, c.w0) << c.text;
        EXPECT_EQ(caps.Get(1)->Width, c.w1) << c.text;
        ASSERT_EQ(rows.GetCount(), 1);
        EXPECT_EQ(rows.Get(0, 1), AnsiString("100"));
    }
    CCapInfoList caps;
    CStringsList rows;
    ReadGridText("", caps, rows);
    ASSERT_EQ(caps.Count(), 1);
    EXPECT_TRUE(caps.Get(0)->Name.IsEmpty());
}

TEST(QvGridText, CaptionsWithCommasAndRowsWithLineBreaksReadBack) {
    CCapInfoList caps;
    CStringsList rows;
    ReadGridText("30,40\r\n\"数量,個\",金額\r\n1,2", caps, rows);
    ASSERT_EQ(caps.Count(), 2);
    rows.Get(0)->Strings(0) = "一行目\r\n二行目, そして \"引用\"";
    AnsiString text = WriteGridText(caps, rows);
    CCapInfoList caps2;
    CStringsList rows2;
    ReadGridText(text, caps2, rows2);
    ASSERT_EQ(caps2.Count(), 2);
    EXPECT_EQ(caps2.Get(0)->Name, AnsiString("数量,個"));
    EXPECT_EQ(caps2.Get(1)->Name, AnsiString("金額"));
    EXPECT_EQ(caps2.Get(0)->Width, 30);
    ASSERT_EQ(rows2.GetCount(), 1);
    EXPECT_EQ(rows2.Get(0, 0), rows.Get(0, 0));
    EXPECT_EQ(WriteGridText(caps2, rows2), text);
}

namespace {
// The text written after reading text.
AnsiString GridRewritten(const AnsiString& text) {
    CCapInfoList caps;
    CStringsList rows;
    ReadGridText(text, caps, rows);
    return WriteGridText(caps, rows);
}
}  // namespace

TEST(QvGridText, WrittenTextReadsBackToTheSameText) {
    struct Case {
        const char* text;
        const char* written;  // the first writing, which every later one repeats
    } cases[] = {
        // Three empty lines: an empty captions line (no column) and two empty rows. Written without a
        // captions line, the first row became the captions and the grid lost a row at every saving.
        {"\n\n\n", "\r\n\r\n\r\n"},
        {"\r\n", "\r\n"},  // no column, no row
        {"", "64\r\n\"\""},  // one column with an empty caption
        {"a,b\r\n1,2\r\n\r\n", "64,64\r\na,b\r\n1,2\r\n\r\n"},  // an empty last row is kept
        {"a\r\n\r\n\r\nx", "64\r\na\r\n\r\n\r\nx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AnsiString first = GridRewritten(c.text);
        EXPECT_EQ(first, AnsiString(c.written));
        EXPECT_EQ(GridRewritten(first), first);
    }
    // The grid of three empty lines keeps its two rows.
    CCapInfoList caps;
    CStringsList rows;
    ReadGridText(GridRewritten("\n\n\n"), caps, rows);
    EXPECT_EQ(caps.Count(), 0);
    EXPECT_EQ(rows.GetCount(), 2);
    // A caption or value that ends in a lone lead byte loses it, and takes no comma with it.
    ReadGridText("a,b\r\nx,y", caps, rows);
    caps.Get(0)->Name = "a\x95";
    rows.Get(0)->Strings(0) = "x\x95";
    const AnsiString written = WriteGridText(caps, rows);
    EXPECT_EQ(written, AnsiString("64,64\r\na,b\r\nx,y"));
    EXPECT_EQ(GridRewritten(written), written);
}

TEST(QvGridSort, SortNumbersFirstElseTheIndexList) {
    CCapInfoList caps;
    CStringsList rows;
    ReadGridText("a,b,c\r\n2,x,9\r\n1,y,9\r\n3,x,1\r\n0,y,1", caps, rows);
    std::vector<const CCapInfo*> columns{caps.Get(0), caps.Get(1), caps.Get(2)};
    TQvsgRowInfoList infos;
    infos.SetCount(rows.GetCount() + 2);  // entry 0 the captions, the last a row without data
    for (int i = 0; i < rows.GetCount(); ++i) infos[i + 1].RowData = rows.Get(i);
    // Index list 2, 0: by the third column, then by the first.
    auto keys = CollectSortKeys(columns, {2, 0, -1, 1});
    ASSERT_EQ(keys.size(), 2u);
    SortRowInfos(infos, keys);
    const char* byThirdThenFirst[] = {"0", "3", "1", "2"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(infos[i + 1].RowData->Strings(0), AnsiString(byThirdThenFirst[i]));
    EXPECT_EQ(infos[5].RowData, nullptr);
    EXPECT_EQ(infos[1].FirstShownCol, -1);
    // Sort numbers win over the index list.
    caps.Get(1)->SortOrder = 1;
    caps.Get(0)->SortOrder = 2;
    keys = CollectSortKeys(columns, {2, -1});
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], caps.Get(1));
    SortRowInfos(infos, keys);
    const char* bySecondThenFirst[] = {"2", "3", "0", "1"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(infos[i + 1].RowData->Strings(0), AnsiString(bySecondThenFirst[i]));
    // A row lacking a key's cell: the rows are still ordered where the cells tell them apart.
    rows.Get(3)->Delete(2);
    caps.Get(0)->SortOrder = caps.Get(1)->SortOrder = 0;
    SortRowInfos(infos, CollectSortKeys(columns, {0, -1}));
    const char* byFirst[] = {"0", "1", "2", "3"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(infos[i + 1].RowData->Strings(0), AnsiString(byFirst[i]));
}

TEST(QvGridSort, NumbersByValueAndDescendingKeys) {
    CCapInfoList caps;
    CStringsList rows;
    ReadGridText("n,t\r\n10,b\r\n9,a\r\n100,b\r\n9,c", caps, rows);
    caps.Get(0)->Type = 1;  // integer: by value
    caps.Get(1)->SortAsc = false;
    std::vector<const CCapInfo*> columns{caps.Get(0), caps.Get(1)};
    TQvsgRowInfoList infos;
    infos.SetCount(rows.GetCount() + 1);
    for (int i = 0; i < rows.GetCount(); ++i) infos[i + 1].RowData = rows.Get(i);
    SortRowInfos(infos, CollectSortKeys(columns, {0, 1, -1}));
    const char* expected[][2] = {{"9", "c"}, {"9", "a"}, {"10", "b"}, {"100", "b"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(infos[i + 1].RowData->Strings(0), AnsiString(expected[i][0])) << i;
        EXPECT_EQ(infos[i + 1].RowData->Strings(1), AnsiString(expected[i][1])) << i;
    }
}

// The keys made before sorting order the rows exactly as the descriptors' own comparison does, for every
// kind of column: numbers with non-numbers, decorations and fractions, weekdays, domains, plain text,
// reversed and descending keys.
TEST(QvGridSort, MadeKeysAgreeWithTheDescriptorsComparison) {
    const char* values[] = {"10",  "9.5", "", "abc", "\x1b" "x!C1000000!7", "日", "月", "SAT", "1,200", "-3",
                            "b.example.com", "a.example.org", "10.0.0.2", "9", "火曜"};
    struct Case { int type; uint32_t flags; bool asc; } cases[] = {
        {CCapInfo::TypeInteger, 0, true}, {CCapInfo::TypeReal, 0, false},
        {CCapInfo::TypeText, CCapInfo::FlagSortWeekday, true}, {CCapInfo::TypeText, CCapInfo::FlagSortDomain, true},
        {CCapInfo::TypeText, 0, true}, {CCapInfo::TypeReal, CCapInfo::FlagSortReversed, true},
    };
    for (const Case& c : cases) {
        CCapInfoList caps;
        CStringsList rows;
        ReadGridText("k,n", caps, rows);
        caps.Get(0)->Type = c.type;
        caps.Get(0)->Flags |= c.flags;
        caps.Get(0)->SortAsc = c.asc;
        caps.Get(1)->Type = CCapInfo::TypeInteger;
        int n = 0;
        for (const char* v : values)
            for (int r = 0; r < 2; ++r) {
                auto* row = new TStringList;
                row->Add(v);
                row->Add(AnsiString((n++ * 7) % 5));
                rows.Add(row);
            }
        TQvsgRowInfoList infos;
        infos.SetCount(rows.GetCount() + 1);
        for (int i = 0; i < rows.GetCount(); ++i) infos[i + 1].RowData = rows.Get(i);
        const auto keys = CollectSortKeys({caps.Get(0), caps.Get(1)}, {0, 1, -1});
        SortRowInfos(infos, keys);
        for (int i = 1; i + 1 < infos.Count(); ++i) {
            int cmp = keys[0]->SortCompare(infos[i].RowData, infos[i + 1].RowData);
            if (cmp == 0) cmp = keys[1]->SortCompare(infos[i].RowData, infos[i + 1].RowData);
            EXPECT_LE(cmp, 0) << "type " << c.type << " flags " << c.flags << " at " << i << ": "
                              << infos[i].RowData->Strings(0).c_str() << " / " << infos[i + 1].RowData->Strings(0).c_str();
        }
    }
}
