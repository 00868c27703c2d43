// Ranges picked on a chart without the window library (its font header and the column descriptor's do
// not mix): the condition of a range with its quoting, the rows a range keeps, the folder made from it
// and the dragged rectangle's handles.
#include <gtest/gtest.h>

#include "SalesSummary.h"

#include "charts/ChartDragRect.h"
#include "charts/ChartRange.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "summary/SummaryMod.h"

// Follows a range picked on a chart from its edit texts to a condition, to the rows it keeps and
// to a folder made from it, and checks the geometry of the dragged rectangle apart from any chart.
// The same TTexts is handed to the functions that build conditions and filter rows, and tests
// change only some of its fields between calls, so earlier texts stay in force. MakeFolder takes a
// finished condition text and reads the columns it needs out of it.
TEST(ChartRange, NumbersAreCutToThreeSignificantDigits) {
    // Digits after the third significant one become 0 without rounding, so -98765 gives -98700.
    // Leading zeros don't count, and separators and the number of decimals stay: 0.012345 gives
    // 0.012300.
    const std::pair<const char*, const char*> cases[] = {
        {"1234.5", "1230.0"}, {"0.012345", "0.012300"}, {"1,234", "1,230"},
        {"-98765", "-98700"}, {"12", "12"},             {"1005", "1000"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ChartRange::CutDigits(in), out) << in;
}

TEST(ChartRange, CategoryTextsAreQuotedAsLiteralsThatNeverRun) {
    CCapInfo view, sum;
    view.Viewpoint = true;
    view.Name = "取引先";
    view.DbName = "T.取引先";
    sum.Name = "売上";
    ChartRange::TTexts t;
    t.XFrom = "O'Brien商会";
    t.XTo = "$(削除())";
    t.YFrom = "1,230";
    t.YTo = "5 OR 1=1";  // an edit that is no number narrows nothing
    const AnsiString cond = ChartRange::Cond(&view, &sum, nullptr, false, t);
    // Quotes are doubled and "$(" becomes "$$(", so both names remain plain text. The number loses
    // its comma, and "5 OR 1=1" is dropped whole, not shortened to 5.
    EXPECT_EQ(cond.str(), "T.取引先 >= 'O''Brien商会' AND T.取引先 <= '$$(削除())' AND __集計表__.売上 >= 1230");
    AnsiString column, value;
    int code = 0;
    // Reading the first comparison back and unescaping its value must return the name as it was
    // typed, otherwise the quoting and the parser disagree.
    CRuleFolder::analize_cond(cond, column, code, value);
    EXPECT_EQ(column, "T.取引先");
    EXPECT_EQ(code, CRuleFolder::CondGreaterEqual);
    EXPECT_EQ(CRuleFolder::unescape(value), "O'Brien商会");
    // A converted viewpoint is compared on the summary table; a scatter range compares numbers only.
    view.SumType = CCapInfo::BucketYear;
    EXPECT_EQ(ChartRange::Cond(&view, nullptr, nullptr, false, t).Pos("__集計表__.取引先 >= "), 1);
    CCapInfo x;
    x.Name = "数量";
    // Only the X texts and YTo are replaced; YFrom is still "1,230" and gives the third
    // comparison. The viewpoint column no longer appears, as x takes its place.
    t.XFrom = "1.5";
    t.XTo = "2";
    t.YTo = "9";
    EXPECT_EQ(ChartRange::Cond(&view, &sum, &x, true, t),
              "__集計表__.数量 >= 1.5 AND __集計表__.数量 <= 2 AND __集計表__.売上 >= 1230 AND __集計表__.売上 <= 9");
}

TEST(ChartRange, TheRowsInsideARangeBecomeTheSelection) {
    SalesSummary s;  // 佐藤 30, 鈴木 10, 田中 60
    s.sum->SetGraphParam(0, 0, 1);
    ChartRange::TTexts t;
    t.XChecked = true;
    t.XFrom = "佐藤";
    t.XTo = "田中";  // by bytes: 佐藤 < 田中 < 鈴木
    std::unique_ptr<CStringsList> kept(ChartRange::KeptRows(s.sum, false, t));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Count(), 2);
    kept->Clear();  // the rows belong to the summary
    // The names stay in XFrom and XTo; clearing the check alone takes them out of the range.
    t.XChecked = false;
    t.YChecked = true;
    t.YFrom = "20";
    t.YTo = "1,000";
    kept.reset(ChartRange::KeptRows(s.sum, false, t));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Count(), 2);  // 30 and 60
    kept->Clear();
    // 30, 10 and 60 all lie between 0 and 1,000. A null result means that there is nothing to
    // narrow, which differs from a list without rows.
    t.YFrom = "0";  // every row: nothing to narrow
    EXPECT_EQ(ChartRange::KeptRows(s.sum, false, t), nullptr);
    // Only the upper limit of 1,000 is left, and every row is below it.
    t.YFrom = "abc";  // no number: narrows nothing
    EXPECT_EQ(ChartRange::KeptRows(s.sum, false, t), nullptr);
}

TEST(ChartRange, AFolderMadeFromARangeTakesItsConditionStyleAndUniqueName) {
    CRuleFolder top(nullptr);
    CRuleFolder* parent = top.CreateChild();
    parent->SumCapInfoList = std::make_unique<CCapInfoList>();
    auto* sum = new CCapInfo;
    sum->Name = "売上";
    sum->DbName = "T.金額";
    // The source column carries a flag that the shown copy must lose, which the checks on the
    // added column rely on.
    sum->Flags = CCapInfo::FlagSumExtension | CCapInfo::FlagComma;
    parent->SumCapInfoList->Add(sum);
    parent->CapInfoList = std::make_unique<CCapInfoList>();
    auto* shown = new CCapInfo;
    shown->Name = "担当者";
    shown->DbName = "T.担当者";
    parent->CapInfoList->Add(shown);
    // The summary column is named twice and 担当者 is already shown, so just one column has to be
    // added.
    const AnsiString cond = "T.担当者 >= '佐藤' AND __集計表__.売上 >= 20 AND __集計表__.売上 <= 50";
    CRuleFolder* a = ChartRange::MakeFolder(parent, cond, "style", "担当者別売上", "棒（縦）");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Parent, parent);
    EXPECT_EQ(a->Type, CRuleFolder::TypeCondition);
    EXPECT_EQ(a->Cond, cond);
    EXPECT_EQ(a->ChartStyle, "style");
    EXPECT_EQ(a->Name, "担当者別売上を担当者で検索");
    ASSERT_EQ(a->CapInfoList->Count(), 2);  // the summary column shown once
    const CCapInfo* added = a->CapInfoList->Get(1);
    // The added column reads the summary table and not the parent's T.金額, because the condition
    // compares the summed value.
    EXPECT_EQ(added->DbName, "__集計表__.売上");
    EXPECT_FALSE(added->Editable);
    EXPECT_EQ(added->Flags & (CCapInfo::FlagSumExtension | CCapInfo::FlagExtension), 0u);
    EXPECT_NE(added->Flags & CCapInfo::FlagNoInputAssist, 0u);
    // The folder needs a list of its own, so that changing its columns leaves the parent's alone.
    EXPECT_NE(a->SumCapInfoList.get(), parent->SumCapInfoList.get());
    CRuleFolder* b = ChartRange::MakeFolder(parent, cond, "style", "担当者別売上", "棒（縦）");
    // The same title and condition give a name that the first folder already has, so a number is
    // appended.
    EXPECT_EQ(b->Name.str(), "担当者別売上を担当者で検索#1");
    CRuleFolder* c = ChartRange::MakeFolder(parent, "", "", "担当者別売上", "棒（縦）");
    EXPECT_EQ(c->Name, "担当者別売上の棒（縦）グラフ");
    EXPECT_TRUE(c->Cond.IsEmpty());
}

TEST(ChartDragRect, HandlesMovesAndNormalising) {
    const TChartRect r{100, 100, 201, 151};
    EXPECT_EQ(ChartDragRect::CheckResizePos(TChartRect{}, r, 150, 120), -1);  // nothing selected
    EXPECT_EQ(ChartDragRect::CheckResizePos(r, r, 50, 50), -1);
    // 0 is the top left corner, 6 the middle of the right edge and 8 the inside, which moves the
    // whole rectangle; -1 means no hit.
    EXPECT_EQ(ChartDragRect::CheckResizePos(r, r, 101, 101), 0);
    EXPECT_EQ(ChartDragRect::CheckResizePos(r, r, 199, 125), 6);
    EXPECT_EQ(ChartDragRect::CheckResizePos(r, r, 150, 125), 8);
    EXPECT_EQ(ChartDragRect::HandleCursor(6), 3);  // west-east
    TChartRect m = r;
    // The mouse moves by 30 and 15, but handle 6 changes only the right edge: 201 + 30 = 231.
    ChartDragRect::AdjustRect(m, 3, 6, 200, 125, 230, 140);
    EXPECT_EQ(m.Left, 100);
    EXPECT_EQ(m.Right, 231);
    EXPECT_EQ(m.Top, 100);
    EXPECT_EQ(m.Bottom, 151);
    // Handle 8 shifts all edges by -10 and 5, so Left goes from 100 to 90 and Bottom from 151 to
    // 156.
    ChartDragRect::AdjustRect(m, 2, 8, 0, 0, -10, 5);
    EXPECT_EQ(m.Left, 90);
    EXPECT_EQ(m.Bottom, 156);
    // A new rectangle starts empty at the mouse point. Dragging up and to the left turns its edges
    // round, and Normalize puts them back in order.
    TChartRect d{200, 150, 200, 150};
    ChartDragRect::AdjustRect(d, 0, -1, 200, 150, 100, 100);
    ChartDragRect::Normalize(d);
    EXPECT_EQ(d.Left, 100);
    EXPECT_EQ(d.Top, 100);
    EXPECT_EQ(d.Right, 200);
    EXPECT_EQ(d.Bottom, 150);
    // The distances in both directions are added, and the sum must exceed 6: 3 + 3 is not enough,
    // 4 + 3 is.
    EXPECT_FALSE(ChartDragRect::DragStarts(10, 10, 13, 13));  // 6 pixels
    EXPECT_TRUE(ChartDragRect::DragStarts(10, 10, 14, 13));
}
