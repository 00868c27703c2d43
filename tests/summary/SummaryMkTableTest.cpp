// 表作成 of a summary save: the table "<表>の集計" defined in the table editor from the summary's columns and
// created under the root with a summary definition that sums the saved counts; a cancelled editor leaves
// nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TableEditor.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "tests/recfile/OxTestUtil.h"

namespace {

// Drives CSummaryMod::MkTable from a summary definition to a stored table, with the message box
// and the table editor replaced through hooks. The fixture puts a source table under a root and
// gives the summary three captions. MkTable then gets an editor from the NewEditor hook, and the
// fake editor hands back the columns it was shown. The tests look for the result in the root's
// table list, in the stored columns and in the recorded boxes. The hooks are process-wide, so each
// test sets the editor it needs and TearDown takes the hooks out.
std::vector<std::string> g_summaryMkTableBoxes;
// The answer is IDYES for whatever is asked, so a question never stops the run; a box is kept as
// "caption: text", the form the test matches.
int SummaryMkTableBox(const AnsiString& text, const AnsiString& caption, int) {
    g_summaryMkTableBoxes.push_back(caption.str() + ": " + text.str());
    return IDYES;
}

// The table editor as a user accepts it: the definition and the columns it was given, the data file put in
// the scratch folder.
class AcceptingEditor : public CTableEditor {
public:
    // The caption goes out through a pointer because the editor is created inside the hook and the
    // test never holds it; the target string must outlive the editor.
    AcceptingEditor(std::string dir, bool ok, std::string* caption) : dir_(std::move(dir)), ok_(ok), caption_(caption) {}
    // Keeps both pointers without copying. GetItems4 reads through them, so SetItems has to come
    // first and the objects must still exist then.
    void SetItems(CRuleFolderTbl* t, CCapInfoList* columns) override {
        shown_ = t;
        columns_ = columns;
    }
    void SetCreateMode(bool) override {}
    void SetTableNames(TStringList*) override {}
    void SetCaption(const AnsiString& caption) override { *caption_ = caption.str(); }
    bool Execute() override { return ok_; }
    // Fills four parallel lists, one entry per shown column, so index i means the same column in
    // each; the return value is that column count.
    int GetItems4(CRuleFolderTbl* t, TStringList* names, TStringList* types, TStringList* infos,
                  TStringList* pairs) override {
        static const char* const kTypes[] = {"string", "int", "real", "keyword"};
        t->Name = shown_->Name;
        t->TableName = shown_->TableName;
        // The directory goes in front of the proposed name, so the new data file lands in the
        // scratch folder and is not created relative to the working directory.
        t->FileName = (dir_ + std::string(shown_->FileName.c_str())).c_str();
        for (int i = 0; i < columns_->Count(); ++i) {
            const CCapInfo* c = columns_->Get(i);
            // The object slot carries the SrcType number itself, not an address, and must not be
            // dereferenced.
            names->AddObject(CCapInfo::ColumnName(c->DbName),
                             reinterpret_cast<void*>(static_cast<intptr_t>(c->SrcType)));
            // The mask keeps the index within the four names: 2 gives "real", and 5 would give
            // "int" (5 & 3 = 1).
            types->Add(kTypes[c->SrcType & 3]);
            infos->Add((std::to_string(c->ColDefFlags) + ",,").c_str());
            pairs->Add("");
        }
        return columns_->Count();
    }

private:
    std::string dir_;
    bool ok_;
    std::string* caption_;
    CRuleFolderTbl* shown_ = nullptr;
    CCapInfoList* columns_ = nullptr;
};

// Type is real for each caption, the text column 担当 included, so the string and int columns the
// test expects cannot follow from Type alone.
CCapInfo* Column(const char* heading, const char* db, bool viewpoint, int kind = 0) {
    auto* c = new CCapInfo;
    c->Name = heading;
    c->DbName = db;
    c->Viewpoint = viewpoint;
    c->SumType = kind;
    c->Type = CCapInfo::TypeReal;
    return c;
}

// Members are destroyed in reverse order: sum goes before caps and root, which it points to, and
// the scratch folder goes last, after root.
class SummaryMkTable : public ::testing::Test {
protected:
    void SetUp() override {
        SilentPrintErr = true;
        SetMessageBoxHook(SummaryMkTableBox);
        g_summaryMkTableBoxes.clear();
        source = new CRuleFolderTbl(&root);
        source->Name = "受注";
        source->TableName = "受注";
        source->FileName = "受注.oxr";
        source->DbHandle.reset();
        root.AddChild(source);
        CRuleFolder* folder = source->CreateChild();
        // The aggregate 金額 stands before the viewpoint 担当 on purpose: this order makes MkTable
        // move it and say so in a box.
        caps.Add(Column("金額", "受注.金額", false, 4));
        caps.Add(Column("担当", "受注.担当", true));
        caps.Add(Column("件数", "受注.受注番号", false, 0));
        sum.RuleFolder = folder;
        sum.Caps = &caps;
        sum.SaveTop = &root;
    }
    // The editor hook captures this fixture, so leaving it set would let a later test call into a
    // destroyed object.
    void TearDown() override {
        sum.Caps = nullptr;
        sum.RuleFolder = nullptr;
        SetMessageBoxHook(nullptr);
        TableEditHooks() = TTableEditHooks();
        SilentPrintErr = false;
    }
    void Editor(bool ok) {
        TableEditHooks().NewEditor = [this, ok]() -> CTableEditor* {
            return new AcceptingEditor(dir.File(""), ok, &caption);
        };
    }
    // Finds a table by name through the root's list, whose objects are the table folders; null
    // means the root does not list it.
    CRuleFolderTbl* Table(const char* name) {
        TStringList tables;
        root.GetTableNameList(&tables);
        const int at = tables.IndexOf(name);
        return at < 0 ? nullptr : static_cast<CRuleFolderTbl*>(tables.Objects(at));
    }

    oxtest::TempDir dir;
    CTopRuleFolder root;
    CRuleFolderTbl* source = nullptr;
    CCapInfoList caps;
    CSummaryMod sum;
    std::string caption;
};

TEST_F(SummaryMkTable, TheOrdersSummaryGetsItsTable) {
    Editor(true);
    CRuleFolder* made = sum.MkTable(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, Table("受注の集計"));
    EXPECT_EQ(caption, "集計保存表の作成");
    EXPECT_EQ(static_cast<CRuleFolderTbl*>(made)->FileName.str(), dir.File("受注の集計.oxr"));
    TStringList names, types, infos, pairs;
    made->GetDbHandle()->GetCols4("受注の集計", &names, &types, &infos, &pairs);
    std::vector<std::string> columns;
    // The record id is a column of the stored table but not of the summary, so it is left out of
    // the comparison.
    for (int i = 0; i < names.Count(); ++i)
        if (names[i] != "__REC__ID__") columns.push_back(names[i].str() + ":" + types[i].str());
    // 担当 now leads, the two aggregates keep their order, and 登録日時 is added although no caption
    // asks for it.
    EXPECT_EQ(columns, (std::vector<std::string>{"担当:string", "金額:real", "件数:int", "登録日時:string"}));
    ASSERT_TRUE(made->SumCapInfoList);
    const CCapInfoList& sums = *made->SumCapInfoList;
    ASSERT_EQ(sums.Count(), 3);
    // 件数 has kind 0 in caps but 4 here. Saved counts of 2 and 3 have to give 5; counting again
    // would give 2, the number of saved rows.
    EXPECT_EQ(sums.Get(2)->DbName, "受注の集計.件数");
    EXPECT_EQ(sums.Get(2)->SumType, 4);  // summing the saved counts totals them
    // The viewpoint is at index 1 as in caps: the move changes the order of the table's columns,
    // not that of this definition.
    EXPECT_TRUE(sums.Get(1)->Viewpoint);
    // The move of 金額 behind the viewpoint was said.
    bool moved = false;
    // rfind with position 0 is a starts-with test; the text after this sentence is left unchecked.
    for (const std::string& b : g_summaryMkTableBoxes) moved |= b.rfind("集計保存表の作成: 次の集計カラムを視点の後ろに移動します。", 0) == 0;
    EXPECT_TRUE(moved);
}

TEST_F(SummaryMkTable, ACancelledEditorLeavesNothing) {
    Editor(false);
    // Taken before the call, so that an equal count afterwards shows the cancelled run did not
    // register a change on the root.
    const int mods = root.GetModCount();
    EXPECT_EQ(sum.MkTable(nullptr), nullptr);
    EXPECT_EQ(Table("受注の集計"), nullptr);
    EXPECT_EQ(root.GetModCount(), mods);
    EXPECT_EQ(root.Children.Count(), 1);
    TableEditHooks() = TTableEditHooks();  // no editor at all
    EXPECT_EQ(sum.MkTable(nullptr), nullptr);
    sum.SaveTop = nullptr;
    // The accepting editor is back, so the null result below can come only from the missing root.
    Editor(true);
    EXPECT_EQ(sum.MkTable(nullptr), nullptr);  // nothing without the root
}

}  // namespace
