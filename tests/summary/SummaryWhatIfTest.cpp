// What-if editing of a summary: an edited sum followed by its group total, refused edits that change
// nothing, the ratio against another summary, copied rows, adopted summaries, and the stored caption and
// row lines read back into the same grid texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SummaryTestUtil.h"

using namespace sumtest;

namespace {
// Holds one string per visible row, so a comparison covers the whole grid and also catches an
// edit's side effects on other rows.
typedef std::vector<std::string> SummaryWhatIfTexts;

// Regions with their total (地域計) and shops with their sum (売上): 東 a 300 (100 + 200), 東 b 50, 西 c 7.
struct Sim : Fixture {
    // Without records the summary has the same columns but no rows, ready to take rows from stored
    // lines or from another summary.
    explicit Sim(bool withRecords = true) {
        RegionTotals(*this);
        Reset();
        if (withRecords) {
            Add({"東", "a", "100"});
            Add({"東", "a", "200"});
            Add({"東", "b", "50"});
            Add({"西", "c", "7"});
        }
        sum.Sort();
        sum.PostSort();
    }
    // A group's name and total appear only on its first row, so the second row of 東 reads
    // "||b|50".
    SummaryWhatIfTexts Shown() {
        SummaryWhatIfTexts out;
        for (int r = 0; r < sum.GetVisibleData()->Count(); ++r) {
            TStringList list;
            sum.GetDispStrings(r, &list);
            std::string line;
            // The bar goes before each cell but the first, so empty leading cells still keep their
            // places in the line.
            for (int k = 0; k < list.Count(); ++k) line += (k ? "|" : "") + list.Strings(k).str();
            out.push_back(line);
        }
        return out;
    }
};
}  // namespace

TEST(SummaryWhatIf, EditedSumMovesItsGroupTotal) {
    Sim f;
    // Rows sort by bytes: 西 before 東.
    ASSERT_EQ(f.Shown(), (SummaryWhatIfTexts{"西|7|c|7", "東|350|a|300", "||b|50"}));
    // Arguments are column, then row: column 3 is the sum, row 1 is 東 a. Going from 300 to 360
    // adds 60 to the total in column 1, 350 to 410.
    EXPECT_TRUE(f.sum.SetDispVal(3, 1, u"360", 0));
    EXPECT_EQ(f.Shown(), (SummaryWhatIfTexts{"西|7|c|7", "東|410|a|360", "||b|50"}));
    // Thousands separators are dropped and a formula counts as its value.
    EXPECT_TRUE(f.sum.SetDispVal(3, 2, u"1,000", 0));
    // 東 b goes from 50 to 1000, so the total is 360 + 1000 = 1360.
    EXPECT_EQ(f.Shown()[1], "東|1360|a|360");
    EXPECT_TRUE(f.sum.SetDispVal(3, 0, u"3*3", 0));
    EXPECT_EQ(f.Shown()[0], "西|9|c|9");
}

TEST(SummaryWhatIf, RefusedEditsChangeNothing) {
    struct Case {
        int col, row;
        std::u16string text;
        const char* why;
    };
    const std::vector<Case> cases = {
        {3, 1, u"300", "unchanged"},
        {3, 1, u"", "empty"},
        {1, 2, u"999", "not the first row of its group"},
        {3, 1, u"abc", "no number"},
        {2, 1, u"b", "a sibling's name"},
        {9, 1, u"1", "column outside"},
        {3, 7, u"1", "row outside"},
    };
    for (const Case& c : cases) {
        // A fresh summary per case keeps a wrongly accepted edit from affecting the cases after
        // it.
        Sim f;
        const SummaryWhatIfTexts before = f.Shown();
        EXPECT_FALSE(f.sum.SetDispVal(c.col, c.row, c.text, 0)) << c.why;
        EXPECT_EQ(f.Shown(), before) << c.why;
    }
    Sim f;
    // This cell takes a new number in the test above, so the column's flag is what makes the edit
    // fail here.
    f.sum.Caps->Get(3)->Flags |= CCapInfo::FlagSumExtension;
    EXPECT_FALSE(f.sum.SetDispVal(3, 1, u"5", 0));
    // A viewpoint value renamed to a new name is taken.
    Sim g;
    EXPECT_TRUE(g.sum.SetDispVal(2, 1, u"z", 0));
    EXPECT_EQ(g.Shown()[1], "東|350|z|300");
}

TEST(SummaryWhatIf, RatioAgainstAnotherSummaryTakesAPercentage) {
    Sim base;
    Sim sim;
    // Reference 東 a: 120 in the base.
    ASSERT_TRUE(base.sum.SetDispVal(3, 1, u"120", 0));
    // From here a number typed into the sum column is read as a percentage of the matching row in
    // base.
    sim.sum.SetRatio(u"東", &base.sum, true);
    EXPECT_TRUE(sim.sum.FlagRatioOther);
    ASSERT_TRUE(sim.sum.SetDispVal(3, 1, u"25", 0));
    double value = 0;
    // Reads the stored value behind the row, not the displayed text: 25 percent of 120 is 30.
    const CSumVal* acc = sim.sum.RowValues(sim.sum.GetDst()->Get(1))->Get(3);
    ASSERT_TRUE(acc && acc->GetDouble(sim.sum.Caps->Get(3), value));
    EXPECT_EQ(value, 30);
    sim.sum.SetRatio(u"", nullptr, false);
    EXPECT_EQ(sim.sum.RowValues(sim.sum.GetDst()->Get(1))->Ref, nullptr);
}

TEST(SummaryWhatIf, StoredLinesReadBackIntoTheSameGrid) {
    Sim f;
    // Editing first means the stored lines must carry 360, not the 300 the records add up to.
    ASSERT_TRUE(f.sum.SetDispVal(3, 1, u"360", 0));
    TStringList capLines;
    f.sum.GetCapStrings(&capLines);
    ASSERT_EQ(capLines.Count(), 4);
    EXPECT_EQ(capLines.Strings(0).str(), "T.地域|1|0|1|");
    EXPECT_EQ(capLines.Strings(1).str(), "T.金額|0|0|0|");
    std::vector<TStringList> rowLines(3);
    for (int r = 0; r < 3; ++r) f.sum.GetRecStrings(&rowLines[r], r);

    // Starts without records, so whatever it shows later came from the stored lines.
    Sim loaded(false);
    CCapInfoList stored;
    ASSERT_TRUE(loaded.sum.StringsToCaps(&capLines, &stored));
    // Row lines are read against the stored columns, so StringsToCaps has to fill those first.
    for (TStringList& lines : rowLines) ASSERT_TRUE(loaded.sum.StringsToRec(&lines, &stored));
    loaded.sum.Recalc();
    EXPECT_EQ(loaded.Shown(), f.Shown());

    // Lines that do not read add nothing.
    TStringList bad;
    bad.Add("T.地域|1");
    EXPECT_FALSE(loaded.sum.StringsToCaps(&bad, &stored));
    EXPECT_EQ(stored.Count(), 4);
    TStringList badRow;
    for (const char* line : {"0|西|", "1|0|", "x", "1|0|"}) badRow.Add(line);  // 店 reads line 2
    const int rows = loaded.sum.Dst->Count();
    // The third line is malformed, and the row is refused as a whole although the lines before it
    // are well formed.
    EXPECT_FALSE(loaded.sum.StringsToRec(&badRow, &stored));
    EXPECT_EQ(loaded.sum.Dst->Count(), rows);
}

TEST(SummaryWhatIf, CopiedRowsAndAdoptedSummaries) {
    Sim base;
    Sim sim(false);
    // Rows 1 and 2 are the two shops of 東; 西 is left behind, and Recalc rebuilds the total of 350.
    sim.sum.AddSumRec(&base.sum, 1);
    sim.sum.AddSumRec(&base.sum, 2);
    sim.sum.Recalc();
    EXPECT_EQ(sim.Shown(), (SummaryWhatIfTexts{"東|350|a|300", "||b|50"}));
    base.sum.AddSmmd(&sim.sum);
    // Adopting the same summary twice still counts once.
    base.sum.AddSmmd(&sim.sum);
    EXPECT_EQ(base.sum.CountSmmd(), 1);
    EXPECT_EQ(base.sum.GetSmmd(0), &sim.sum);
    base.sum.Recalc();
    EXPECT_EQ(base.sum.CurDst, &base.sum.CompoDst);
    // Three rows of its own plus the two adopted ones.
    EXPECT_EQ(base.sum.CurDst->Count(), 5);
    // Dropping the last adopted summary points CurDst back at Dst without another Recalc.
    base.sum.DelSmmd(&sim.sum);
    EXPECT_EQ(base.sum.IndexOfSmmd(&sim.sum), -1);
    EXPECT_EQ(base.sum.CurDst, base.sum.Dst);
    base.sum.AddSmmd(&sim.sum);
    base.sum.Recalc();
    base.sum.ClearSmmd();
    EXPECT_EQ(base.sum.CurDst, base.sum.Dst);
    EXPECT_EQ(base.sum.CompoCopies.Count(), 0);
}

TEST(SummaryWhatIf, SitenAndJointTexts) {
    Sim f;
    CStringsList* rows = f.sum.GetDst();
    // The result is the first column where two rows differ: a and b share region and total, so 2.
    // A row compared with itself gives 4, the column count, and a negative row gives -1.
    EXPECT_EQ(CSummaryMod::CmpSiten(f.sum.Caps, rows, 1, 2), 2);
    EXPECT_EQ(CSummaryMod::CmpSiten(f.sum.Caps, rows, 0, 1), 0);
    EXPECT_EQ(CSummaryMod::CmpSiten(f.sum.Caps, rows, 1, 1), 4);
    EXPECT_EQ(CSummaryMod::CmpSiten(f.sum.Caps, rows, -1, 1), -1);
    EXPECT_EQ(CSummaryMod::JointStr({0, 2}, rows->Get(1), 9), u"東|a|");
    // Each joined text ends with a bar; a last argument of 1 stops after column 0, while 9 lets
    // both columns through.
    EXPECT_EQ(CSummaryMod::JointStr({0, 2}, rows->Get(1), 1), u"東|");
    EXPECT_EQ(f.sum.GetDispVal(0, 2), u"");
    EXPECT_EQ(f.sum.GetDispVal(2, 2), u"b");
}
