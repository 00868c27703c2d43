// The computed-column scanner of searches: the computed columns a text names are registered with the
// handle; other names and unknown columns are not.
#include <gtest/gtest.h>

#include "RuleFolderTestUtil.h"
#include "folders/defs/QvStrMacro_b.h"

TEST(QvStrMacro_b, RegistersTheComputedColumnsATextNames) {
    CRuleFolder folder(nullptr);
    folder.CapInfoList = std::make_unique<CCapInfoList>();
    folder.CapInfoList->Add(Column("__拡張項目__.利益", true, "売上.金額 - 売上.原価"));
    FakeHandle handle;
    TQvStrMacro_b scanner(&folder, &handle);
    scanner.ScanOnly = true;
    int length = 0;
    AnsiString value;
    scanner.GetMacroExpr("__拡張項目__.利益 > 0 AND 売上.金額 > 名前 AND __拡張項目__.無い = 1", length, value);
    ASSERT_EQ(handle.FreeCols.size(), 1u);
    EXPECT_EQ(handle.FreeCols[0], "__拡張項目__.利益");
    EXPECT_EQ(scanner.GetColmValue("__拡張項目__.利益"), "売上.金額 - 売上.原価");
    EXPECT_EQ(scanner.GetColmValue("売上.金額"), "");

    TQvStrMacro_b unbound(&folder, nullptr);  // found, but no handle to register it with
    EXPECT_EQ(unbound.GetColmValue("__拡張項目__.利益"), "");
}
