// Access settings of rule folders: inherited ids, masks merged with the table's header, group lists, what
// is passed to the table, the CSV dialog settings and the computed-column look-ups.
#include <gtest/gtest.h>

#include <array>

#include "RuleFolderTestUtil.h"

namespace {

// root -> table folder 受注 (owning a handle) -> heading -> leaf
struct RuleFolderAccessTree {
    CRuleFolder root{nullptr};
    FakeTableFolder* table;
    CRuleFolder* heading;
    CRuleFolder* leaf;
    FakeHandle* handle;
    RuleFolderAccessTree() {
        table = new FakeTableFolder(nullptr, "受注");
        root.AddChild(table);
        auto h = std::make_unique<FakeHandle>();
        // The plain pointer is taken before the move, which leaves h empty. From then on the table
        // folder owns the handle, so tests may use this pointer only while the table keeps its
        // DbHandle.
        handle = h.get();
        table->DbHandle = std::move(h);
        heading = table->CreateChild();
        leaf = heading->CreateChild();
    }
};

// Returns the three masks as f reads them. Each slot starts at -1, so one that GetAccMode leaves
// unwritten cannot pass for a real mask; ok tells whether there were masks at all.
std::array<int, 3> Masks(CRuleFolder* f, bool* ok = nullptr) {
    std::array<int, 3> m{-1, -1, -1};
    const bool read = f->GetAccMode(m.data());
    if (ok) *ok = read;
    return m;
}

}  // namespace

TEST(RuleFolderAccess, IdsAreInheritedAndSetOverSubtrees) {
    RuleFolderAccessTree t;
    AnsiString id = "untouched";
    // With no id on the folder or above it, the look-up returns false and leaves the caller's
    // string as it was.
    EXPECT_FALSE(t.leaf->GetOwnerId(id));
    EXPECT_EQ(id, "untouched");
    t.table->SetOwnerId("7");
    t.heading->SetGroupId("3");
    EXPECT_TRUE(t.leaf->GetOwnerId(id));
    EXPECT_EQ(id, "7");
    EXPECT_TRUE(t.leaf->GetGroupId(id));
    EXPECT_EQ(id, "3");
    EXPECT_FALSE(t.table->GetGroupId(id));

    // Unlike SetOwnerId, which relies on look-ups climbing to the set folder, the "2" setters
    // write the id into the folder and those below it. The table above keeps its 7.
    t.heading->SetOwnerId2("9");
    EXPECT_EQ(t.heading->OwnerId, "9");
    EXPECT_EQ(t.leaf->OwnerId, "9");
    EXPECT_EQ(t.table->OwnerId, "7");
    t.root.SetAcTableId2("db1");
    EXPECT_EQ(t.leaf->AcTableId, "db1");
    // An empty id counts as none: written over the whole tree it also wipes the 3 set on heading,
    // so the look-up finds nothing.
    t.root.SetGroupId2("");
    EXPECT_FALSE(t.leaf->GetGroupId(id));
}

TEST(RuleFolderAccess, MasksMergeFolderBitsWithTheTable) {
    RuleFolderAccessTree t;
    bool ok = true;
    Masks(t.leaf, &ok);
    EXPECT_FALSE(ok);  // neither side has masks

    // The mode text is three hexadecimal masks split by colons, so 27 reads as 39. With no masks
    // on the folders the table's come through whole.
    t.handle->Modes["受注"] = "ff:27:3";
    EXPECT_EQ(Masks(t.leaf), (std::array<int, 3>{255, 39, 3}));

    t.leaf->SetAccMode(std::array<int, 3>{0, 0, 0}.data());
    EXPECT_EQ(t.leaf->AccMode, "0:0:0");
    // The folder decides the bits 0xe2 and the table the other bits, 0x1d. With 0 from the folder
    // and ff from the table, 0xff & 0x1d leaves 0x1d in each mask.
    t.handle->Modes["受注"] = "ff:ff:ff";
    EXPECT_EQ(Masks(t.leaf), (std::array<int, 3>{0x1d, 0x1d, 0x1d}));

    t.handle->Modes.clear();  // own masks alone
    t.leaf->AccMode = "e2:22:20";
    EXPECT_EQ(Masks(t.leaf), (std::array<int, 3>{0xe2, 0x22, 0x20}));
    t.leaf->AccMode = "damaged";  // no masks: as if none
    Masks(t.leaf, &ok);
    EXPECT_FALSE(ok);
}

TEST(RuleFolderAccess, AClosedFolderClosesTheFoldersBelowIt) {
    RuleFolderAccessTree t;
    t.handle->Modes["受注"] = "ff:ff:ff";
    t.heading->AccMode = "0:0:0";  // see-folder bit 0x20 off for everybody
    EXPECT_EQ(Masks(t.leaf), (std::array<int, 3>{0x1d, 0x1d, 0x1d}));
    // 0x20 from the leaf itself joined with 0x1d from the table gives 0x3d, although heading still
    // has 0:0:0.
    t.leaf->AccMode = "20:20:20";  // a folder's own mode rules it
    EXPECT_EQ(Masks(t.leaf), (std::array<int, 3>{0x3d, 0x3d, 0x3d}));
}

TEST(RuleFolderAccess, GroupLists) {
    RuleFolderAccessTree t;
    t.leaf->SetAccModeEx("12=3");
    EXPECT_EQ(t.leaf->AccMode, "");  // no masks: nothing changes
    t.leaf->AccMode = "80:20:0";
    t.leaf->SetAccModeEx("12=3");
    EXPECT_EQ(t.leaf->AccMode, "80:20:0:12=3:");

    AnsiString groups = "untouched";
    t.leaf->AccMode = "ff:27:3";
    EXPECT_FALSE(t.leaf->GetAccModeEx(groups));  // the table's list alone gives nothing
    // Group entries are decimal, unlike the masks. For a the two sides combine as 226 | (255 &
    // 0x1d) = 226 | 29 = 255; b is known to the table only and keeps its 4.
    t.leaf->AccMode = "ff:27:3:a=226:";
    t.handle->Modes["受注"] = "ff:27:3:a=255,b=4:";
    EXPECT_TRUE(t.leaf->GetAccModeEx(groups));
    EXPECT_EQ(groups, "a=255,b=4");
    t.handle->Modes["受注"] = "b=16";  // no masks: the whole text is the table's list
    EXPECT_TRUE(t.leaf->GetAccModeEx(groups));
    EXPECT_EQ(groups, "a=226,b=16");
}

TEST(RuleFolderAccess, SettingsPassedToTheTable) {
    RuleFolderAccessTree t;
    t.table->SetAcTableId("db1");
    t.table->SetOwnerId("7");
    t.table->SetGroupId("3");
    t.table->SetDbhAccInfo();
    EXPECT_EQ(t.handle->AcTableIds["受注"], "db1");
    EXPECT_EQ(t.handle->Owners["受注"], "7/3");
    EXPECT_EQ(t.handle->Modes["受注"], "ff:27:3");  // the default masks
    t.table->AccMode = "f0:20:0:5=1:";
    t.table->SetDbhAccInfo();
    EXPECT_EQ(t.handle->Modes["受注"], "f0:20:0:5=1:");  // unchanged, group list included

    // Copying takes the mode as text, so the group list after the masks comes along with the
    // owner.
    CRuleFolder copy(nullptr);
    copy.AssignAccInfo(t.table);
    EXPECT_EQ(copy.AccMode, "f0:20:0:5=1:");
    EXPECT_EQ(copy.OwnerId, "7");
    CRuleFolder loose(nullptr);
    loose.SetDbhAccInfo();  // no handle: nothing happens
}

TEST(RuleFolderAccess, CsvSettingsLiveWithTheDisplayColumns) {
    RuleFolderAccessTree t;
    EXPECT_EQ(t.leaf->GetCsvDir(), "");
    EXPECT_EQ(t.leaf->GetCsvFilter(), 0);
    t.leaf->SetCsvDir("C:\\data");
    EXPECT_EQ(t.leaf->CsvDir, "");  // nobody holds them: dropped
    // Once the table has display columns, it holds the settings for the folders below: a value set
    // through leaf is stored on the table and read back through heading.
    t.table->CapInfoList = std::make_unique<CCapInfoList>();
    t.leaf->SetCsvDir("C:\\data");
    t.leaf->SetCsvFilter(2);
    EXPECT_EQ(t.table->CsvDir, "C:\\data");
    EXPECT_EQ(t.heading->GetCsvDir(), "C:\\data");
    EXPECT_EQ(t.heading->GetCsvFilter(), 2);
}

TEST(RuleFolderAccess, ComputedColumnsShareTheirFormula) {
    RuleFolderAccessTree t;
    t.heading->CapInfoList = std::make_unique<CCapInfoList>();
    t.heading->CapInfoList->Add(Column("__拡張項目__.利益", true, "受注.金額 - 受注.原価"));
    t.leaf->CapInfoList = std::make_unique<CCapInfoList>();
    t.leaf->CapInfoList->Add(Column("__拡張項目__.利益", true, "古い式"));
    t.leaf->CapInfoList->Add(Column("受注.金額"));
    // Pushes heading's formula down to the column of the same DbName in leaf, replacing the older
    // text there.
    t.heading->UpdateFreeCols();
    EXPECT_EQ(t.leaf->CapInfoList->Get(0)->Formula, "受注.金額 - 受注.原価");

    EXPECT_EQ(t.leaf->SearchCapInfo("受注.金額"), t.leaf->CapInfoList->Get(1));
    // Both folders have this column; the search starts at the folder itself, so leaf's own entry
    // wins over heading's.
    EXPECT_EQ(t.leaf->SearchCapInfo("__拡張項目__.利益"), t.leaf->CapInfoList->Get(0));
    EXPECT_EQ(t.heading->SearchCapInfo("受注.金額"), nullptr);  // never below
    // The _a variant also looks in the folders below, which is how heading reaches a column only
    // leaf has.
    EXPECT_EQ(t.heading->SearchCapInfo_a("受注.金額"), t.leaf->CapInfoList->Get(1));
    EXPECT_EQ(t.root.SearchCapInfo_a("無い.列"), nullptr);
}

TEST(RuleFolderAccess, ScanningAnExpressionCollectsItsColumns) {
    RuleFolderAccessTree t;
    t.leaf->CapInfoList = std::make_unique<CCapInfoList>();
    auto& own = *t.leaf->CapInfoList;
    // Scanning this one yields 受注.金額 once despite two mentions, then follows 原価 to 受注.単価. There 利益
    // comes up again and must not be entered a second time, or the walk would never end.
    own.Add(Column("__拡張項目__.利益", true, "IF(受注.金額 > 0, 受注.金額 - __拡張項目__.原価, 0)"));
    own.Add(Column("__拡張項目__.原価", true, "受注.単価 * __拡張項目__.利益"));  // names the other back
    own.Add(Column("__拡張項目__.自己", true, "__拡張項目__.自己 + 受注.税"));     // names itself

    CCapInfoList found;
    EXPECT_EQ(t.leaf->FoundColm("__拡張項目__.利益", &found), "__拡張項目__.利益");
    ASSERT_EQ(found.Count(), 2);
    EXPECT_EQ(found.Get(0)->DbName, "受注.金額");
    EXPECT_EQ(found.Get(0)->Name, "受注.金額");
    EXPECT_EQ(found.Get(1)->DbName, "受注.単価");

    // The same list is passed on, so results add up: the two columns from before plus 受注.税.
    t.leaf->FoundColm("__拡張項目__.自己", &found);
    ASSERT_EQ(found.Count(), 3);
    EXPECT_EQ(found.Get(2)->DbName, "受注.税");
    t.leaf->FoundColm("受注.金額", &found);  // already there
    t.leaf->FoundColm("__拡張項目__.無い", &found);  // unknown computed column: nothing
    EXPECT_EQ(found.Count(), 3);
    // A second walk scans again (nothing is remembered between walks).
    CCapInfoList again;
    // Starting from the other end of the loop gives 受注.単価 and, through 利益, 受注.金額. Marks left over
    // from the first walk would cut this short.
    t.leaf->FoundColm("__拡張項目__.原価", &again);
    EXPECT_EQ(again.Count(), 2);
}
