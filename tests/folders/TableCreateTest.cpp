// Tables made by the root: from an editor's definition (the file, its columns and column infos, the
// questions, the log row, the change count), written to a definition file and read back as a second
// table, and the refusals that create nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TableEditor.h"
#include "folders/defs/TopRuleFolder.h"
#include "query/handle/DbHandle.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "tests/recfile/OxTestUtil.h"

namespace {

// The message box hook is a free function, so the boxes it saw and the answer it gives live in
// globals. SetUp resets both, so no test starts with the boxes or the answer of an earlier one.
std::vector<std::string> g_tableCreateBoxes;
int g_tableCreateAnswer = IDYES;
// Gives the same answer to whatever is asked and ignores the buttons. A test that needs another
// answer sets g_tableCreateAnswer before the call that will ask.
int TableCreateBox(const AnsiString& text, const AnsiString& caption, int) {
    g_tableCreateBoxes.push_back(caption.str() + ": " + text.str());
    return g_tableCreateAnswer;
}

struct Column {
    const char* name;
    const char* type;
    const char* info;
};

// The editor as a user fills it: the definition's names and files, the columns; names and files can be
// changed before OK like a user types them.
class FakeEditor : public CTableEditor {
public:
    std::string table, file, folder;
    std::vector<Column> columns;
    bool ok = true;
    CRuleFolderTbl* shown = nullptr;
    // Runs after the folder, table and file names are set, so it may override them too. An empty
    // function is skipped.
    std::function<void(CRuleFolderTbl*)> edit;  // further settings written by GetItems4

    void SetItems(CRuleFolderTbl* t, CCapInfoList*) override { shown = t; }
    void SetCreateMode(bool) override {}
    void SetTableNames(TStringList*) override {}
    void SetCaption(const AnsiString&) override {}
    bool Execute() override { return ok; }
    // Fills the four lists in parallel, one entry per column at the same index, and returns the
    // number of columns.
    int GetItems4(CRuleFolderTbl* t, TStringList* names, TStringList* types, TStringList* infos,
                  TStringList* pairs) override {
        t->Name = folder.c_str();
        t->TableName = table.c_str();
        t->FileName = file.c_str();
        if (edit) edit(t);
        for (const Column& c : columns) {
            // The object slot carries the type number itself, widened to pointer size first. It is
            // not an address and must not be followed or freed.
            names->AddObject(c.name, reinterpret_cast<void*>(static_cast<intptr_t>(CCapInfo::TypeNumber(c.type))));
            types->Add(c.type);
            infos->Add(c.info);
            // The empty entry keeps this list as long as the other three.
            pairs->Add("");
        }
        return static_cast<int>(columns.size());
    }
};

class TableCreate : public ::testing::Test {
protected:
    void SetUp() override {
        SilentPrintErr = true;
        ClearPrintErrStr();
        SetMessageBoxHook(TableCreateBox);
        g_tableCreateBoxes.clear();
        g_tableCreateAnswer = IDYES;
        // The four fields are joined with "|", so a single string comparison checks the category,
        // table, operation and text of an entry.
        FolderHooks().OperationLog = [this](const AnsiString& category, const AnsiString& table,
                                            const AnsiString& operation, const AnsiString& text) {
            log.push_back(category.str() + "|" + table.str() + "|" + operation.str() + "|" + text.str());
        };
        // Each call hands out a fresh copy of next as it stands at that moment. A test therefore
        // changes next between calls to play the user's next input, and what happens to the copy
        // does not come back to next.
        TableEditHooks().NewEditor = [this]() -> CTableEditor* {
            auto* e = new FakeEditor(next);
            return e;
        };
        next.table = "仕入";
        next.folder = "仕入";
        next.file = dir.File("仕入.oxr");
        next.columns = {{"品番", "string", "1,,"}, {"入荷日", "string", "36,,"}};
    }
    // The hooks capture this, so they are replaced with default ones before the fixture is
    // destroyed; a later call would otherwise reach a dead object.
    void TearDown() override {
        SetMessageBoxHook(nullptr);
        FolderHooks() = TFolderHooks();
        TableEditHooks() = TTableEditHooks();
        SilentPrintErr = false;
    }
    // Looks the table up by its table name, not its folder name, and returns null if the tree has
    // none. The refusal tests use that null as proof that nothing was added.
    CRuleFolderTbl* Table(const char* name) {
        TStringList tables;
        root.GetTableNameList(&tables);
        const int at = tables.IndexOf(name);
        return at < 0 ? nullptr : static_cast<CRuleFolderTbl*>(tables.Objects(at));
    }
    // Reads the columns through the table's data handle, as "name=info" in stored order, so it
    // shows what the table really holds and not what the editor was given. The record id column is
    // left out because no test defines it.
    std::vector<std::string> Infos(CRuleFolderTbl* t) {
        TStringList names, types, infos, pairs;
        t->GetDbHandle()->GetCols4(t->TableName, &names, &types, &infos, &pairs);
        std::vector<std::string> out;
        for (int i = 0; i < names.Count(); ++i)
            if (names.Strings(i) != "__REC__ID__") out.push_back(names.Strings(i).str() + "=" + infos.Strings(i).str());
        return out;
    }

    // Declared before root so that it is destroyed after it: members go in reverse order, and the
    // tables in root have their files in this directory.
    oxtest::TempDir dir;
    CTopRuleFolder root;
    FakeEditor next;
    std::vector<std::string> log;
};

TEST_F(TableCreate, MakesTheFileItsColumnsAndLogs) {
    next.edit = [](CRuleFolderTbl* t) {
        t->FontColor = 0x0000ff;
        t->ActionFlags |= 0x00030000;
        t->RelPairs.Add("品番");
        t->RelPairs.Add("品目.品番");
        t->RelSubsts.Add("1不明");
    };
    // The count is compared with this starting value, so the test does not depend on what a new
    // root begins with. A whole creation must add exactly one.
    const int mods = root.GetModCount();
    ASSERT_TRUE(root.TableCreate());
    CRuleFolderTbl* t = Table("仕入");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(FileExists(dir.File("仕入.oxr").c_str()));
    EXPECT_EQ(Infos(t), (std::vector<std::string>{"品番=1,,", "入荷日=36,,"}));
    EXPECT_EQ(root.GetModCount(), mods + 1);
    EXPECT_EQ(log, (std::vector<std::string>{"ログ|仕入|表作成|表 仕入 を作成。"}));
    ASSERT_EQ(g_tableCreateBoxes.size(), 1u);
    EXPECT_NE(g_tableCreateBoxes[0].find("作成の確認: ファイル"), std::string::npos);
    // What the editor showed is what the table keeps.
    EXPECT_EQ(t->FontColor, 0x0000ff);
    // The mask keeps bits 16 to 19 only, so flags set elsewhere in the word do not disturb the
    // comparison.
    EXPECT_EQ(t->ActionFlags & 0x000f0000, 0x00030000u);
    EXPECT_EQ(t->RelSubsts.Strings(0), "1不明");
    EXPECT_EQ(t->RelPairs.Count(), 2);
}

TEST_F(TableCreate, RefusalsCreateNothing) {
    // No to the creation question: nothing, no message.
    g_tableCreateAnswer = IDNO;
    EXPECT_FALSE(root.TableCreate());
    EXPECT_EQ(Table("仕入"), nullptr);
    EXPECT_FALSE(FileExists(dir.File("仕入.oxr").c_str()));
    // The user's own No is not an error, so nothing may be reported.
    EXPECT_TRUE(PrintErrStr().IsEmpty());
    // A cancelled editor.
    g_tableCreateAnswer = IDYES;
    next.ok = false;
    EXPECT_FALSE(root.TableCreate());
    next.ok = true;
    // A taken name.
    ASSERT_TRUE(root.TableCreate());
    // With a new file name only the table name collides, so the refusal must come from the name.
    // The absent other.oxr then shows that the name is checked before a file is made.
    next.file = dir.File("other.oxr");
    EXPECT_FALSE(root.TableCreate());
    EXPECT_NE(PrintErrStr().str().find("表 仕入 は既に存在します。"), std::string::npos);
    EXPECT_FALSE(FileExists(dir.File("other.oxr").c_str()));
}

TEST_F(TableCreate, ExistingFileKeptOrReplaced) {
    ASSERT_TRUE(root.TableCreate());
    CRuleFolderTbl* first = Table("仕入");
    // The folder is taken out of the root before it is deleted, so the root keeps no pointer to
    // it. The name is then free again, while the file still holds its two columns.
    root.Children.Remove(first);
    delete first;  // the folder goes, the file stays
    next.columns.push_back({"数量", "int", "0,,"});
    g_tableCreateAnswer = IDNO;  // keep the file: the missing column is added
    ASSERT_TRUE(root.TableCreate());
    // The columns already in the file keep their places and the new one follows them.
    EXPECT_EQ(Infos(Table("仕入")), (std::vector<std::string>{"品番=1,,", "入荷日=36,,", "数量=0,,"}));
}

TEST_F(TableCreate, DefinitionFileRoundTrip) {
    ASSERT_TRUE(root.TableCreate());
    CRuleFolderTbl* t = Table("仕入");
    auto* child = new CRuleFolder(t);
    child->Name = "子";
    // The condition names its own table, so that reading the definition back under another name
    // shows whether the reference is rewritten.
    child->Cond = "仕入.品番 = \"A\"";
    child->SearchCmd = "$(x)";
    child->ActionFlags |= 0x4100;
    t->AddChild(child);
    auto* cap = new CCapInfo();
    // This column belongs to another table, which the copy must not take over.
    cap->DbName = "他表.値";
    cap->Name = "値";
    t->CapInfoList->Add(cap);

    const std::string out = dir.File("仕入");
    // Plays the save dialog: it puts the chosen path into file and returns true for OK.
    TableEditHooks().WriteDialog = [&](CTopRuleFolder*, AnsiString& file, int& index) {
        file = (out + ".tld").c_str();
        index = 0;
        return true;
    };
    root.TableWrite();
    // The table is serialised a second time and compared byte for byte with the file, so
    // WriteStream has to give the same output for an unchanged table.
    TMemoryStream expected;
    ASSERT_TRUE(t->WriteStream(&expected));
    std::string written;
    ASSERT_TRUE(ReadWholeFile((out + ".tld").c_str(), written));
    EXPECT_EQ(written, expected.Bytes());
    EXPECT_EQ(log.back(), "ログ|仕入|表定義の書き出し|表 仕入 をファイル " + out + ".tld に書き出し。");

    // Read back as 仕入2: the same children, the foreign column dropped, the script cleared untrusted.
    next.table = "仕入2";
    // The editor's names win over those in the definition file, which lets the copy stand beside
    // the original in the same root.
    next.folder = "仕入2";
    next.file = dir.File("仕入2.oxr");
    ASSERT_TRUE(root.TableRead((out + ".tld").c_str()));
    CRuleFolderTbl* copy = Table("仕入2");
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Children.Count(), 1);
    EXPECT_EQ(copy->Children.Get(0)->Name, "子");
    // The table name inside the condition follows the new name: 仕入.品番 has become 仕入2.品番.
    EXPECT_EQ(copy->Children.Get(0)->Cond, "仕入2.品番 = \"A\"");
    EXPECT_TRUE(copy->Children.Get(0)->SearchCmd.IsEmpty());
    // Both bits of 0x4100 set on the child above must be gone, not just one of them.
    EXPECT_EQ(copy->Children.Get(0)->ActionFlags & 0x4100, 0u);
    EXPECT_LT(copy->CapInfoList->GetByDbName("他表.値"), 0);
    EXPECT_TRUE(FileExists(dir.File("仕入2.oxr").c_str()));
    EXPECT_EQ(log.back(), "ログ|仕入2|表作成|表定義を読み込み、表 仕入2 を作成。");
}

TEST_F(TableCreate, DamagedDefinitionFilesCreateNothing) {
    ASSERT_TRUE(root.TableCreate());
    TMemoryStream good;
    ASSERT_TRUE(Table("仕入")->WriteStream(&good));
    const std::string whole = good.Bytes();
    // Four kinds of damage: a definition cut in half, plain text, a complete definition with extra
    // bytes after it, and an empty file. The third shows that a readable beginning is not enough;
    // the data must also end where the definition does.
    for (const std::string& bytes : {whole.substr(0, whole.size() / 2), std::string("not a definition"),
                                     whole + "tail", std::string()}) {
        const std::string file = dir.File("bad.tld");
        ASSERT_TRUE(WriteWholeFile(file.c_str(), bytes));
        // Cleared in each round, so the message found below comes from this file and not from the
        // one before.
        ClearPrintErrStr();
        // A free name, so the refusal cannot be due to 仕入 being taken.
        next.table = "別";
        EXPECT_FALSE(root.TableRead(file.c_str()));
        EXPECT_NE(PrintErrStr().str().find("の読み込みに失敗しました。"), std::string::npos);
        EXPECT_EQ(Table("別"), nullptr);
    }
}

}  // namespace

namespace {

TEST_F(TableCreate, EditAppliesNamesAndColumns) {
    ASSERT_TRUE(root.TableCreate());
    CRuleFolderTbl* t = Table("仕入");
    auto* child = new CRuleFolder(t);
    child->Cond = "仕入.品番 = \"A\"";
    t->AddChild(child);
    // Taken after the child is added, so only the edit itself is counted.
    const int mods = root.GetModCount();
    next.table = "仕入れ";
    next.columns.push_back({"数量", "int", "0,,"});
    g_tableCreateBoxes.clear();
    // Edit returns 1 when the changes were applied and 0 when the folder was left alone, as the
    // two calls further down show.
    EXPECT_EQ(t->Edit(), 1);
    EXPECT_EQ(t->TableName, "仕入れ");
    EXPECT_EQ(child->Cond, "仕入れ.品番 = \"A\"");
    EXPECT_EQ(Infos(t), (std::vector<std::string>{"品番=1,,", "入荷日=36,,", "数量=0,,"}));
    EXPECT_EQ(root.GetModCount(), mods + 1);
    // The file already exists and stays the table's file, so adding a column to it asks nothing.
    // The list was cleared above because the creation had asked its own question.
    EXPECT_TRUE(g_tableCreateBoxes.empty());

    // A missing file that the user does not create: the folder stays as it was.
    next.file = dir.File("nowhere.oxr");
    g_tableCreateAnswer = IDNO;
    EXPECT_EQ(t->Edit(), 0);
    EXPECT_EQ(t->FileName, dir.File("仕入.oxr"));
    next.ok = false;
    EXPECT_EQ(t->Edit(), 0);
}

}  // namespace
