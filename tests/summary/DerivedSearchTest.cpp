// The searches over summary columns through real folders over a real table: the full search against
// SQLite's HAVING, derived searches from an earlier result, their answers and failures, and the small
// services (the chain's base, a folder's finished summary, its own summary captions).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include "OrdersTree.h"
#include "SummaryTestUtil.h"
#include "summary/search/DerivedSearch.h"
#include "folders/workers/DoingUnit.h"
#include "summary/search/FolderSummary.h"

using namespace orderstree;

namespace {

// The order numbers of the customers with at least min orders, as SQLite selects them.
std::vector<int> SqliteHaving(const std::vector<Order>& orders, int min) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE o(no INTEGER, customer TEXT, amount INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO o VALUES(?, ?, ?)", -1, &insert, nullptr);
    for (const Order& o : orders) {
        sqlite3_bind_int(insert, 1, o.no);
        sqlite3_bind_text(insert, 2, o.customer.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, o.amount);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    const std::string sql = "SELECT no FROM o WHERE customer IN (SELECT customer FROM o GROUP BY customer HAVING "
                            "COUNT(*) >= " + std::to_string(min) + ") ORDER BY no";
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr);
    std::vector<int> numbers;
    while (sqlite3_step(select) == SQLITE_ROW) numbers.push_back(sqlite3_column_int(select, 0));
    sqlite3_finalize(select);
    sqlite3_close(db);
    return numbers;
}

class DerivedSearch : public ::testing::Test {
protected:
    DerivedSearch() : t(MakeOrders(2000, 300)) {}
    OrdersTree t;
};

}  // namespace

TEST_F(DerivedSearch, CountConditionKeepsTheOrdersOfCustomersWithThreeOrMoreAsSqliteHaving) {
    OrdersTree::Folder(&t.table, "Many", "__集計表__.件数 >= 3");
    CDbFolder* many = t.Node("Many");
    ASSERT_NE(many, nullptr);
    const std::vector<int> expected = SqliteHaving(t.orders, 3);
    ASSERT_GT(expected.size(), 100u);
    ASSERT_LT(expected.size(), 2000u);  // some customers have fewer than 3 orders

    bool special = false;
    const AnsiString listing = SumListingCond(many, &special);
    EXPECT_TRUE(special);
    EXPECT_EQ(listing.Pos("件数"), 0) << listing.str();

    CStringsList rows;
    ASSERT_TRUE(GetRecs(many, nullptr, &rows));
    EXPECT_EQ(OrdersTree::Numbers(many, rows), expected);

    // Through the folder layer's seam, as the main window asks: derived (answer 1), no box in batch mode.
    BatchScope batch;
    InstallDerivedSearch();
    CStringsList derived;
    EXPECT_EQ(many->UpSearch(nullptr, nullptr, nullptr, many->GetCapInfoList(), &derived), 1);
    EXPECT_EQ(OrdersTree::Numbers(many, derived), expected);
    CDbFolder::DerivedSearch = nullptr;
}

TEST_F(DerivedSearch, ShownSummaryColumnsReceiveTheGroupValuesAndDependentColumnsFollow) {
    CRuleFolder* many = OrdersTree::Folder(&t.table, "Many", "__集計表__.件数 >= 3");
    t.OwnCaps(many, {"件数", "合計"});
    // A computed column over a summary column, and one over that one: computed in dependency order.
    auto* twice = new CCapInfo;
    twice->DbName = "__拡張項目__.twice";
    twice->Name = "twice";
    twice->Type = CCapInfo::TypeInteger;
    twice->Flags = CCapInfo::FlagExtension;
    twice->Formula = "__拡張項目__.half*4";
    auto* half = new CCapInfo;
    half->DbName = "__拡張項目__.half";
    half->Name = "half";
    half->Type = CCapInfo::TypeInteger;  // 3.75 shows as 3
    half->Flags = CCapInfo::FlagExtension;
    half->Formula = "__集計表__.合計/2+0.75";
    many->CapInfoList->Add(twice);
    many->CapInfoList->Add(half);
    CDbFolder* node = t.Node("Many");
    CCapInfoList* caps = node->GetCapInfoList();
    CStringsList rows;
    ASSERT_TRUE(GetRecs(node, nullptr, &rows));
    ASSERT_EQ(OrdersTree::Numbers(node, rows), SqliteHaving(t.orders, 3));
    const auto groups = t.Groups();
    const int customer = caps->GetByDbName("O.customer");
    const int count = caps->GetByDbName("__集計表__.件数");
    const int total = caps->GetByDbName("__集計表__.合計");
    const int halfAt = caps->GetByDbName("__拡張項目__.half");
    const int twiceAt = caps->GetByDbName("__拡張項目__.twice");
    for (int r = 0; r < rows.Count(); ++r) {
        TStringList* row = rows.Get(r);
        const auto& group = groups.at(row->Strings(customer).str());
        ASSERT_EQ(row->Strings(count).str(), std::to_string(group.first));
        ASSERT_EQ(row->Strings(total).str(), std::to_string(group.second));
        const int halfValue = (group.second * 2 + 3) / 4;  // whole part of sum / 2 + 0.75
        ASSERT_EQ(row->Strings(halfAt).str(), std::to_string(halfValue));
        ASSERT_EQ(row->Strings(twiceAt).str(), std::to_string(halfValue * 4));
    }
}

TEST_F(DerivedSearch, ChildIsDerivedFromTheShownRowsWithoutANewListing) {
    CRuleFolder* many = OrdersTree::Folder(&t.table, "Many", "__集計表__.件数 >= 3");
    t.OwnCaps(many, {"件数", "合計"});
    OrdersTree::Folder(many, "Big", "__集計表__.合計 >= 3000");
    BatchScope batch;
    CDbFolder* manyNode = t.Node("Many");
    CDbFolder* big = t.Node("Many/Big");
    ASSERT_NE(big, nullptr);
    CCapInfoList* caps = big->GetCapInfoList();
    CStringsList shown;
    ASSERT_EQ(UpSearch(manyNode, nullptr, nullptr, nullptr, caps, &shown), 1);

    CStringsList fresh;
    EXPECT_EQ(UpSearch(big, nullptr, nullptr, nullptr, caps, &fresh), 1);
    CStringsList derived;
    EXPECT_EQ(UpSearch(big, manyNode, caps, &shown, caps, &derived), 1);
    const std::vector<int> freshNumbers = OrdersTree::Numbers(big, fresh);
    EXPECT_EQ(OrdersTree::Numbers(big, derived), freshNumbers);
    EXPECT_FALSE(freshNumbers.empty());
    EXPECT_LT(freshNumbers.size(), static_cast<size_t>(shown.Count()));
    std::vector<int> expected;
    const auto groups = t.Groups();
    for (const Order& o : t.orders)
        if (groups.at(o.customer).first >= 3 && groups.at(o.customer).second >= 3000) expected.push_back(o.no);
    EXPECT_EQ(freshNumbers, expected);
    EXPECT_EQ(shown.Count(), static_cast<int>(SqliteHaving(t.orders, 3).size()));  // copied, not taken

    // Rows left out of the source stay out: the child is computed from them, not listed again.
    const int customer = caps->GetByDbName("O.customer");
    const std::string dropped = derived.Get(0)->Strings(customer).str();
    for (int r = shown.Count() - 1; r >= 0; --r)
        if (shown.Get(r)->Strings(customer).str() == dropped) {
            delete shown.Get(r);
            shown.Delete(r);
        }
    CStringsList fromPartial;
    EXPECT_EQ(UpSearch(big, manyNode, caps, &shown, caps, &fromPartial), 1);
    EXPECT_EQ(static_cast<int>(freshNumbers.size()) - fromPartial.Count(), groups.at(dropped).first);

    EXPECT_EQ(UpSearchBase(big), manyNode);
    EXPECT_TRUE(UpCheck(big, manyNode));
}

TEST_F(DerivedSearch, AnswersOfTheChainForPlainSourcesAndFormats) {
    CRuleFolder* many = OrdersTree::Folder(&t.table, "Many", "__集計表__.件数 >= 3");
    t.OwnCaps(many, {"件数"});
    OrdersTree::Folder(&t.table, "Cheap", "O.amount < 100");
    CRuleFolder* odd = OrdersTree::Folder(&t.table, "Odd", "");
    odd->CapInfoList = std::make_unique<CCapInfoList>();
    OrdersTree::SumCap(odd->CapInfoList.get(), "O.customer", "customer", 0, false);
    OrdersTree::SumCap(odd->CapInfoList.get(), "__集計表__.件数", "件数", 0, false);
    OrdersTree::Folder(odd, "Inner", "__集計表__.件数 >= 2");
    t.OwnCaps(odd->Children.Get(0), {});
    sumtest::BoxCapture boxes;

    // No summary column, condition or column function on the path: 0, no dialog, rows untouched.
    CDbFolder* cheap = t.Node("Cheap");
    CStringsList rows;
    rows.Add(new TStringList);
    EXPECT_EQ(UpSearch(cheap, nullptr, nullptr, nullptr, cheap->GetCapInfoList(), &rows), 0);
    EXPECT_EQ(rows.Count(), 1);
    EXPECT_EQ(UpSearchBase(cheap), nullptr);

    // A source with other record columns than the target's is not the base: answer 3.
    CDbFolder* manyNode = t.Node("Many");
    TList chain;
    EXPECT_EQ(UpSub(manyNode, cheap, odd->CapInfoList.get(), &chain), 3);
    chain.Clear();
    EXPECT_EQ(UpSub(manyNode, nullptr, nullptr, &chain), 1);
    ASSERT_EQ(chain.Count(), 1);
    EXPECT_EQ(chain.Items(0), manyNode);

    // An ancestor whose own captions hold summary columns over other record columns: the message and -1.
    CDbFolder* inner = t.Node("Odd/Inner");
    ASSERT_NE(inner, nullptr);
    CStringsList none;
    EXPECT_EQ(UpSearch(inner, nullptr, nullptr, nullptr, inner->GetCapInfoList(), &none), -1);
    ASSERT_EQ(sumtest::Boxes().size(), 1u);
    EXPECT_EQ(sumtest::Boxes()[0], "注意|集計表カラムを参照する表示書式間に不整合があります。");
    EXPECT_EQ(UpSearch(inner, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(sumtest::Boxes().size(), 2u);
    {
        BatchScope batch;
        EXPECT_EQ(UpSearch(inner, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
        EXPECT_EQ(sumtest::Boxes().size(), 2u);
    }
}

TEST_F(DerivedSearch, ComparisonOnAnUnknownSummaryColumnFailsInsteadOfListingEverything) {
    OrdersTree::Folder(&t.table, "Unknown", "__集計表__.平均 >= 3");
    CDbFolder* node = t.Node("Unknown");
    sumtest::BoxCapture boxes;
    CStringsList rows;
    EXPECT_EQ(UpSearch(node, nullptr, nullptr, nullptr, node->GetCapInfoList(), &rows), -1);
    EXPECT_EQ(rows.Count(), 0);
    ASSERT_EQ(sumtest::Boxes().size(), 1u);
    EXPECT_EQ(sumtest::Boxes()[0], "エラー|検索条件中に不明のカラムがあります。");
    {
        BatchScope batch;
        EXPECT_EQ(UpSearch(node, nullptr, nullptr, nullptr, node->GetCapInfoList(), &rows), -1);
        EXPECT_EQ(sumtest::Boxes().size(), 1u);
    }
    // Without a dialog the full search says so by its answer.
    EXPECT_FALSE(GetRecs(node, nullptr, &rows));
    EXPECT_EQ(rows.Count(), 0);
}

TEST_F(DerivedSearch, FinishedSummaryOfAFolderAndItsOwnSummaryCaptions) {
    OrdersTree::Folder(&t.table, "Many", "__集計表__.件数 >= 3");
    BatchScope batch;
    InstallDerivedSearch();
    std::unique_ptr<CSummaryMod> summary(MakeSummaryMod(t.Node("Many")));
    CDbFolder::DerivedSearch = nullptr;
    int customers = 0;
    for (const auto& group : t.Groups()) customers += group.second.first >= 3;
    ASSERT_NE(summary->Dst, nullptr);
    EXPECT_EQ(summary->Dst->Count(), customers);
    EXPECT_FALSE(summary->GetSrcListValid());
    EXPECT_EQ(summary->FlagCross, 0);

    // The folder takes over the table folder's list object; the table folder keeps a copy.
    CDbFolder* node = t.Node("Many");
    CCapInfoList* before = t.table.SumCapInfoList.get();
    AttachSumCaps(node);
    EXPECT_EQ(node->RuleFolder->SumCapInfoList.get(), before);
    ASSERT_NE(t.table.SumCapInfoList, nullptr);
    EXPECT_NE(t.table.SumCapInfoList.get(), before);
    EXPECT_EQ(t.table.SumCapInfoList->Count(), before->Count());
    AttachSumCaps(node);  // already its own: nothing changes
    EXPECT_EQ(node->RuleFolder->SumCapInfoList.get(), before);
}

TEST_F(DerivedSearch, AnAbortStopsTheFetchAndKeepsWhatWasFetched) {
    OrdersTree::Folder(&t.table, "Many", "__集計表__.件数 >= 3");
    CDbFolder* node = t.Node("Many");
    TSearchingDlg dialog;
    dialog.AbortCount = 1;  // pressed before the first row
    CStringsList rows;
    EXPECT_TRUE(GetRecs(node, &dialog, &rows));
    EXPECT_TRUE(dialog.Interrupted);
    EXPECT_EQ(dialog.ErrorState, 0);
    EXPECT_LE(rows.Count(), 1);
}
