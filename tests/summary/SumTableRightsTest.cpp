// The summary's roads into tables ask their rights before they write or ask anything: the mark table made
// beside the source table needs the right to add a folder to the root, and saving the summary's rows into
// the chosen table the right to add its records. A refused road says which right is missing and leaves the
// tree and the files as they were.
#include <gtest/gtest.h>

#include "AnalysisTree.h"
#include "folders/defs/FolderHooks.h"
#include "rtl/Files.h"
#include "summary/SummaryMod.h"
#include "summary/analyses/SumMarkTable.h"
#include "summary/save/SumSaveHooks.h"

using analysistest::Tree;

namespace {

// Refuses the rights of mask to everybody while it lives.
struct Refusing {
    explicit Refusing(int mask) {
        FolderHooks().CheckAccess = [mask](CRuleFolder*, int mode) { return (mode & mask) == 0; };
    }
    ~Refusing() { FolderHooks().CheckAccess = nullptr; }
};

}  // namespace

TEST(SumTableRights, TheMarkTableIsMadeOnlyWithTheRightToAddAFolderToTheRoot) {
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "refused");
        Tree tree;
        Refusing refuse(allowed ? 0 : 0x02);
        ClearPrintErrStr();
        CSumMarkTable marks;
        EXPECT_EQ(marks.Open(tree.folder), allowed);
        EXPECT_EQ(tree.TableFolder("売上_QvmarK") != nullptr, allowed);
        EXPECT_EQ(FileExists(tree.dir.File("売上_QvmarK.oxr").c_str()), allowed);
        if (!allowed) {
            EXPECT_EQ(PrintErrStr(), "表を作成するアクセス権 (フォルダ 追加) がありません。");
        }
    }
}

TEST(SumTableRights, SavingTheSummaryAsksTheAddRightOnTheChosenTableBeforeItsDialog) {
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "refused");
        Tree tree;
        Refusing refuse(allowed ? 0 : 0x01);
        int mapped = 0;
        TSumSaveHooks& hooks = SumSaveHooks();
        hooks.SelectTable = [&](CTopRuleFolder*, const std::function<CRuleFolder*(TObject*)>&) {
            return static_cast<CRuleFolder*>(tree.table);
        };
        hooks.MapColumns = [&](CTopRuleFolder*, CRuleFolder*, CCapInfoList*, CStringsList*) {
            ++mapped;
            return std::unique_ptr<CSumSaveDialog>();  // cancelled
        };
        hooks.SaveRows = [](const TSumSaveMapping&, const AnsiString&, CRecFileList*, CStringsList*, int&, int&,
                            AnsiString&) {};
        ClearPrintErrStr();
        CSummaryMod summary;
        EXPECT_FALSE(summary.SaveSum(&tree.top, nullptr));
        EXPECT_EQ(mapped, allowed ? 1 : 0);
        if (!allowed) {
            EXPECT_EQ(PrintErrStr(), "表 売上 にデータを追加するアクセス権 (レコード 追加) がありません。");
        }
        hooks = TSumSaveHooks{};
    }
}
