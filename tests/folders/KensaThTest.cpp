// The relation check's worker over real tables: one look-up per distinct value, the failing rows kept,
// values that would read as conditions looked up as one quoted value, and the captions it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/workers/KensaTh.h"
#include "rtl/ErrorReport.h"
#include "tests/folders/TableFolderUtil.h"

namespace {

// Twelve item rows whose colour column is related to a table of two values. A new fixture is built
// for each test, so one test may change the relation without affecting the others.
class RelationCheck : public ::testing::Test {
protected:
    void SetUp() override {
        SilentPrintErr = true;
        Table("区分表", {{"区分", OxrTypeString}}, {{"赤"}, {"青"}});
        std::vector<std::vector<std::string>> rows;
        // Eight rows share one value the related table lacks, so a look-up per row would give a
        // different count from one per distinct value.
        for (int i = 0; i < 8; ++i) rows.push_back({std::to_string(i), "緑"});
        rows.push_back({"8", "赤"});
        rows.push_back({"9", "赤"});
        // Unquoted, this text would read as two conditions, and the next one would close its quote
        // early. As whole texts neither is in the related table, so both rows must fail.
        rows.push_back({"10", "赤 OR 区分 = 1"});
        rows.push_back({"11", "赤' OR '1' = '1"});
        items_ = Table("商品", {{"番号", OxrTypeInt}, {"色", OxrTypeString}}, rows);
        // Names go in twos: the folder's own column, then the related table's column.
        items_->RelPairs.Add("色");
        items_->RelPairs.Add("区分表.区分");
    }
    void TearDown() override { SilentPrintErr = false; }

    CRuleFolderTbl* Table(const char* name, const std::vector<condtest::Column>& columns,
                          const std::vector<std::vector<std::string>>& rows) {
        return tablefolder::Add(root_, dir_, name, columns, rows);
    }

    // Declared before root_ and so destroyed after it.
    oxtest::TempDir dir_;
    CTopRuleFolder root_;
    CRuleFolderTbl* items_ = nullptr;
};

TEST_F(RelationCheck, EachDistinctValueIsLookedUpOnceAndQuotedWhole) {
    CCapInfoList caps;
    ASSERT_TRUE(TKensaTh::MakeCapInfoList(items_, 0, &caps));
    ASSERT_EQ(caps.Count(), 3);
    EXPECT_EQ(caps.Get(0)->DbName, "商品.色");
    EXPECT_TRUE(caps.Get(0)->Editable);
    EXPECT_EQ(caps.Get(1)->DbName, "商品.__REC__ID__");
    EXPECT_FALSE(caps.Get(2)->Editable);
    EXPECT_EQ(caps.Get(2)->Type, CCapInfo::TypeInteger);

    CStringsList failing;
    TKensaTh worker;
    worker.SetParam(items_, &failing, &caps, 0);
    worker.Check();
    EXPECT_EQ(worker.InspectedCount, 12);
    // The eight 緑 rows and the two odd texts (8 + 2); the two 赤 rows pass.
    EXPECT_EQ(worker.FailedCount, 10);
    // 緑, 赤, and the two texts that would read as conditions.
    EXPECT_EQ(worker.LookupCount, 4);
    ASSERT_EQ(failing.Count(), 10);
    std::vector<std::string> values;
    for (int i = 0; i < failing.Count(); ++i) values.push_back(failing.Get(i)->Strings(0).str());
    EXPECT_EQ(std::count(values.begin(), values.end(), "緑"), 8);
    // Indexes 8 and 9 hold because failing rows keep the table's order: the 緑 rows fill 0 to 7 and
    // the 赤 rows are left out.
    EXPECT_EQ(values[8], "赤 OR 区分 = 1");
    EXPECT_EQ(values[9], "赤' OR '1' = '1");
}

TEST_F(RelationCheck, ANumericValueThatIsNoNumberFailsWithoutALookUp) {
    const struct {
        int type;
        const char* value;
        bool looked;
        const char* cond;
    } cases[] = {
        {CCapInfo::TypeInteger, "12", true, "T.a = 12"},
        {CCapInfo::TypeReal, "-1.5", true, "T.a = -1.5"},
        {CCapInfo::TypeInteger, "1 OR 1 = 1", false, ""},
        {CCapInfo::TypeInteger, "", false, ""},
        {CCapInfo::TypeText, "O'Neil $(x)", true, "T.a = 'O''Neil $$(x)'"},
    };
    for (const auto& c : cases) {
        AnsiString cond;
        // Numbers enter the condition without quotes, so the whole text must be a number: "1 OR 1
        // = 1" is refused although it starts with one. In text, both the quote and the $ are
        // doubled.
        EXPECT_EQ(TKensaTh::LookupCond("T.a", c.type, c.value, cond), c.looked) << c.value;
        if (c.looked) {
            EXPECT_EQ(cond, c.cond) << c.value;
        }
    }
}

TEST_F(RelationCheck, AMissingRelatedTableOrRelationChecksNothing) {
    // The captions can still be made with this name; the missing table only shows in Check, which
    // then inspects no row instead of failing all twelve.
    items_->RelPairs.Put(1, "無い表.区分");
    CCapInfoList caps;
    ASSERT_TRUE(TKensaTh::MakeCapInfoList(items_, 0, &caps));
    CStringsList failing;
    TKensaTh worker;
    worker.SetParam(items_, &failing, &caps, 0);
    worker.Check();
    EXPECT_EQ(worker.InspectedCount, 0);
    EXPECT_EQ(failing.Count(), 0);
}

}  // namespace
