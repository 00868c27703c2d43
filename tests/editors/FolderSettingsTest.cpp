// The folder editing frame's values without windows: kinds as shown, the kind settings saved and loaded
// back, the past-year name, the base-date texts and the behaviour and stage bits.
#include <gtest/gtest.h>

#include "editors/folders/FolderBehaviour.h"
#include "editors/folders/FolderSettings.h"
#include "folders/defs/RuleFolderTbl.h"

namespace {
struct FolderSettingsTree {
    FolderSettingsTree() {
        table.TableName = "受注";
        folder = table.CreateChild();
    }
    CRuleFolderTbl table{nullptr};
    CRuleFolder* folder;
};

// Reads into a fresh object, so a value checked after a save must have come from the folder and
// not from the settings that were saved.
CFolderSettings Loaded(CRuleFolder& folder) {
    CFolderSettings s;
    s.Load(folder, true);
    return s;
}
}  // namespace

TEST(FolderSettings, ShownKindFollowsTableAndShortcut) {
    FolderSettingsTree t;
    CRuleFolder top(nullptr);
    top.Type = CRuleFolder::TypeEnum;
    EXPECT_EQ(CFolderSettings::ShownKind(top), -1);  // above every table: a heading
    t.folder->Type = CRuleFolder::TypePastYear;
    EXPECT_EQ(CFolderSettings::ShownKind(*t.folder), 5);
    t.folder->Type = CRuleFolder::TypeLink;
    EXPECT_EQ(CFolderSettings::ShownKind(*t.folder), 3);
    EXPECT_FALSE(CFolderSettings::ShowsProcessing(t.table));
    EXPECT_EQ(CFolderSettings::KindName(-1, CFolderSettings::IsTableFolder(t.table)), "表フォルダ");

    // A heading has no kind of its own: loading and saving it turns the TypeEnum set above into -1
    // and leaves the column empty.
    CFolderSettings s = Loaded(top);
    s.Save(top);
    EXPECT_EQ(top.Type, -1);
    EXPECT_EQ(top.EnumCol, "");
}

TEST(FolderSettings, PeriodDivisionStoresAndLoadsBack) {
    FolderSettingsTree t;
    CFolderSettings s;
    s.Kind = CRuleFolder::TypePeriod;
    s.Name = "期間";
    s.Column = "受付日";
    s.PeriodStart = "2025/01/06";
    s.PeriodDays = 14;
    s.Repeat = 8;
    // Leftover fiscal division bits, set so that the check below can show Save clearing them for a
    // period folder.
    t.folder->ActionFlags |= 0x3000000;
    s.Save(*t.folder);
    // The parts are -1 in place of a fiscal start, then the start date, the days and the repeat
    // count.
    EXPECT_EQ(t.folder->DateDivInfo, "-1|2025/01/06|14|8|");
    // The column is stored with its table name in front and loses it again on loading, so the
    // settings hold the bare 受付日.
    EXPECT_EQ(t.folder->EnumCol, "受注.受付日");
    EXPECT_EQ(t.folder->ActionFlags & 0x0f000000u, 0u);
    EXPECT_EQ(t.folder->CharLen, -1);
    const CFolderSettings back = Loaded(*t.folder);
    EXPECT_EQ(back.PeriodStart, "2025/01/06");
    EXPECT_EQ(back.PeriodDays, 14);
    EXPECT_EQ(back.Repeat, 8);
    EXPECT_EQ(back.Column, "受付日");
}

TEST(FolderSettings, PastYearFolderStoresDivisionAndGeneratedName) {
    FolderSettingsTree t;
    CFolderSettings s;
    s.Kind = CRuleFolder::TypePastYear;
    s.Column = "契約日";
    s.FiscalStart = "4/1";
    s.Range = 1;
    s.Repeat = 3;
    // The range picks the word in the name: 0 is 年度, 1 is 半期 and 2 is 四半期.
    s.Name = CFolderSettings::PastYearName("", s.Column, 2);
    EXPECT_EQ(s.Name, "契約日を四半期で過去年検索");
    // The name passed in is itself a generated one, so it is rebuilt for the new range instead of
    // being kept as typed text.
    s.Name = CFolderSettings::PastYearName(s.Name, s.Column, s.Range);
    EXPECT_EQ(s.Name, "契約日を半期で過去年検索");
    s.Save(*t.folder);
    // Here the first part is the fiscal start; the period's date and days stay empty and 0, and
    // range 1 and repeat 3 follow.
    EXPECT_EQ(t.folder->DateDivInfo, "4/1||0|1|3|");
    EXPECT_EQ(t.folder->Name, "契約日を半期で過去年検索");

    // Typed names that are not generated ones, and short ones, survive.
    EXPECT_EQ(CFolderSettings::PastYearName("四半期比較", "契約日", 0), "四半期比較");
    EXPECT_EQ(CFolderSettings::PastYearName("過去年検索", "契約日", 0), "過去年検索");
    // The placeholder 名前なし counts as no name and is replaced; the table part of the column is cut
    // off before the name is built.
    EXPECT_EQ(CFolderSettings::PastYearName("名前なし", "受注.受付日", 0), "受付日を年度で過去年検索");
    // Without a column there is nothing to build a name from, so the empty name stays empty.
    EXPECT_EQ(CFolderSettings::PastYearName("", "", 0), "");
}

TEST(FolderSettings, EnumerationIsNamedAfterItsColumnWithFiscalDivision) {
    FolderSettingsTree t;
    CFolderSettings s;
    s.Kind = CRuleFolder::TypeEnum;
    // This name is lost on purpose: an enumeration folder takes its column's name when saved.
    s.Name = "何でも";
    s.Column = "担当";
    s.CharLen = 4;
    s.MaxEnum = 30;
    s.FiscalStart = "10/1";
    s.FiscalDivision = 3;
    s.Cond = "受注.数量 > 0";
    s.Save(*t.folder);
    EXPECT_EQ(t.folder->Name, "担当");
    // The division sits in bits 24 to 27, so 3 is stored as 3 << 24 = 0x3000000.
    EXPECT_EQ(t.folder->ActionFlags & 0x0f000000u, 0x3000000u);
    EXPECT_EQ(t.folder->DateDivInfo, "10/1");
    EXPECT_EQ(t.folder->Cond, "受注.数量 > 0");
    const CFolderSettings back = Loaded(*t.folder);
    EXPECT_EQ(back.FiscalDivision, 3);
    EXPECT_EQ(back.CharLen, 4);
    EXPECT_EQ(back.MaxEnum, 30);

    // Puts 9 in the division bits and leaves the other flags alone; a number with no matching
    // choice must load as 0.
    t.folder->ActionFlags = (t.folder->ActionFlags & ~0x0f000000u) | 0x9000000u;
    EXPECT_EQ(Loaded(*t.folder).FiscalDivision, 0);  // out of range: しない
}

TEST(FolderSettings, ListFolderKeepsLimitsIconsAndEmptyName) {
    FolderSettingsTree t;
    // Limits that a list folder does not use. Save must leave them as they are, whereas the period
    // folder above ends with CharLen -1.
    t.folder->CharLen = 7;
    t.folder->MaxEnum = 9;
    t.folder->CloseImage = -1;
    t.folder->OpenImage = 4;
    t.folder->Type = CRuleFolder::TypeList;
    CFolderSettings s = Loaded(*t.folder);
    // Icon choices are one above the stored image numbers, so that -1, no image, becomes choice 0
    // and image 4 becomes choice 5. Save takes the one off again, as the checks below show.
    EXPECT_EQ(s.CloseIcon, 0);
    EXPECT_EQ(s.OpenIcon, 5);
    s.Name = "";
    s.Save(*t.folder);
    EXPECT_EQ(t.folder->CharLen, 7);
    EXPECT_EQ(t.folder->MaxEnum, 9);
    EXPECT_EQ(t.folder->CloseImage, -1);
    EXPECT_EQ(t.folder->OpenImage, 4);
    EXPECT_EQ(t.folder->Name, "名前なし");
}

TEST(FolderSettings, BaseDateExpressions) {
    // Choice 0 has no expression and gives a null pointer, so a caller must test for it before
    // using the result as text.
    EXPECT_EQ(CFolderSettings::BaseDateExpression(0), nullptr);
    // Choices 1 and 5 both start from the first of the current month: the first seven characters
    // of the date, such as 2025/03, with "/01" added.
    EXPECT_STREQ(CFolderSettings::BaseDateExpression(1), "$(date(substring(date(),1,7)+\"/01\",-1))");
    EXPECT_STREQ(CFolderSettings::BaseDateExpression(2), "$(date(-1))");
    EXPECT_STREQ(CFolderSettings::BaseDateExpression(3), "$(date(0))");
    EXPECT_STREQ(CFolderSettings::BaseDateExpression(4), "$(date(1))");
    EXPECT_STREQ(CFolderSettings::BaseDateExpression(5), "$(date(date(substring(date(),1,7)+\"/01\",0,1),-1))");
}

TEST(FolderBehaviour, ChoicesMapToTheirBits) {
    struct Case {
        int view, orient, ratio, scope, cross, subtotal;
        uint32_t flags, mask;
    };
    // Each row gives the choices, then the ActionFlags and EditMask bits they must produce. In the
    // sixth, ratio 1 gives 0x40000000 and cross 3 gives 0x10000000, together 0x50000000; cross 3
    // and subtotal 1 also put one bit each into the mask, 0x60000.
    const Case cases[] = {
        {4, 0, 0, 0, 0, 0, 0x40000, 0},
        {6, 0, 0, 0, 0, 0, 0x80000, 0},
        {7, 0, 0, 0, 0, 0, 0x90000, 0},
        {0, 2, 2, 0, 0, 0, 0x80200000, 0},
        {0, 0, 0, 1, 0, 0, 0x400000, 0},
        {0, 0, 1, 0, 3, 1, 0x50000000, 0x60000},
        {0, 1, 0, 0, 2, 2, 0x20100000, 0x80000},
    };
    for (const Case& c : cases) {
        CRuleFolder folder(nullptr);
        // Two bits that belong to none of the choices. They must come through the save, which is
        // why the check below adds 0x8080 to the row's flags.
        folder.ActionFlags = 0x8000 | 0x80;
        folder.EditMask = 0;
        CFolderBehaviour b;
        b.View = c.view;
        b.Orient = c.orient;
        b.Ratio = c.ratio;
        b.Scope = c.scope;
        b.Cross = c.cross;
        b.CrossSubtotal = c.subtotal;
        b.SaveChoices(folder);
        EXPECT_EQ(folder.ActionFlags, c.flags | 0x8080) << c.view << c.orient << c.ratio << c.cross;
        EXPECT_EQ(folder.EditMask, c.mask);
        // Loading into a second object proves that the bits alone are enough to recover the
        // choices.
        CFolderBehaviour back;
        back.LoadChoices(folder);
        EXPECT_EQ(back.View, c.view);
        EXPECT_EQ(back.Orient, c.orient);
        EXPECT_EQ(back.Ratio, c.ratio);
        EXPECT_EQ(back.Scope, c.scope);
        EXPECT_EQ(back.Cross, c.cross);
        EXPECT_EQ(back.CrossSubtotal, c.subtotal);
    }
    CRuleFolder odd(nullptr);
    // Both orientation bits at once, and a view pattern that matches no choice; each must fall
    // back to 0.
    odd.ActionFlags = 0x60000 | 0x300000;
    CFolderBehaviour b;
    b.LoadChoices(odd);
    EXPECT_EQ(b.View, 0);
    EXPECT_EQ(b.Orient, 0);
}

TEST(FolderBehaviour, HiddenGroupsKeepStoredBitsAndHiddenScopeIsNormal) {
    CRuleFolder folder(nullptr);
    // One bit each for orientation, ratio, cross and scope. Cross 3 is recognised from 0x10000000
    // together with EditCrossB in the mask.
    folder.ActionFlags = 0x200000 | 0x40000000 | 0x10000000 | 0x400000;
    folder.EditMask = CRuleFolder::EditCrossB;
    CFolderBehaviour b;
    b.LoadChoices(folder);
    EXPECT_EQ(b.Cross, 3);
    // For the first three groups, hidden means that Save leaves the stored bits alone, so the
    // zeros set next have no effect. Scope differs: when hidden, its bit 0x400000 is cleared.
    b.OrientShown = b.RatioShown = b.CrossShown = b.ScopeShown = false;
    b.Orient = b.Ratio = b.Cross = 0;  // what hidden selectors would say
    b.SaveChoices(folder);
    EXPECT_EQ(folder.ActionFlags, 0x200000u | 0x40000000u | 0x10000000u);
    EXPECT_EQ(folder.EditMask, CRuleFolder::EditCrossB);
}

TEST(FolderBehaviour, StagesClearBits8To14AndKeepBit15) {
    CRuleFolder folder(nullptr);
    folder.ActionFlags = 0x8000 | 0x100 | 0x200 | 0x40000;
    CFolderBehaviour b;
    b.LoadScripts(folder);
    EXPECT_EQ(b.Stages, 0x200u);  // 検索時 is never loaded
    b.Stages = CFolderBehaviour::StageDrop | CFolderBehaviour::StageDelete | CFolderBehaviour::StageSearch;
    b.NoConfirm = true;
    // The third value is the command and the fourth its target, as the SearchCmd checks below
    // show; the first is the name that is loaded back.
    b.SearchScript = {"集計前", "説明", "set(\"a\",1)", 1};
    b.SumScript.Target = 2;
    b.SaveScripts(folder);
    // The old 0x100 and 0x200 are gone and 0x6400 is what this save puts into bits 8 to 14. Bit 15
    // and 0x40000 lie outside that range and stay.
    EXPECT_EQ(folder.ActionFlags, 0x8000u | 0x6400u | 0x40000u);
    EXPECT_EQ(folder.SearchCmd, "set(\"a\",1)");
    EXPECT_EQ(folder.SearchCmdTarget, 1);
    // Each script has its own target, so the sum script's 2 must not mix with the search script's
    // 1.
    EXPECT_EQ(folder.SumCmdTarget, 2);
    CFolderBehaviour back;
    back.LoadScripts(folder);
    EXPECT_EQ(back.SearchScript.Name, "集計前");
    EXPECT_TRUE(back.NoConfirm);
}
