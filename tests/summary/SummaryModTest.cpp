// CSummaryMod definition and record intake: the working captions, grouping by viewpoint keys and date
// buckets, the rows' value lists, and the source records behind each row.
#include "summary/SummaryMod.h"

#include <gtest/gtest.h>

#include "folders/base/StringsList.h"
#include "rtl/CodePage.h"
#include "SummaryTestUtil.h"

using namespace sumtest;

// Feeds small string records to CSummaryMod and compares the resulting rows, written as cells
// joined by "|". A test defines source columns and captions, calls Reset to build the working
// captions, adds records and then sorts; this order matters because Reset drops earlier rows and a
// sorted summary ignores further records. Records are grouped while they are added, and each row
// keeps pointers to its records, so these must stay alive as long as the lists are read.
TEST(SummaryMod, DefinitionWithoutShownCaptionCountsRecords) {
    Fixture f;
    f.Source("shop");
    f.Source("amount", 1);
    // Hiding the only aggregate leaves nothing to show, which makes Reset append a count on the
    // first source column, T.shop. The hidden caption stays in the definition, hence two captions.
    f.Agg("amount", kSum)->Visible = false;
    f.Reset();
    ASSERT_EQ(f.caps.Count(), 2);
    const CCapInfo* count = f.caps.Get(1);
    EXPECT_EQ(count->Name.str(), "件数");
    EXPECT_EQ(count->DbName.str(), "T.shop");
    EXPECT_TRUE(count->Visible);
    EXPECT_EQ(count->SumType, 0);
    EXPECT_EQ(count->Type, 2);
    EXPECT_EQ(count->Align, 2);
    f.Add({"a", "1"});
    f.Add({"b", "2"});
    f.sum.Sort();
    // There is no viewpoint, so both records fall into one row, and the hidden sum does not appear
    // in it.
    EXPECT_EQ(f.Rows(), std::vector<std::string>{"2"});

    // Without source columns the definition stays as it is.
    Fixture g;
    // No source column exists here for a count to refer to, so Reset adds none.
    g.Agg("amount", kSum)->Visible = false;
    g.Reset();
    EXPECT_EQ(g.caps.Count(), 1);
}

// A repeated name loses its "#n" suffix and gets the first free number from 1: the third 金額
// becomes 金額#2, and the second A#3 becomes A#1, not A#3#1.
TEST(SummaryMod, WorkingCaptionsAreNumberedTypedAndUniquelyNamed) {
    Fixture f;
    f.Source("shop");
    f.Source("amount", 1);
    f.View("shop");
    f.Agg("amount", kSum, "金額");
    f.Agg("amount", kMax, "金額");
    f.Agg("amount", kMin, "金額");
    f.Agg("amount", kCount, "A#3");
    f.Agg("amount", kCount, "A#3");
    // Hidden, so it is left out of the working captions and does not reserve its name: the later B
    // keeps its name unnumbered.
    f.Agg("amount", kAverage, "B")->Visible = false;
    f.Agg("missing", kSum, "B#1");
    f.Agg("amount", kSum, "B");
    f.Reset();
    const CCapInfoList* caps = f.sum.GetCaps();
    ASSERT_EQ(caps->Count(), 8);
    std::vector<std::string> names;
    for (int i = 0; i < caps->Count(); ++i) {
        names.push_back(caps->Get(i)->Name.str());
        // Indexes count working captions only. B#1 is at 7 in the definition but at 6 here, since
        // the hidden B before it is gone.
        EXPECT_EQ(caps->Get(i)->CellIndex, i);
        EXPECT_EQ(caps->Get(i)->DstIndex, i);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"shop", "金額", "金額#1", "金額#2", "A#3", "A#1", "B#1", "B"}));
    EXPECT_EQ(caps->Get(1)->Type, 2);  // a sum is real
    EXPECT_EQ(caps->Get(2)->Type, 1);  // a maximum keeps the column's type
    // An unknown column does not remove its caption; it stays with a source index of -1.
    EXPECT_EQ(caps->Get(6)->SrcIndex, -1);
    EXPECT_EQ(f.sum.ColCount, 8);
    EXPECT_EQ(f.sum.ViewIdx, std::vector<int>{0});
    EXPECT_EQ(f.sum.GetDispCaps(), caps);
}

TEST(SummaryMod, RecordsGroupByViewpointKeysAndDateBuckets) {
    Fixture f;
    f.Source("date");
    f.Source("shop");
    f.Source("amount", 1);
    f.View("date", CCapInfo::BucketMonth);
    f.View("shop");
    f.Agg("amount", kSum);
    // No source column has this name, so its cell stays empty and the expected rows end in "|".
    f.Agg("nothing", kSum);
    f.Reset();
    const std::string necApprox("\x87\x90", 2), jisApprox("\x81\xE0", 2);  // one character in UTF-16
    f.Add({"2024/03/05", necApprox, "1"});
    f.Add({"2024/03/20", jisApprox, "2"});
    f.Add({"2024/04/01", "東京", "4"});
    f.Add({"2024/03/09", "東京", "8"});
    f.sum.Sort();
    // The first two records share month 03 and one key character, giving 1 + 2 = 3. The row shows
    // the JIS bytes although the first record held the NEC ones, so the text is not simply that
    // record's.
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"03|" + jisApprox + "|3|", "03|東京|8|", "04|東京|4|"}));

    // Without viewpoints every record goes into one row.
    Fixture g;
    g.Source("amount", 1);
    g.Agg("amount", kSum);
    g.Reset();
    for (const char* v : {"1", "2", "3"}) g.Add({v});
    g.sum.Sort();
    EXPECT_EQ(g.Rows(), std::vector<std::string>{"6"});
}

TEST(SummaryMod, SortedSummariesIgnoreRecordsUntilSortReset) {
    Fixture f;
    f.Source("shop");
    f.View("shop");
    f.Agg("shop", kCount);
    f.Reset();
    f.Add({"a"});
    f.sum.Sort();
    f.Add({"a"});  // ignored
    f.sum.Sort();
    EXPECT_EQ(f.Rows(), std::vector<std::string>{"a|1"});
    EXPECT_EQ(f.sum.SortCount, 1);
    // SortReset reopens the summary but keeps its rows: the next "a" raises the count from 1 to 2,
    // and the one ignored above is not made up for.
    f.sum.SortReset();
    f.Add({"a"});
    f.Add({"b"});
    f.sum.Sort();
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"a|2", "b|1"}));
    EXPECT_EQ(f.sum.SortCount, 2);

    // Reset drops the rows of the summary's own list.
    f.Reset();
    // The captions survive Reset, so records can be added at once, and "c" starts from an empty
    // list.
    EXPECT_EQ(f.sum.Dst, &f.sum.OwnDst);
    EXPECT_EQ(f.sum.Dst->Count(), 0);
    f.Add({"c"});
    f.sum.Sort();
    EXPECT_EQ(f.Rows(), std::vector<std::string>{"c|1"});
}

TEST(SummaryMod, RowsHandOutTheirSourceRecords) {
    Fixture f;
    f.Source("shop");
    f.View("shop");
    f.Agg("shop", kCount);
    f.Reset();
    f.Add({"a"});
    f.Add({"b"});
    f.Add({"a"});
    // Rows exist before any sort, in the order their keys first came, so row 0 is "a".
    TStringList* row = f.sum.Dst->Get(0);
    TList* records = f.sum.GetSrcList(row);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->Count(), 2);
    // The list holds the added records themselves, not copies, in the order they were added.
    EXPECT_EQ(records->Items(0), f.records[0].get());
    EXPECT_EQ(records->Items(1), f.records[2].get());
    EXPECT_EQ(f.sum.GetSrcList(nullptr), nullptr);
    EXPECT_EQ(f.sum.CompareCols(f.records[2].get(), row), 1);  // the record's shop is the row's
    EXPECT_EQ(f.sum.CompareCols(f.records[1].get(), row), 0);
    // A row the summary did not make carries no value list, and the answer is null as for a null
    // row.
    TStringList bare;
    EXPECT_EQ(f.sum.GetSrcList(&bare), nullptr);
    // While the flag is off, even a good row gets null. Reset turns it on again, but also drops
    // the rows, so the row pointer must not be used after it.
    f.sum.SetSrcListValid(false);
    EXPECT_EQ(f.sum.GetSrcList(row), nullptr);
    f.Reset();
    EXPECT_TRUE(f.sum.GetSrcListValid());
}

TEST(SummaryMod, RecordsDroppedByTheListingStayValidWhileTheSummaryKeepsThem) {
    // The listing keeps at most two rows and overwrites the oldest slot; the rows it drops are handed
    // to the summary, so every row's source records stay readable.
    Fixture f;
    f.Source("shop");
    f.Source("amount", 1);
    f.View("shop");
    f.Agg("amount", kSum);
    f.Reset();
    CStringsList listed;
    const int rowLimit = 2;
    const char* shops[] = {"a", "b", "a", "c", "a"};
    for (int i = 0; i < 5; ++i) {
        auto* record = new TStringList;
        record->Add(shops[i]);
        record->Add(AnsiString(i + 1));
        if (listed.Count() >= rowLimit) {
            // The slots are reused in turn: record 2 overwrites slot 0, record 3 slot 1 and record
            // 4 slot 0 again.
            const int slot = i % rowLimit;
            // This has to come before SetItem, after which the slot no longer leads to the old
            // record.
            f.sum.KeepSource(listed.Get(slot));
            listed.SetItem(slot, record);
        } else {
            listed.Add(record);
        }
        f.sum.AddSource(record);
    }
    f.sum.Sort();
    std::vector<std::string> amounts;
    TList* records = f.sum.GetSrcList(f.sum.CurDst->Get(0));
    ASSERT_NE(records, nullptr);
    for (int i = 0; i < records->Count(); ++i)
        amounts.push_back(static_cast<TStringList*>(records->Items(i))->Strings(1).str());
    // At the end the listing holds only the records with 5 and 4; those with 1 and 3 are readable
    // here because the summary kept them.
    EXPECT_EQ(amounts, (std::vector<std::string>{"1", "3", "5"}));
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"a|9", "b|2", "c|4"}));
}

TEST(SummaryMod, GivenKeysAndNewRowsForOtherCaptionLists) {
    Fixture f;
    f.Source("shop");
    f.Source("amount", 1);
    f.View("shop");
    f.Agg("amount", kSum);
    f.Reset();
    TStringList record;
    record.Add("ignored");
    record.Add("5");
    // The given key replaces the record's own shop text, while the amount is still read from the
    // record. Adding the same record twice counts it twice: 5 + 5 = 10.
    f.sum.AddSource_a(&record, {u"東京"});
    f.sum.AddSource_a(&record, {u"東京"});
    f.sum.Sort();
    EXPECT_EQ(f.Rows(), std::vector<std::string>{"東京|10"});

    // Declared before the row so that it is destroyed after it: the row only points to the value
    // list, which belongs to this owner.
    CSumValListList owner;
    std::unique_ptr<TStringList> row(CSummaryMod::NewDst(f.sum.GetCaps(), &owner, f.sum.Dst->Get(0)));
    // Two captions make three cells; the extra last one carries the value list as its object.
    ASSERT_EQ(row->Count(), 3);
    EXPECT_EQ(row->Strings(0).str(), "東京");  // viewpoint text from the template
    // Only viewpoint cells are filled from the template; the aggregate starts empty.
    EXPECT_EQ(row->Strings(1).str(), "");
    EXPECT_EQ(row->Objects(0), f.sum.Dst->Get(0)->Objects(0));
    ASSERT_EQ(owner.Count(), 1);
    EXPECT_EQ(row->Objects(2), owner.Get(0));
    // The value list has an entry for each caption, the viewpoint included, so a caption's index
    // can be used in it directly.
    EXPECT_EQ(owner.Get(0)->Count(), 2);
}
