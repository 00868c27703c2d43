// The display-format editor's rules without windows: decimals, extension names and renaming, write-back
// order and the record-id columns, unique names, summary candidates, and the folders' editor entry.
#include <gtest/gtest.h>

#include "CapEditTestData.h"
#include "editors/columns/CapEditRules.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/ColumnEditorHooks.h"
#include "folders/defs/RuleFolderTbl.h"

using namespace CapEditRules;

// The decimals count drives two fields together: the picture text and FlagNumberFormat. -1 means
// no fixed decimals, so both are cleared; 0 gives "0", and n above 0 gives "0." followed by n
// zeros.
TEST(CapEditRules, DecimalsSetThePictureAndItsFlag) {
    const struct {
        int decimals;
        const char* format;
        bool flag;
    } cases[] = {{-1, "", false}, {0, "0", true}, {1, "0.0", true}, {3, "0.000", true}};
    for (const auto& c : cases) {
        CCapInfo cap;
        // The flag starts in the opposite state to the one expected, so a SetDecimals that left it
        // alone would fail in every case.
        cap.Flags = c.flag ? 0 : CCapInfo::FlagNumberFormat;
        SetDecimals(cap, c.decimals);
        EXPECT_EQ(cap.Format, c.format) << c.decimals;
        EXPECT_EQ((cap.Flags & CCapInfo::FlagNumberFormat) != 0, c.flag) << c.decimals;
    }
}

TEST(CapEditRules, ExtensionNamesAndRenaming) {
    // Only names with the extension prefix take up a number: 受注.名前なし2 belongs to another table, so
    // 2 is still free after __拡張項目__.名前なし1.
    EXPECT_EQ(NewExtensionName({"__拡張項目__.名前なし1", "受注.名前なし2"}), "__拡張項目__.名前なし2");
    std::vector<AnsiString> all;
    // With every number from 1 to MaxDefaultNames taken there is no name left to give, and the
    // result is empty instead of a number past the limit.
    for (int n = 1; n <= MaxDefaultNames; ++n) all.push_back("__拡張項目__.名前なし" + AnsiString(n));
    EXPECT_TRUE(NewExtensionName(all).IsEmpty());

    // The heading follows the name while it was not typed.
    std::unique_ptr<CCapInfo> cap(NewExtension("__拡張項目__.名前なし2"));
    // The heading handed in still equals the column part of the stored name, which is how an
    // untyped heading is told from a typed one.
    EXPECT_TRUE(RenameExtension(*cap, "粗利", "名前なし2", "$(1)"));
    EXPECT_EQ(cap->DbName, "__拡張項目__.粗利");
    EXPECT_EQ(cap->Name, "粗利");
    EXPECT_EQ(cap->Formula, "$(1)");
    // A typed heading stays; only the stored name changes. Characters a column cannot have are cleaned.
    std::unique_ptr<CCapInfo> typed(NewExtension("__拡張項目__.名前なし1"));
    // The name may be given with its table prefix or without it, as above; the prefix is not
    // doubled. The blank in 売 上 becomes an underscore in the stored name.
    EXPECT_TRUE(RenameExtension(*typed, "__拡張項目__.売 上", "売上額", ""));
    EXPECT_EQ(typed->DbName, "__拡張項目__.売_上");
    EXPECT_EQ(typed->Name, "売上額");
    // Name, heading and formula are what the descriptor already holds, so nothing changes and the
    // result is false.
    EXPECT_FALSE(RenameExtension(*typed, "売_上", "売上額", ""));
}

TEST(CapEditRules, WriteBackKeepsListOrderAndRecordIdsOfShownTables) {
    auto list = MakeDisplayList({"受注.A", "受注.B", "受注.__REC__ID__", "出荷.X", "出荷.Y", "出荷.__REC__ID__",
                                 "受注.C"});
    // The user dropped 出荷.X and 出荷.Y, moved C first, hid B and added an extension column.
    auto edited = MakeDisplayList({"受注.C", "受注.A", "受注.B", "受注.__REC__ID__", "出荷.__REC__ID__"});
    std::vector<CCapInfo*> copies;
    // These are borrowed pointers into edited, so edited has to outlive the call to WriteBack.
    for (int i = 0; i < edited->Count(); ++i) copies.push_back(edited->Get(i));
    std::unique_ptr<CCapInfo> extension(NewExtension("__拡張項目__.名前なし1"));
    // The order is now C, the extension, A, B, then the two record ids. The flags passed to
    // WriteBack go by this position, so the false at index 3 hides B.
    copies.insert(copies.begin() + 1, extension.get());
    WriteBack(copies, {true, true, true, false, false, false}, list.get());
    // 受注.__REC__ID__ stays because other columns of 受注 are still listed. 出荷.__REC__ID__ goes,
    // though it was handed in, because 出荷.X and 出荷.Y are no longer there.
    EXPECT_EQ(StoredNames(list.get()), (std::vector<AnsiString>{"受注.C", "__拡張項目__.名前なし1", "受注.A",
                                                               "受注.B", "受注.__REC__ID__"}));
    EXPECT_FALSE(ShownAt(list.get(), 3));
}

TEST(CapEditRules, LaterDuplicatesGetTheirIndex) {
    auto list = MakeDisplayList({"__拡張項目__.粗利", "受注.A", "__拡張項目__.粗利", "__拡張項目__.粗利"});
    std::vector<CCapInfo*> copies;
    // The pointers lead to the list's own descriptors, so the renaming shows in the list without a
    // write-back.
    for (int i = 0; i < list->Count(); ++i) copies.push_back(list->Get(i));
    MakeNamesUnique(copies);
    // The first 粗利 keeps its name; the ones at indexes 2 and 3 get 2 and 3 appended.
    EXPECT_EQ(StoredNames(list.get()), (std::vector<AnsiString>{"__拡張項目__.粗利", "受注.A",
                                                               "__拡張項目__.粗利2", "__拡張項目__.粗利3"}));
}

TEST(CapEditRules, CandidatesOfTheSummaryAndOfExtensions) {
    CRuleFolderTbl table(nullptr);
    table.TableName = "受注";
    table.CapInfoList = MakeDisplayList({"受注.A", "__拡張項目__.粗利"});
    table.CapInfoList->Get(1)->Flags = CCapInfo::FlagExtension;
    table.SumCapInfoList = MakeDisplayList({"受注.A", "受注.B"});
    table.SumCapInfoList->Get(0)->Name = "件数";
    table.SumCapInfoList->Get(0)->Flags = CCapInfo::FlagSumExtension | CCapInfo::FlagExtension;
    table.SumCapInfoList->Get(1)->Visible = false;
    // The child has no lists of its own, so the candidates must come from the table folder above
    // it.
    CRuleFolder* folder = table.CreateChild();
    std::vector<CCapInfo*> out;
    Candidates(folder, nullptr, "__集計表__", out);
    ASSERT_EQ(out.size(), 1u);
    // The candidate is named after the heading 件数, not after the stored name 受注.A. The hidden 受注.B
    // is not offered.
    EXPECT_EQ(out[0]->DbName, "__集計表__.件数");
    EXPECT_FALSE(out[0]->Editable);
    // The candidate drops both extension flags and gains FlagNoInputAssist, unlike the descriptor
    // it was made from.
    EXPECT_EQ(out[0]->Flags & (CCapInfo::FlagExtension | CCapInfo::FlagSumExtension | CCapInfo::FlagNoInputAssist),
              CCapInfo::FlagNoInputAssist);
    // Candidates appends to the vector and does not clear it, so the summary candidate stays at
    // index 0.
    Candidates(folder, nullptr, "__拡張項目__", out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1]->DbName, "__拡張項目__.粗利");
    // The candidates belong to the caller, who has to free them.
    for (CCapInfo* cap : out) FreeCap(cap);
}

TEST(CapEditRules, FolderEntryFindsTheNearestListAndAsksTheEditor) {
    CRuleFolderTbl table(nullptr);
    table.TableName = "受注";
    CRuleFolder* folder = table.CreateChild();
    folder->Name = "子";
    // -1 says that no list was found on the folder or above it, which callers can tell from 0,
    // where a list was found but nothing was applied.
    EXPECT_EQ(folder->EditCapInfo(nullptr), -1);
    EXPECT_EQ(folder->EditSumCapInfo(nullptr), -1);
    table.CapInfoList = MakeDisplayList({"受注.A"});
    EXPECT_EQ(folder->EditCapInfo(nullptr), 0);  // no editor installed: nothing applied
    AnsiString caption;
    CCapInfoList* shown = nullptr;
    ColumnEditorHooks().EditCapInfo = [&](CRuleFolder* f, CCapInfoList* list, CCapInfo*, const AnsiString& c) {
        caption = c;
        shown = list;
        return f == folder ? 2 : 0;
    };
    EXPECT_EQ(folder->EditCapInfo(nullptr), 2);
    // The hooks are shared by the whole process and the lambda refers to locals of this test, so
    // it must be removed before they go out of scope.
    ColumnEditorHooks() = TColumnEditorHooks();
    EXPECT_EQ(shown, table.CapInfoList.get());
    EXPECT_EQ(caption, "表示書式設定 - " + folder->GetFullName());
}
