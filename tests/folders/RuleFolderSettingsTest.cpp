// Settings of rule folders looked up the parent chain: column lists, the record-id columns of the
// display cache, print and card settings, icons, chart style, the option words.
#include <gtest/gtest.h>

#include "RuleFolderTestUtil.h"

// A folder without its own list gets the pointer held by its nearest ancestor, not a copy, and the
// lookup itself stamps the list kind and cell indexes that are checked here.
TEST(RuleFolderSettings, ColumnListsComeFromTheNearestOwner) {
    CRuleFolder root(nullptr);
    CRuleFolder* a = root.CreateChild();
    a->CapInfoList = std::make_unique<CCapInfoList>();
    a->CapInfoList->Add(Column("受注.金額"));
    a->CapInfoList->Add(Column("受注.数量", false));
    CRuleFolder* b = a->CreateChild();
    EXPECT_EQ(b->SearchCapInfoList(), a->CapInfoList.get());
    EXPECT_EQ(a->CapInfoList->ListKind, CCapInfoList::KindDisplay);
    // In a display list the hidden column is numbered too: it sits second and gets cell index 1.
    EXPECT_EQ(a->CapInfoList->Get(1)->CellIndex, 1);
    EXPECT_EQ(root.SearchCapInfoList(), nullptr);

    b->SumCapInfoList = std::make_unique<CCapInfoList>();
    b->SumCapInfoList->Add(Column("受注.金額", true));
    b->SumCapInfoList->Add(Column("受注.数量", false));
    // A value that numbering would not produce, so the check below can tell a skipped column from
    // a renumbered one.
    b->SumCapInfoList->Get(1)->CellIndex = 7;
    b->SumCapInfoList->Add(Column("受注.単価", true));
    CRuleFolder* c = b->CreateChild();
    CCapInfoList* sums = c->SearchSumCapInfoList();
    ASSERT_EQ(sums, b->SumCapInfoList.get());
    EXPECT_EQ(sums->ListKind, CCapInfoList::KindSummary);
    EXPECT_EQ(sums->Get(0)->CellIndex, 0);
    EXPECT_EQ(sums->Get(1)->CellIndex, 7);  // hidden: kept
    // Summary numbering counts visible columns: the third column gets 1, not 2, because the hidden
    // one before it takes no number.
    EXPECT_EQ(sums->Get(2)->CellIndex, 1);
    EXPECT_EQ(a->SearchSumCapInfoList(), nullptr);

    // An own list, even an empty one, stops the climb.
    c->CapInfoList = std::make_unique<CCapInfoList>();
    EXPECT_EQ(c->SearchCapInfoList(), c->CapInfoList.get());
}

// The cache lists the visible columns first, then one record-id column for each real table among
// them, in the order the tables first appear. The extension column's prefix is no real table and
// asks for none. A missing record-id column is added to the folder's own list, so the lookup
// changes that list as well.
TEST(RuleFolderSettings, DisplayCacheCarriesHiddenRecordIds) {
    CRuleFolder folder(nullptr);
    folder.CapInfoList = std::make_unique<CCapInfoList>();
    CCapInfoList& list = *folder.CapInfoList;
    list.Add(Column("受注.金額"));
    list.Add(Column("顧客.名前"));
    list.Add(Column("__拡張項目__.利益"));
    list.Add(Column("受注.備考", false));
    list.Add(Column("顧客.__REC__ID__", false));
    CRuleFolder* child = folder.CreateChild();

    CCapInfoList* cache = child->SearchCapInfoList2();
    ASSERT_EQ(cache, folder.CapInfoList2.get());
    // The entries are the same objects as in the folder's list, which keeps ownership; deleting
    // them through the cache would free them twice.
    EXPECT_FALSE(cache->OwnsItems);
    EXPECT_EQ(cache->ListKind, CCapInfoList::KindDisplay);
    ASSERT_EQ(list.Count(), 6);  // 受注's record id was missing and is added, hidden
    EXPECT_EQ(list.Get(5)->DbName, "受注.__REC__ID__");
    EXPECT_EQ(list.Get(5)->Name, "__REC__ID__");
    EXPECT_FALSE(list.Get(5)->Visible);
    // Three visible columns plus two record ids; the hidden 受注.備考 is left out.
    ASSERT_EQ(cache->Count(), 5);
    EXPECT_EQ(cache->Get(0), list.Get(0));
    EXPECT_EQ(cache->Get(2), list.Get(2));
    EXPECT_EQ(cache->Get(3), list.Get(5));
    EXPECT_EQ(cache->Get(4), list.Get(4));

    // The next call rebuilds the cache without adding again.
    EXPECT_EQ(folder.SearchCapInfoList2()->Count(), 5);
    EXPECT_EQ(list.Count(), 6);
    CRuleFolder bare(nullptr);
    EXPECT_EQ(bare.SearchCapInfoList2(), nullptr);
}

TEST(RuleFolderSettings, PrintCardAndViewSettings) {
    CRuleFolder root(nullptr);
    CRuleFolder* a = root.CreateChild();
    CRuleFolder* b = a->CreateChild();
    b->SetPrInfo("dropped");  // nobody has display columns
    EXPECT_EQ(b->SearchPrInfo(), "");
    a->CapInfoList = std::make_unique<CCapInfoList>();
    // The setter climbs like the getter and stores the text in the folder that owns the display
    // columns, so b's own field stays empty.
    b->SetPrInfo("縦");
    EXPECT_EQ(a->PrInfo, "縦");
    EXPECT_EQ(b->PrInfo, "");
    a->GraCardInfoList = std::make_unique<TStringList>();
    b->SetGraPrInfo("g");
    EXPECT_EQ(b->SearchGraPrInfo(), "g");
    // Dropped as well, since no folder on the path has summary columns.
    b->SetSumPrInfo("s");
    EXPECT_EQ(b->SearchSumPrInfo(), "");
    EXPECT_EQ(b->SearchGraCardInfoList(), a->GraCardInfoList.get());
    EXPECT_EQ(b->SearchCardInfoList(), nullptr);
    EXPECT_EQ(b->SearchSumCardInfoList(), nullptr);

    EXPECT_EQ(b->HtmlInfoList, nullptr);
    // Unlike the card lists, which come back null when no folder has one, this list is created
    // empty on the folder asked.
    TStringList* html = b->SearchHtmlInfoList();
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(html->Count(), 0);
    EXPECT_EQ(b->HtmlInfoList.get(), html);
    EXPECT_NE(a->SearchMultiInfoList(), b->SearchMultiInfoList());  // never inherited

    EXPECT_EQ(b->GetImageIndex(true), 1);
    EXPECT_EQ(b->GetImageIndex(false), 0);
    // The open image is now inherited from a, while the closed image, still unset, keeps its
    // default of 0.
    a->OpenImage = 12;
    EXPECT_EQ(b->GetImageIndex(true), 12);
    EXPECT_EQ(b->GetImageIndex(false), 0);

    root.ChartStyle = "棒";
    EXPECT_EQ(b->GetChartStyle(), "棒");
    b->ChartStyle = "円";
    EXPECT_EQ(b->GetChartStyle(), "円");

    EXPECT_EQ(b->GetDbHandle(), nullptr);
    a->DbHandle = std::make_unique<FakeHandle>();
    EXPECT_EQ(b->GetDbHandle(), a->DbHandle.get());

    b->SetDbFolName("実行名");
    EXPECT_EQ(b->GetDbFolName(), "実行名");
    EXPECT_EQ(b->GetModCount(), 0);  // no root keeps a count here
    EXPECT_EQ(b->ModCountPlus(3), 0);
    EXPECT_EQ(b->GetTreeView(), nullptr);
    EXPECT_EQ(b->CandListNext(nullptr), -1);
    EXPECT_EQ(b->GetRelCond("a", "b"), "");
    EXPECT_EQ(b->GetAtrColInfoOpt("受注.金額"), 0u);
}

TEST(RuleFolderSettings, ActionFlagsAndEditMask) {
    CRuleFolder root(nullptr);
    root.ActionFlags = 0;
    CRuleFolder* a = root.CreateChild();
    CRuleFolder* b = a->CreateChild();
    b->EditMask = 0x20000;
    uint32_t out = 0x5;
    // With no ratio bit set on the path the search falls back to 0x80000000 and leaves the out
    // value alone.
    EXPECT_EQ(b->SearchAction(CRuleFolder::ActRatioMask, &out), 0x80000000u);
    EXPECT_EQ(out, 0x5u);
    a->ActionFlags |= 0x40000000u;
    EXPECT_EQ(b->SearchAction(CRuleFolder::ActRatioMask, &out), 0x40000000u);  // from an ancestor
    EXPECT_EQ(out, 0x5u);
    b->ActionFlags |= 0x40000000u;
    EXPECT_EQ(b->SearchAction(CRuleFolder::ActRatioMask, &out), 0x40000000u);
    // The flag is now b's own, so the out value is filled from b's edit mask, 0x20000; a flag
    // found on an ancestor left it at 0x5.
    EXPECT_EQ(out, 0x20000u);
    EXPECT_EQ(b->SearchAction(CRuleFolder::ActEditMask), 0x80u);  // a new folder's editing switches
    // No folder here sets an orientation bit, so this is the fallback for that mask.
    EXPECT_EQ(b->SearchAction(CRuleFolder::ActOrientMask), 0x100000u);

    a->EditMask = 0x40000;
    // b's 0x20000 shares no bit with the mask, so the search goes on to a and finds 0x40000.
    EXPECT_EQ(b->SearchEditMask(0x40000 | 0x80000), 0x40000u);
    EXPECT_EQ(b->SearchEditMask(0x20000), 0x20000u);
    // Edit masks have no fallback: bits that no folder on the path sets give 0.
    EXPECT_EQ(b->SearchEditMask(0x100000), 0u);
}
