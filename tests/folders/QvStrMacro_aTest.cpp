// The column scanner: every bare name of the first expression reaches the folder, nothing is evaluated.
#include <gtest/gtest.h>

#include "RuleFolderTestUtil.h"
#include "folders/defs/QvStrMacro_a.h"

namespace {

AnsiString Names(const CCapInfoList& list) {
    AnsiString text;
    for (int i = 0; i < list.Count(); ++i) text += list.Get(i)->DbName + ";";
    return text;
}

}  // namespace

TEST(QvStrMacro_a, ReportsTheNamesOfTheFirstExpression) {
    CRuleFolder folder(nullptr);
    CCapInfoList found;
    TQvStrMacro_a scanner;
    scanner.ScanExpr("IF(a > 0, b, f(k))", &folder, &found);
    EXPECT_EQ(Names(found), "a;b;k;");
    EXPECT_TRUE(scanner.ScanOnly);

    CCapInfoList first;
    TQvStrMacro_a second;
    second.ScanExpr("a b", &folder, &first);
    EXPECT_EQ(Names(first), "a;");

    TQvStrMacro_a unbound;
    unbound.ScanExpr("x + y", nullptr, nullptr);
    EXPECT_EQ(unbound.GetColmValue("x"), "");
}
