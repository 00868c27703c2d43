// Computed date columns inserted beside a date column of the display list: names, stored names made
// unique, formulas (the fiscal kinds under the folder's fiscal start), flags, refusals.
#include <gtest/gtest.h>

#include "RuleFolderTestUtil.h"
#include "folders/defs/TopRuleFolder.h"
#include "script/StringMacro.h"

namespace {

class ColAdd : public ::testing::Test {
protected:
    void SetUp() override {
        folder = root.CreateChild();
        folder->CapInfoList = std::make_unique<CCapInfoList>();
        folder->CapInfoList->Add(Column("受付.番号"));
        date = Column("受付.受付日");
        folder->CapInfoList->Add(date);
        folder->CapInfoList->Add(Column("受付.金額"));
    }
    CCapInfoList& list() { return *folder->CapInfoList; }

    // The formula of a column evaluated with the source column standing for a literal date.
    static AnsiString Evaluate(const CCapInfo* column, const char* day) {
        std::string formula = column->Formula.str();
        const std::string name = "受付.受付日", literal = std::string("'") + day + "'";
        for (size_t at; (at = formula.find(name)) != std::string::npos;) formula.replace(at, name.size(), literal);
        AnsiString text = ("$(" + formula + ")").c_str();
        StringMacro(text);
        return text;
    }

    CTopRuleFolder root;
    CRuleFolder* folder = nullptr;
    CCapInfo* date = nullptr;
};

}  // namespace

TEST_F(ColAdd, InsertsNamedComputedColumnAfterSource) {
    const int before = root.GetModCount();
    ASSERT_EQ(folder->ColAdd(date, CRuleFolder::FreeColYear), 1);
    ASSERT_EQ(list().Count(), 4);
    const CCapInfo* year = list().Get(2);
    EXPECT_EQ(year->Name, "受付日の年");
    EXPECT_EQ(year->DbName, "__拡張項目__.受付日の年");
    EXPECT_EQ(year->Formula, "年(受付.受付日)");
    EXPECT_FALSE(year->Editable);
    EXPECT_EQ(year->Flags & (CCapInfo::FlagExtension | CCapInfo::FlagNoInputAssist),
              CCapInfo::FlagExtension | CCapInfo::FlagNoInputAssist);
    EXPECT_EQ(year->Flags & CCapInfo::FlagSortKindMask, 0u);
    EXPECT_TRUE(year->Visible);  // the rest comes from the source
    EXPECT_EQ(root.GetModCount(), before + 1);
    EXPECT_EQ(list().Get(1), date);
    EXPECT_EQ(Evaluate(year, "2024/09/30"), "2024");
}

TEST_F(ColAdd, RepeatsGetNumberedStoredNamesAndNames) {
    // The second insert lands right after the source, so the first one moves to the right.
    ASSERT_EQ(folder->ColAdd(date, CRuleFolder::FreeColYear), 1);
    ASSERT_EQ(folder->ColAdd(date, CRuleFolder::FreeColYear), 1);
    ASSERT_EQ(folder->ColAdd(date, CRuleFolder::FreeColYear), 1);
    EXPECT_EQ(list().Get(2)->DbName, "__拡張項目__.受付日の年_2");
    EXPECT_EQ(list().Get(2)->Name, "受付日の年_2");
    EXPECT_EQ(list().Get(3)->DbName, "__拡張項目__.受付日の年_1");
    EXPECT_EQ(list().Get(3)->Name, "受付日の年_1");
    EXPECT_EQ(list().Get(4)->DbName, "__拡張項目__.受付日の年");

    // A taken numbered name held by the first column of the list is still seen: the count goes on.
    auto* first = Column("__拡張項目__.受付日の月_1");
    list().Insert(0, first);
    auto* month = Column("__拡張項目__.受付日の月");
    list().Add(month);
    ASSERT_EQ(folder->ColAdd(date, CRuleFolder::FreeColMonth), 1);
    EXPECT_EQ(list().Get(list().IndexOf(date) + 1)->DbName, "__拡張項目__.受付日の月_2");
}

TEST_F(ColAdd, FormulasOfEveryKind) {
    struct Case {
        int kind;
        const char* name;
        const char* formula;
        const char* day;
        const char* value;
    };
    // The fiscal year and its quarters begin on 1 April.
    const Case cases[] = {
        {CRuleFolder::FreeColMonth, "受付日の月", "月(受付.受付日)", "2024/09/30", "09"},
        {CRuleFolder::FreeColDay, "受付日の日", "日(受付.受付日)", "2024/09/30", "30"},
        {CRuleFolder::FreeColWeekDay, "受付日の曜日", "曜日(受付.受付日)", "2024/09/30", "月"},
        {CRuleFolder::FreeColYearMonth, "受付日の年月", "文字列結合(年(受付.受付日), 月(受付.受付日))", "2024/09/30",
         "202409"},
        {CRuleFolder::FreeColBusiYear, "受付日の年度", "文字列結合(年度('04/01', 受付.受付日), '年度')", "2024/01/01",
         "2023年度"},
        {CRuleFolder::FreeColQuarter, "受付日の四半期",
         "文字列結合(年度('04/01', 受付.受付日), 'Q', 四半期('04/01', 受付.受付日))", "2024/09/30", "2024Q2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(folder->ColAdd(date, c.kind), 1);
        const CCapInfo* added = list().Get(2);
        EXPECT_EQ(added->Name, c.name);
        EXPECT_EQ(added->Formula, c.formula);
        EXPECT_EQ(Evaluate(added, c.day), c.value);
        EXPECT_EQ(added->Flags & CCapInfo::FlagSortKindMask,
                  c.kind == CRuleFolder::FreeColWeekDay ? CCapInfo::FlagSortWeekday : 0u);
    }
}

TEST_F(ColAdd, FiscalKindsBeginInAprilWhateverFiscalStartTheFoldersName) {
    // A start set on an ancestor, and a period division folder between, do not move the columns' year.
    root.DateDivInfo = "10/1";
    auto* period = folder->CreateChild();
    period->Type = CRuleFolder::TypePeriod;
    period->DateDivInfo = "-1|2024/01/01|7|5|";
    ASSERT_EQ(period->ColAdd(date, CRuleFolder::FreeColBusiYear), 1);  // the list is inherited from folder
    const CCapInfo* fiscal = list().Get(2);
    EXPECT_EQ(fiscal->Formula, "文字列結合(年度('04/01', 受付.受付日), '年度')");
    EXPECT_EQ(Evaluate(fiscal, "2024/03/31"), "2023年度");
    EXPECT_EQ(Evaluate(fiscal, "2024/04/01"), "2024年度");
    EXPECT_EQ(Evaluate(fiscal, "2024/10/01"), "2024年度");

    ASSERT_EQ(folder->ColAdd(date, CRuleFolder::FreeColQuarter), 1);
    EXPECT_EQ(list().Get(2)->Formula, "文字列結合(年度('04/01', 受付.受付日), 'Q', 四半期('04/01', 受付.受付日))");
    EXPECT_EQ(Evaluate(list().Get(2), "2024/10/01"), "2024Q3");
    EXPECT_EQ(Evaluate(list().Get(2), "2025/03/31"), "2024Q4");
}

TEST_F(ColAdd, RefusesWithoutListOrForeignColumn) {
    CRuleFolder bare(nullptr);
    EXPECT_EQ(bare.ColAdd(date, CRuleFolder::FreeColYear), 0);

    std::unique_ptr<CCapInfo> stranger(Column("受付.受付日"));
    EXPECT_EQ(folder->ColAdd(stranger.get(), CRuleFolder::FreeColYear), 0);
    EXPECT_EQ(folder->ColAdd(date, 7), 0);
    EXPECT_EQ(folder->ColAdd(date, -1), 0);
    EXPECT_EQ(folder->ColAdd(nullptr, CRuleFolder::FreeColYear), 0);
    EXPECT_EQ(list().Count(), 3);
}
