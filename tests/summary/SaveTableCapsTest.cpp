// The new table fitted to a summary and the pairing of the save dialog: duplicates left out, aggregates
// moved behind the viewpoints, headings made unique, counts as integers summed again, the timestamp last;
// the timestamp and the aggregates between viewpoints left unpaired.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "summary/save/SaveSumColumns.h"
#include "summary/save/SaveTableCaps.h"

namespace {

CCapInfo* Cap(const char* heading, const char* db, bool viewpoint, int kind = 0) {
    auto* c = new CCapInfo;
    c->Name = heading;
    c->DbName = db;
    c->Viewpoint = viewpoint;
    c->SumType = viewpoint ? 0 : kind;
    c->Type = CCapInfo::TypeReal;
    return c;
}

std::vector<std::string> Headings(const CCapInfoList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Get(i)->Name.str());
    return out;
}

TEST(SaveTableCaps, TheOrdersSummaryBecomesATableAndASummedDefinition) {
    // [金額 (sum), 担当 (viewpoint), 件数 (count)].
    CCapInfoList caps;
    caps.Add(Cap("金額", "受注.金額", false, SaveTableCaps::KindSum));
    caps.Add(Cap("担当", "受注.担当", true));
    caps.Add(Cap("件数", "受注.受注番号", false, SaveTableCaps::KindCount));
    caps.Get(0)->Flags |= CCapInfo::FlagComma;
    CCapInfoList made;
    std::vector<AnsiString> messages;
    SaveTableCaps::Make(caps, "受注の集計", made, messages);
    EXPECT_EQ(Headings(made), (std::vector<std::string>{"担当", "金額", "件数", "登録日時"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "次の集計カラムを視点の後ろに移動します。\r\n\r\n金額");
    EXPECT_EQ(made.Get(0)->DbName, "受注の集計.担当");
    EXPECT_EQ(made.Get(2)->SrcType, CCapInfo::TypeInteger);
    EXPECT_EQ(made.Get(1)->SrcType, CCapInfo::TypeReal);
    const CCapInfo* stamp = made.Get(3);
    EXPECT_EQ(stamp->DbName, "受注の集計.登録日時");
    EXPECT_EQ(stamp->ColDefFlags, 38u);
    EXPECT_EQ(stamp->Width, 150);
    EXPECT_EQ(stamp->SrcIndex, 3);

    // The user renamed the table in the editor; its display columns take the looks.
    CRuleFolder table(nullptr);
    table.CapInfoList = std::make_unique<CCapInfoList>();
    table.CapInfoList->Add(Cap("金額", "集計表.金額", false));
    SaveTableCaps::Apply(caps, made, &table, "集計表");
    EXPECT_EQ(made.Get(2)->DbName, "集計表.件数");
    EXPECT_TRUE(table.CapInfoList->Get(0)->Flags & CCapInfo::FlagComma);
    ASSERT_TRUE(table.SumCapInfoList);
    const CCapInfoList& sums = *table.SumCapInfoList;
    ASSERT_EQ(sums.Count(), 3);
    EXPECT_EQ(sums.Get(0)->DbName, "集計表.金額");
    EXPECT_EQ(sums.Get(0)->SumType, SaveTableCaps::KindSum);
    EXPECT_TRUE(sums.Get(1)->Viewpoint);
    EXPECT_EQ(sums.Get(2)->DbName, "集計表.件数");
    EXPECT_EQ(sums.Get(2)->SumType, SaveTableCaps::KindSum);  // the saved counts are summed
}

TEST(SaveTableCaps, DuplicatesLeaveAndAlikeHeadingsAreNumbered) {
    CCapInfoList caps;
    caps.Add(Cap("X", "受注.地域", true));
    caps.Add(Cap("合計A", "受注.金額", false, SaveTableCaps::KindSum));
    caps.Add(Cap("X", "受注.担当", true));
    caps.Add(Cap("合計B", "受注.金額", false, SaveTableCaps::KindSum));  // takes 合計A's place
    caps.Add(Cap("分散", "受注.金額", false, 8));
    caps.Add(Cap("登録日時", "受注.登録日時", true));
    CCapInfoList made;
    std::vector<AnsiString> messages;
    SaveTableCaps::Make(caps, "T", made, messages);
    EXPECT_EQ(Headings(made), (std::vector<std::string>{"X", "X1", "登録日時", "合計B", "分散", "登録日時"}));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "次の集計カラムは重複しているので削除します。\r\n\r\n合計A");
    EXPECT_EQ(messages[1], "次の集計カラムを視点の後ろに移動します。\r\n\r\n合計B, 分散");
    EXPECT_EQ(messages[2], "次のカラムは名前が重複しているので変更しました。\r\n\r\nX1");
    EXPECT_EQ(made.Get(5)->DbName, "T.登録日時1");  // the viewpoint holds the plain name

    CRuleFolder table(nullptr);
    SaveTableCaps::Apply(caps, made, &table, "T");
    const CCapInfoList& sums = *table.SumCapInfoList;
    // 合計A is summed through 合計B's column; the variance cannot be summed again.
    std::vector<std::string> names;
    for (int i = 0; i < sums.Count(); ++i) names.push_back(sums.Get(i)->DbName.str());
    EXPECT_EQ(names, (std::vector<std::string>{"T.X", "T.合計B", "T.X1", "T.合計B", "T.登録日時"}));
}

TEST(SaveSumColumns, TheTimestampAndAggregatesBetweenViewpointsStayUnpaired) {
    CCapInfo stamp, name, area, amount, team, count;
    stamp.Name = "登録日時";
    stamp.ColDefFlags = 38;
    std::unique_ptr<CCapInfo> a(Cap("A", "s.A", true)), agg(Cap("合計", "s.金額", false, 4)),
        b(Cap("B", "s.B", true)), after(Cap("件数", "s.n", false, 0));
    // Table columns A', B', 金額', 件数', 登録日時 laid out in order; the summary is A, 合計, B, 件数: A and B
    // pair with A' and B', the aggregate after B with the next table column.
    std::vector<SaveSumColumns::TTarget> targets{{"A'", &name}, {"B'", &area}, {"金額'", &amount},
                                                 {"件数'", &count}, {"登録日時", &stamp}};
    std::vector<CCapInfo*> sources{a.get(), agg.get(), b.get(), after.get(), nullptr};
    SaveSumColumns::CheckTopRow(targets, sources);
    ASSERT_EQ(targets.size(), 5u);
    EXPECT_EQ(targets[0].Cap, &name);
    EXPECT_EQ(targets[1].Cap, nullptr);  // the aggregate between the viewpoints is not saved
    EXPECT_EQ(targets[2].Cap, &area);
    EXPECT_EQ(targets[3].Cap, &amount);
    EXPECT_EQ(targets[4].Cap, &count);  // the target row grew over the taken-out timestamp's place
    const TSumSaveMapping pairs = SaveSumColumns::Mapping(targets, sources);
    ASSERT_EQ(pairs.size(), 5u);
    EXPECT_EQ(pairs[0].second, a.get());
    EXPECT_EQ(pairs[1].first, nullptr);
    EXPECT_EQ(pairs[3].first, &amount);
    EXPECT_EQ(pairs[3].second, after.get());
    EXPECT_EQ(pairs[4].first, nullptr);  // 件数' has no summary column below it
}

TEST(SaveSumColumns, ATableHeadedLikeTheSummaryTakesEachColumnUnderItsHeading) {
    // The table made for the summary [担当者, 順位, 合計, 商品コード, 件数, 合計] has the viewpoints first,
    // one 合計 left out as a duplicate, the timestamp last; one more column 備考 no summary column has.
    CCapInfo clerk, item, rank, total, count, note, stamp;
    clerk.Name = "担当者";
    stamp.Name = "登録日時";
    stamp.ColDefFlags = 38;
    std::unique_ptr<CCapInfo> sClerk(Cap("担当者", "s.担当者", true)), sRank(Cap("順位", "s.金額", false, 9)),
        sTotal(Cap("合計", "s.金額", false, 4)), sItem(Cap("商品コード", "s.商品コード", true)),
        sCount(Cap("件数", "s.n", false, 0)), sAgain(Cap("合計", "s.金額", false, 4));
    std::vector<SaveSumColumns::TTarget> targets{{"担当者", &clerk}, {"商品コード", &item}, {"順位", &rank},
                                                 {"合計", &total},   {"件数", &count},      {"備考", &note},
                                                 {"登録日時", &stamp}};
    std::vector<CCapInfo*> sources{sClerk.get(), sRank.get(), sTotal.get(), sItem.get(), sCount.get(), sAgain.get()};
    SaveSumColumns::CheckTopRow(targets, sources);
    std::vector<CCapInfo*> paired;
    for (const auto& [target, source] : SaveSumColumns::Mapping(targets, sources)) paired.push_back(target);
    // Each by its heading; the second 合計 takes the table column no heading took; the timestamp fills itself.
    EXPECT_EQ(paired, (std::vector<CCapInfo*>{&clerk, &rank, &total, &item, &count, &note}));
}

}  // namespace
