// Folder definition files, parts of a definition cleared and pasted, and folders dropped before, after or
// into other folders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RuleFolderTestUtil.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/ErrorReport.h"
#include "rtl/FileContents.h"
#include "tests/recfile/OxTestUtil.h"

namespace {

std::vector<std::string> boxes;
int Box(const AnsiString& text, const AnsiString& caption, int) {
    boxes.push_back(caption.str() + ":" + text.str());
    return IDOK;
}

// A root with the table folders 受付 (with A and A's child A1, a shortcut S) and 検査 (with K), and hooks
// that record what the folders ask of the layers above.
struct RuleFolderFileTree {
    RuleFolderFileTree() {
        reception = AddTable("受付");
        inspection = AddTable("検査");
        a = reception->CreateChild();
        a->Name = "A";
        a->Cond = "受付.x = 1 AND 他.y = 2 AND z = 3";
        a1 = a->CreateChild();
        a1->Name = "A1";
        a1->EnumCol = "受付.w";
        shortcut = reception->CreateChild();
        shortcut->Name = "S";
        shortcut->Type = CRuleFolder::TypeLink;
        k = inspection->CreateChild();
        k->Name = "K";
        root.ModCount = 0;
        boxes.clear();
        SetMessageBoxHook(Box);
        FolderHooks().OperationLog = [this](const AnsiString& category, const AnsiString& table,
                                            const AnsiString& operation, const AnsiString& text) {
            logs.push_back(category.str() + "|" + table.str() + "|" + operation.str() + "|" + text.str());
        };
    }
    ~RuleFolderFileTree() {
        SetMessageBoxHook(nullptr);
        FolderHooks() = TFolderHooks();
    }
    CRuleFolderTbl* AddTable(const char* name) {
        auto* table = new CRuleFolderTbl(&root);
        table->Name = name;
        table->TableName = name;
        auto* handle = new FakeHandle;
        handle->Columns[name] = {{"x", "string", ""}, {"w", "string", ""}};
        table->DbHandle.reset(handle);
        root.AddChild(table);
        return table;
    }
    std::vector<std::string> Names(const CRuleFolder* parent) const {
        std::vector<std::string> names;
        for (int i = 0; i < parent->Children.Count(); ++i) names.push_back(parent->Children.Get(i)->Name.str());
        return names;
    }

    CTopRuleFolder root;
    CRuleFolderTbl* reception;
    CRuleFolderTbl* inspection;
    CRuleFolder* a;
    CRuleFolder* a1;
    CRuleFolder* shortcut;
    CRuleFolder* k;
    std::vector<std::string> logs;
};

std::string Contents(const std::string& name) {
    std::string s;
    return ReadFileContents(FileSystem::Os(), name.c_str(), s) ? s : std::string("<missing>");
}

TEST(RuleFolderFile, ExportedFolderIsReadUnderAnotherTable) {
    oxtest::TempDir dir;
    const std::string file = dir.File("a.flx");
    RuleFolderFileTree t;
    ASSERT_TRUE(t.a->WriteFile(file.c_str()));
    // Only the folder's own table is replaced in the file; the tree keeps its names.
    const std::string written = Contents(file);
    EXPECT_NE(written.find("__RFWF__T_A_B_NAME__.x"), std::string::npos);
    EXPECT_EQ(written.find("受付"), std::string::npos);
    EXPECT_NE(written.find("他.y"), std::string::npos);
    EXPECT_EQ(t.a->Cond, "受付.x = 1 AND 他.y = 2 AND z = 3");
    EXPECT_EQ(t.logs.back(), "ログ|受付|フォルダ定義の書き出し|フォルダ A をファイル " + file + " に書き出し。");

    CRuleFolder* first = t.k->ReadFile(file.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Parent, t.k);
    EXPECT_EQ(t.k->Children.Count(), 0);  // the caller enters it
    EXPECT_EQ(first->Cond, "検査.x = 1 AND 他.y = 2 AND z = 3");
    ASSERT_EQ(first->Children.Count(), 1);
    EXPECT_EQ(first->Children.Get(0)->EnumCol, "検査.w");
    EXPECT_EQ(t.logs.back(), "ログ|検査|フォルダ作成|フォルダ定義を読み込み、フォルダ A を作成。");
    t.k->AddChild(first);
    CRuleFolder* second = t.k->ReadFile(file.c_str());
    ASSERT_NE(second, nullptr);
    t.k->AddChild(second);
    EXPECT_EQ(t.Names(t.k), (std::vector<std::string>{"A", "A#1"}));

    // A table folder is written as a plain folder of its subtree, which reads back under any table.
    const std::string tableFile = dir.File("t.flx");
    ASSERT_TRUE(t.reception->WriteFile(tableFile.c_str()));
    std::unique_ptr<CRuleFolder> table(t.k->ReadFile(tableFile.c_str()));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetClassNameW(), "");
    EXPECT_EQ(t.Names(table.get()), (std::vector<std::string>{"A", "S"}));
    EXPECT_EQ(table->Children.Get(0)->Cond, "検査.x = 1 AND 他.y = 2 AND z = 3");
}

TEST(RuleFolderFile, FailuresAndDialogs) {
    oxtest::TempDir dir;
    RuleFolderFileTree t;
    SilentPrintErr = true;
    // No table: said in a box, no file touched.
    CRuleFolder loose(nullptr);
    EXPECT_FALSE(loose.WriteFile(dir.File("x.flx").c_str()));
    EXPECT_EQ(loose.ReadFile(dir.File("x.flx").c_str()), nullptr);
    EXPECT_EQ(boxes, (std::vector<std::string>{"確認:表名がありません。", "確認:表名がありません。"}));
    EXPECT_EQ(Contents(dir.File("x.flx")), "<missing>");

    // Without a dialog an empty path does nothing; with one, its answer is the file.
    EXPECT_FALSE(t.a->WriteFile(""));
    EXPECT_EQ(t.k->ReadFile(""), nullptr);
    std::vector<std::string> asked;
    FolderHooks().FileDialog = [&](bool save, const AnsiString& title, const AnsiString& proposed,
                                   const AnsiString& filter, AnsiString& path) {
        asked.push_back(std::string(save ? "save " : "open ") + title.str() + " " + proposed.str() + " " + filter.str());
        path = dir.File("d.flx").c_str();
        return true;
    };
    EXPECT_TRUE(t.a->WriteFile(""));
    std::unique_ptr<CRuleFolder> read(t.k->ReadFile(""));
    EXPECT_NE(read, nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"save フォルダ「A」の書き出し A フォルダ定義ファイル (*.flx)|*.flx",
                                               "open フォルダ「K」に読み込み  フォルダ定義ファイル (*.flx)|*.flx"}));

    // Missing, foreign and damaged files are refused whole and reported.
    const std::string damaged = dir.File("damaged.flx");
    std::string content = Contents(dir.File("d.flx"));
    ASSERT_TRUE(WriteFileContents(FileSystem::Os(), damaged.c_str(), content.substr(0, content.size() * 2 / 3)));
    ASSERT_TRUE(WriteFileContents(FileSystem::Os(), dir.File("foreign.flx").c_str(), "hello"));
    for (const std::string& name : {dir.File("none.flx"), dir.File("foreign.flx"), damaged}) {
        EXPECT_EQ(t.k->ReadFile(name.c_str()), nullptr) << name;
        EXPECT_EQ(PrintErrStr(), AnsiString(("フォルダ定義 " + name + " の読み込みに失敗しました。").c_str()));
    }
    EXPECT_FALSE(t.a->WriteFile(dir.File("no/such/dir/a.flx").c_str()));
    EXPECT_EQ(PrintErrStr(), "フォルダ A の書き出しに失敗しました。");
    EXPECT_EQ(t.k->Children.Count(), 0);
    SilentPrintErr = false;
}

TEST(RuleFolderFile, PartsClearedAndPasted) {
    RuleFolderFileTree t;
    // A table folder keeps its display columns; an own, empty summary list stays.
    t.reception->CapInfoList = std::make_unique<CCapInfoList>();
    t.reception->CapInfoList->Add(Column("受付.x"));
    t.reception->SumCapInfoList = std::make_unique<CCapInfoList>();
    t.reception->SumCapInfoList->Add(Column("受付.x"));
    t.reception->Clear(CRuleFolder::PartDisplay);
    EXPECT_EQ(t.root.ModCount, 0);
    EXPECT_EQ(t.reception->CapInfoList->Count(), 1);
    t.reception->Clear(CRuleFolder::PartSummary);
    ASSERT_NE(t.reception->SumCapInfoList, nullptr);
    EXPECT_EQ(t.reception->SumCapInfoList->Count(), 0);
    EXPECT_EQ(t.root.ModCount, 1);
    // HTML settings count only when there are some; card parts always count.
    t.a->Clear(CRuleFolder::PartHtml);
    EXPECT_EQ(t.root.ModCount, 1);
    t.a->Clear(CRuleFolder::PartCard);
    EXPECT_EQ(t.root.ModCount, 2);

    t.a->CapInfoList = std::make_unique<CCapInfoList>();
    t.a->CapInfoList->Add(Column("受付.x"));
    t.a->CapInfoList->Get(0)->CardLeft = 40;
    t.a->CardInfoList = std::make_unique<TStringList>();
    t.a->CardInfoList->Add("layout");
    t.a->PrInfo = "print";
    t.a->MaxEnum = 9;
    t.a->SearchCmd = "script";
    t.a->ActionFlags |= 0x300;
    t.a->Clear(CRuleFolder::PartCard | CRuleFolder::PartCondition | CRuleFolder::PartSearchScript | 4096);
    EXPECT_EQ(t.a->CapInfoList->Get(0)->CardLeft, -1);
    EXPECT_EQ(t.a->CardInfoList, nullptr);
    EXPECT_EQ(t.a->PrInfo, "print");
    EXPECT_TRUE(t.a->Cond.IsEmpty() && t.a->EnumCol.IsEmpty());
    EXPECT_EQ(t.a->MaxEnum, -1);
    EXPECT_EQ(t.a->CharLen, -1);
    EXPECT_TRUE(t.a->SearchCmd.IsEmpty());
    EXPECT_EQ(t.a->ActionFlags & CRuleFolder::ActSceneMask, 0u);
    t.a->Clear(CRuleFolder::PartDisplay);
    EXPECT_EQ(t.a->CapInfoList, nullptr);

    // Pasting from a folder that inherits its display columns changes nothing; from one with its own, copies.
    const int before = t.root.ModCount;
    t.k->PasteFrom(t.a1, CRuleFolder::PartDisplay);
    EXPECT_EQ(t.k->CapInfoList, nullptr);
    EXPECT_EQ(t.root.ModCount, before);
    t.a1->CapInfoList = std::make_unique<CCapInfoList>();
    t.a1->CapInfoList->Add(Column("受付.x"));
    t.a1->CapInfoList->Get(0)->CardLeft = 70;
    t.a1->Cond = "x = 2";
    t.a1->ActionFlags = (t.a1->ActionFlags & ~CRuleFolder::ActSceneMask) | 0x500;
    t.a1->HtmlInfoList = std::make_unique<TStringList>();
    t.a1->HtmlInfoList->Add("html");
    t.a1->GraPrInfo = "chart print";
    t.a->PasteFrom(t.a1, CRuleFolder::PartDisplay | CRuleFolder::PartCondition | CRuleFolder::PartSearchScript |
                             CRuleFolder::PartHtml | CRuleFolder::PartChartCard);
    ASSERT_NE(t.a->CapInfoList, nullptr);
    EXPECT_NE(t.a->CapInfoList->Get(0), t.a1->CapInfoList->Get(0));
    EXPECT_EQ(t.a->CapInfoList->Get(0)->CardLeft, 70);
    EXPECT_EQ(t.a->Cond, "x = 2");
    EXPECT_EQ(t.a->ActionFlags & CRuleFolder::ActSceneMask, 0x500u);
    EXPECT_EQ(t.a->HtmlInfoList->Text(), "html\r\n");
    EXPECT_EQ(t.a->GraPrInfo, "chart print");
    EXPECT_EQ(t.root.ModCount, before + 5);
    t.a->CapInfoList->Get(0)->CardLeft = 1;
    t.a->PasteFrom(t.a1, CRuleFolder::PartCard);
    EXPECT_EQ(t.a->CapInfoList->Get(0)->CardLeft, 70);
    t.a->PasteFrom(t.a, CRuleFolder::PartCondition);
    EXPECT_EQ(t.root.ModCount, before + 6);
}

TEST(RuleFolderFile, DropWithinOneParent) {
    RuleFolderFileTree t;
    CRuleFolder* b = t.reception->CreateChild();
    b->Name = "B";  // 受付: A, S, B
    t.root.ModCount = 0;
    CRuleFolder* refresh = nullptr;
    // Before its next sibling: its own place, nothing moves.
    EXPECT_TRUE(t.shortcut->DropFolder(t.a, CRuleFolder::DropBefore, false, true, &refresh));
    EXPECT_EQ(t.Names(t.reception), (std::vector<std::string>{"A", "S", "B"}));
    EXPECT_EQ(refresh, t.reception);
    EXPECT_TRUE(b->DropFolder(t.a, CRuleFolder::DropAfter, false, true, nullptr));
    EXPECT_EQ(t.Names(t.reception), (std::vector<std::string>{"S", "B", "A"}));
    EXPECT_TRUE(t.shortcut->DropFolder(t.a, CRuleFolder::DropBefore, false, true, nullptr));
    EXPECT_EQ(t.Names(t.reception), (std::vector<std::string>{"A", "S", "B"}));
    // A copy under its own parent is named with the next free number.
    EXPECT_TRUE(b->DropFolder(t.a, CRuleFolder::DropAfter, true, true, nullptr));
    EXPECT_TRUE(b->DropFolder(t.a, CRuleFolder::DropAfter, true, true, nullptr));
    EXPECT_EQ(t.Names(t.reception), (std::vector<std::string>{"A", "S", "B", "A#2", "A#1"}));
    EXPECT_EQ(t.reception->Children.Get(3)->Children.Count(), 1);
    EXPECT_EQ(t.root.ModCount, 5);
    // Asking only changes nothing.
    EXPECT_TRUE(b->DropFolder(t.a, CRuleFolder::DropAfter, false, false, nullptr));
    EXPECT_EQ(t.root.ModCount, 5);
}

TEST(RuleFolderFile, DropAcrossParents) {
    RuleFolderFileTree t;
    CRuleFolder* refresh = nullptr;
    // A folder cannot move below itself; a copy may go there when the tables agree.
    EXPECT_FALSE(t.a1->DropFolder(t.a, CRuleFolder::DropInto, false, true, nullptr));
    EXPECT_FALSE(t.a1->DropFolder(t.a, CRuleFolder::DropAfter, false, false, nullptr));
    EXPECT_TRUE(t.a1->DropFolder(t.a, CRuleFolder::DropInto, true, true, &refresh));
    EXPECT_EQ(t.Names(t.a1), std::vector<std::string>{"A"});
    EXPECT_EQ(refresh, t.reception);
    // Tables must fit; a shortcut takes nothing; table folders are never copied.
    EXPECT_FALSE(t.k->DropFolder(t.a, CRuleFolder::DropAfter, false, false, nullptr));
    EXPECT_FALSE(t.k->DropFolder(t.a, CRuleFolder::DropAfter, true, true, nullptr));
    EXPECT_FALSE(t.shortcut->DropFolder(t.a1, CRuleFolder::DropInto, false, true, nullptr));
    EXPECT_FALSE(t.k->DropFolder(t.shortcut, CRuleFolder::DropInto, false, true, nullptr));
    EXPECT_FALSE(t.inspection->DropFolder(t.reception, CRuleFolder::DropAfter, true, true, nullptr));
    EXPECT_FALSE(t.reception->DropFolder(&t.root, CRuleFolder::DropAfter, false, true, nullptr));
    EXPECT_FALSE(t.a->DropFolder(t.a, CRuleFolder::DropAfter, false, true, nullptr));
    EXPECT_EQ(t.root.ModCount, 1);

    // A table folder moves only where there is no table: before the other table folder.
    EXPECT_FALSE(t.k->DropFolder(t.inspection, CRuleFolder::DropAfter, false, true, nullptr));
    EXPECT_TRUE(t.reception->DropFolder(t.inspection, CRuleFolder::DropBefore, false, true, &refresh));
    EXPECT_EQ(t.Names(&t.root), (std::vector<std::string>{"検査", "受付"}));

    // A move takes a free name in its new place and the new parent; a shortcut cannot go under a table.
    CRuleFolder* moved = t.reception->CreateChild();
    moved->Name = "M";
    CRuleFolder* sibling = t.a->CreateChild();
    sibling->Name = "M";
    EXPECT_FALSE(sibling->DropFolder(t.shortcut, CRuleFolder::DropBefore, false, true, nullptr));
    EXPECT_TRUE(sibling->DropFolder(moved, CRuleFolder::DropBefore, false, true, &refresh));
    EXPECT_EQ(t.Names(t.a), (std::vector<std::string>{"A1", "M#1", "M"}));
    EXPECT_EQ(moved->Parent, t.a);
    EXPECT_EQ(t.Names(t.reception), (std::vector<std::string>{"A", "S"}));
    EXPECT_EQ(refresh, t.reception);
    EXPECT_EQ(t.root.ModCount, 5);
}

TEST(RuleFolderFile, DropNeedsRights) {
    RuleFolderFileTree t;
    int denied = 0;
    FolderHooks().CheckAccess = [&](CRuleFolder* folder, int mode) {
        return !(denied == mode && (mode == CRuleFolder::RightDeleteFolder ? folder == t.a : folder == t.a1));
    };
    CRuleFolder* b = t.a->CreateChild();
    for (int mode : {CRuleFolder::RightDeleteFolder, CRuleFolder::RightAddFolder}) {
        denied = mode;
        const size_t shown = boxes.size();
        // While dragging the drop is taken, saying nothing, so that letting go says which right is missing.
        EXPECT_TRUE(t.a1->DropFolder(t.a, CRuleFolder::DropInto, true, false, nullptr));
        EXPECT_EQ(boxes.size(), shown);
        EXPECT_FALSE(t.a1->DropFolder(t.a, CRuleFolder::DropInto, true, true, nullptr));
    }
    EXPECT_EQ(boxes, (std::vector<std::string>{"アクセス権なし:削除するアクセス権がありません。",
                                               "アクセス権なし:追加するアクセス権がありません。"}));
    denied = 0;
    EXPECT_TRUE(b->DropFolder(t.a1, CRuleFolder::DropAfter, false, true, nullptr));
}

}  // namespace
