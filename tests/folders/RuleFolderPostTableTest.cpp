// The table set's preparation hook of a folder: joins that follow a relation of the table folder get its
// substitution; an enumeration hands the table set the folder's context first.
#include <gtest/gtest.h>

#include "RuleFolderTestUtil.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "tests/query/TermHarness.h"

namespace {

struct Related {
    Related() {
        h.AddTable("受付", {{"顧客ID", OxrTypeString}, {"件名", OxrTypeString}}, {{"c1", "a"}, {"c9", "b"}});
        h.AddTable("顧客", {{"ID", OxrTypeString}, {"名前", OxrTypeString}}, {{"c1", "山田"}});
        table.TableName = "受付";
        table.RelPairs.Add("顧客ID");
        table.RelPairs.Add("顧客.ID");
        table.RelSubsts.Add("1(不明)");
        folder = table.CreateChild();
        h.files.OnPostTableInfo = [this](CRecFileList* files) { return folder->PostTableInfo(files); };
    }
    // The join terms of the current query as "mode text" lines.
    std::vector<std::string> Joins() {
        std::vector<std::string> out;
        CSearchCondList* orList = h.files.GetRecSelect()->GetSearchList();
        for (int b = 0; b < orList->Count(); ++b) {
            CCompSimpleList* terms = orList->Get(b)->GetList();
            for (int t = 0; t < terms->Count(); ++t)
                if (auto* join = dynamic_cast<CCompSimpleRtv2*>(terms->Get(t)))
                    out.push_back(std::to_string(join->GetDefaultMode()) + " " + join->GetDefaultText().str());
        }
        return out;
    }
    qtest::TermHarness h;
    CRuleFolderTbl table{nullptr};
    CRuleFolder* folder;
};

TEST(RuleFolderPostTable, JoinsOfARelationTakeItsSubstitution) {
    Related r;
    ASSERT_TRUE(r.h.files.Select("受付.件名,顧客.名前", "", "受付.顧客ID = 顧客.ID"));
    EXPECT_EQ(r.Joins(), std::vector<std::string>{"1 (不明)"});
    // Either orientation of the pair counts; a join along no relation is left alone.
    ASSERT_TRUE(r.h.files.Select("受付.件名,顧客.名前", "", "顧客.ID = 受付.顧客ID"));
    EXPECT_EQ(r.Joins(), std::vector<std::string>{"1 (不明)"});
    ASSERT_TRUE(r.h.files.Select("受付.件名,顧客.名前", "", "受付.件名 = 顧客.名前"));
    EXPECT_EQ(r.Joins(), std::vector<std::string>{"0 "});
    // Without a table folder above, nothing happens.
    CRuleFolder loose(nullptr);
    r.h.files.OnPostTableInfo = [&](CRecFileList* files) { return loose.PostTableInfo(files); };
    ASSERT_TRUE(r.h.files.Select("受付.件名,顧客.名前", "", "受付.顧客ID = 顧客.ID"));
    EXPECT_EQ(r.Joins(), std::vector<std::string>{"0 "});
    EXPECT_EQ(loose.PostTableInfo(nullptr), 0);
}

TEST(RuleFolderPostTable, EnumerationHandsTheTableSetItsContext) {
    Related r;
    auto* handle = new FakeHandle;
    r.table.DbHandle.reset(handle);
    CRecFileList* files = handle->GetRecFileList();
    r.table.DateDivInfo = "4/1";
    r.folder->Type = CRuleFolder::TypeEnum;
    r.folder->EnumCol = "件名";
    r.folder->DbFolName = "担当の一覧";
    r.h.files.OnPostTableInfo = nullptr;
    CDbFolder root(nullptr);
    root.RuleFolder = &r.table;
    root.UpdateChildren();
    EXPECT_EQ(files->GetFolName(), "担当の一覧");
    EXPECT_EQ(files->GetTabName(), "受付");
    ASSERT_TRUE(static_cast<bool>(files->OnPostTableInfo));
    // The hook it installed gives a prepared search's joins their substitution.
    r.h.files.OnPostTableInfo = files->OnPostTableInfo;
    ASSERT_TRUE(r.h.files.Select("受付.件名,顧客.名前", "", "受付.顧客ID = 顧客.ID"));
    EXPECT_EQ(r.Joins(), std::vector<std::string>{"1 (不明)"});
}

}  // namespace
