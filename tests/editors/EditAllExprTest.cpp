// The bulk formula editor over a small table folder tree: what is collected (rights, headings, an inherited
// extension column once, buttons of one line left out), writing back every kind, update all with folders
// that may not be changed, discard, the close question, replace all across entries, and a button line that
// is no longer a button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AllExprTree.h"
#include "editors/formula/EditAllExprDlg.h"
#include "editors/formula/EditorBoxes.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolderTbl.h"
#include "recfile/values/CardLayoutLine.h"
#include "rtl/StringList.h"
#include "vcl/FindDialog.h"
#include "vcl/QtText.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/RichEdit.h"

#include <QListWidget>

namespace {

// Sets up a fresh tree for each test, with access rights and message boxes answered by hooks
// instead of by a real user or window. The folder pointers are borrowed from the tree and live as
// long as it does.
class EditAllExpr : public ::testing::Test {
protected:
    void SetUp() override {
        table = tree.Table;
        child = tree.Child;
        hidden = tree.Hidden;
        locked = tree.Locked;
        // hidden refuses every mode and so does not appear in the list. locked refuses only mode
        // 0x40, so its entries are listed but may not be written.
        FolderHooks().CheckAccess = [this](CRuleFolder* folder, int mode) {
            if (folder == hidden) return false;
            return !(folder == locked && mode == 0x40);
        };
        // Only the caption is recorded, and answer is returned as the button pressed; a test sets
        // answer before the step that asks.
        EditorMessageHook = [this](QWidget*, const UnicodeString&, const AnsiString& caption, TEditorBoxKind) {
            boxes.push_back(caption.str());
            return answer;
        };
    }
    void TearDown() override {
        // Both hooks are global and capture this fixture, so they must not stay behind once it is
        // destroyed.
        FolderHooks().CheckAccess = nullptr;
        EditorMessageHook = nullptr;
    }
    // Gives one line per entry with a blank for each level, so a single comparison checks order,
    // text and nesting.
    std::vector<std::string> Listed(TEditAllExprDlg& dlg) {
        std::vector<std::string> out;
        for (int i = 0; i < dlg.EntryCount(); ++i)
            out.push_back(std::string(dlg.Entry(i)->Level, ' ') + dlg.Entry(i)->ListText().str());
        return out;
    }
    // The first entry with this text wins. 東京 and 大阪 both have a <集>, so the second one cannot be
    // reached this way and is picked by row.
    int Find(TEditAllExprDlg& dlg, const char* text) {
        for (int i = 0; i < dlg.EntryCount(); ++i)
            if (dlg.Entry(i)->ListText() == text) return i;
        return -1;
    }
    // The row has to be selected before the text is set, because the editor's text belongs to the
    // entry being shown.
    void Edit(TEditAllExprDlg& dlg, const char* item, const char* text) {
        dlg.FormulaList->setCurrentRow(Find(dlg, item));
        dlg.FormulaRich->setPlainText(ToQString(AnsiString(text)));
    }

    TAllExprTree tree;
    CRuleFolderTbl* table = nullptr;
    CRuleFolder* child = nullptr;
    CRuleFolder* hidden = nullptr;
    CRuleFolder* locked = nullptr;
    std::vector<std::string> boxes;
    int answer = mrYes;
};

}  // namespace

TEST_F(EditAllExpr, CollectsByRightsWithHeadingsAndInheritedColumnsOnce) {
    TEditAllExprDlg dlg;
    ASSERT_TRUE(dlg.SetItems(child));  // climbs to the table folder
    EXPECT_EQ(dlg.TableFolder, table);
    dlg.FormShow();
    EXPECT_EQ(dlg.Caption(), AnsiString("式まとめて編集 - 受注"));
    // 税込 appears once, under the table that defines it, and not again under the child folders that
    // inherit it. The hidden folder leaves no heading either.
    EXPECT_EQ(Listed(dlg), (std::vector<std::string>{"受注", "<処>前処理", "<拡>税込", "<取>CSV取込時処理", " 東京",
                                                      " <集>", " <ボ>実行", " 大阪", " <処>", " <集>"}));
    // The entry holds only the button's formula lines. Its label 実行 is the first line of the
    // stored text and is shown in the list instead.
    EXPECT_EQ(dlg.Entry(6)->Text, "X=1\r\nY=2\r\n");
    EXPECT_EQ(dlg.Entry(6)->FullName(), "受注/東京<ボタン>実行");
    EXPECT_EQ(dlg.Entry(3)->Text, "取込=1");
    // Entry 8 is the <処> of 大阪, the folder without the right to change.
    EXPECT_TRUE(dlg.Entry(8)->ReadOnly);
    EXPECT_FALSE(dlg.ActFormula->Enabled());  // a heading is shown first

    CRuleFolderTbl empty(nullptr);
    empty.Name = "空";
    TEditAllExprDlg none;
    // A table without formulas is still accepted and lists its heading alone; with no formula to
    // work on, the actions stay off.
    ASSERT_TRUE(none.SetItems(&empty));
    none.FormShow();
    EXPECT_EQ(Listed(none), std::vector<std::string>{"空"});
    EXPECT_FALSE(none.ActFormula->Enabled());
    EXPECT_FALSE(none.ActFunc->Enabled());
    EXPECT_FALSE(none.ActCond->Enabled());
}

TEST_F(EditAllExpr, UpdateAllWritesEveryKindAndCountsFoldersWithoutTheRight) {
    TEditAllExprDlg dlg;
    dlg.SetItems(table);
    dlg.FormShow();
    // The counter is read first, so that a rise can be shown after the update.
    const int before = tree.ModCount();
    Edit(dlg, "<処>前処理", "A=2");
    Edit(dlg, "<拡>税込", "金額*1.08");
    Edit(dlg, "<取>CSV取込時処理", "取込=2");
    Edit(dlg, "<ボ>実行", "X=5\nY=6");
    Edit(dlg, "<集>", "S=2");  // the first <集> is 東京's
    // Two entries of the folder that may not be changed.
    dlg.FormulaList->setCurrentRow(8);
    dlg.FormulaRich->setPlainText("L=2");
    dlg.FormulaList->setCurrentRow(9);
    dlg.FormulaRich->setPlainText("M=2");
    dlg.ActAllUpdateExecute();
    // One box for two refused entries: the refusal is reported per folder, and it does not stop
    // the other entries from being written.
    EXPECT_EQ(boxes, std::vector<std::string>{"アクセス権なし"});
    EXPECT_EQ(table->SearchCmd, "A=2");
    EXPECT_EQ(tree.TableExtensionFormula(), "金額*1.08");
    EXPECT_EQ(CListInfo::CsvCommand(table->CsvParam), "取込=2");
    EXPECT_EQ(child->SumCmd, "S=2");
    TCardLayoutLine read;
    ASSERT_TRUE(ReadCardLayoutLine(child->CardInfoList->Strings(1), read));
    // The label is put back in front of the formula, and the editor's plain line feeds are stored
    // as CR LF, with one after the last line as well.
    EXPECT_EQ(read.Text, "実行\r\nX=5\r\nY=6\r\n");
    EXPECT_EQ(locked->SearchCmd, "L=1");
    // Refused entries keep their new text and count as changed, so the user's work is not lost,
    // while a written entry such as number 1 is no longer marked.
    EXPECT_TRUE(dlg.Entry(8)->Changed());  // still bold
    EXPECT_TRUE(dlg.Entry(9)->Changed());
    EXPECT_FALSE(dlg.Entry(1)->Changed());
    EXPECT_GT(tree.ModCount(), before);
}

TEST_F(EditAllExpr, DiscardRestoresAndClosingAsks) {
    TEditAllExprDlg dlg;
    dlg.SetItems(table);
    dlg.FormShow();
    Edit(dlg, "<処>前処理", "A=2");
    dlg.FormulaRich->setPlainText("A=3");
    dlg.FormulaRich->setPlainText("A=4");
    // Discarding goes back to the stored text in one step, however many changes were made; undoing
    // just the last one would give A=3.
    dlg.ActDiscardExecute();
    EXPECT_EQ(dlg.FormulaRich->Text(), "A=1");
    EXPECT_FALSE(dlg.Entry(1)->Changed());
    // With no changed entry left, the dialog may close without asking.
    EXPECT_TRUE(dlg.CanClose());
    EXPECT_TRUE(boxes.empty());

    dlg.FormulaRich->setPlainText("A=5");
    // No to the discard question means stay: closing is refused, the change is kept and the folder
    // is untouched.
    answer = mrNo;
    EXPECT_FALSE(dlg.CanClose());
    EXPECT_EQ(boxes, std::vector<std::string>{"破棄の確認"});
    EXPECT_TRUE(dlg.Entry(1)->Changed());
    EXPECT_EQ(table->SearchCmd, "A=1");
}

TEST_F(EditAllExpr, ReplaceAllMarksTheEntriesItChanged) {
    TEditAllExprDlg dlg;
    dlg.SetItems(table);
    dlg.FormShow();
    dlg.ReplaceDialog1->SetFindText(u"=1");
    dlg.ReplaceDialog1->SetReplaceText(u"=7");
    dlg.ReplaceDialog1->show();
    dlg.ReplaceAll();
    dlg.ReplaceDialog1->hide();
    dlg.FormulaListClick();  // the entry shown at the end is taken now
    std::vector<std::string> changed;
    for (int i = 0; i < dlg.EntryCount(); ++i)
        if (dlg.Entry(i)->Changed()) changed.push_back(dlg.Entry(i)->Text.str());
    // The texts come in list order. 税込 has no "=1" and is not marked, and Y=2 stays beside the
    // replaced X. The entries of 大阪 change in the editor too; the right to write is a matter for
    // the update.
    EXPECT_EQ(changed, (std::vector<std::string>{"A=7", "取込=7", "S=7", "X=7\r\nY=2\r\n", "L=7", "M=7"}));
    EXPECT_EQ(table->SearchCmd, "A=1");  // nothing written yet
}

TEST_F(EditAllExpr, AButtonLineThatIsNoLongerAButtonStaysChanged) {
    TEditAllExprDlg dlg;
    dlg.SetItems(table);
    dlg.FormShow();
    Edit(dlg, "<ボ>実行", "X=9");
    // The stored line is swapped for a label while the editor still holds the button's formula, as
    // if the card had been changed elsewhere.
    child->CardInfoList->Put(1, "Label|1|1|1|1|f|見出し");
    dlg.ActUpdateExecute();
    // The update reads the line again before writing. As it is no longer a button, the user is
    // told, the label line is left whole and the typed formula stays in the entry.
    EXPECT_EQ(boxes, std::vector<std::string>{"更新の失敗"});
    EXPECT_TRUE(dlg.Entry(Find(dlg, "<ボ>実行"))->Changed());
    EXPECT_EQ(child->CardInfoList->Strings(1), "Label|1|1|1|1|f|見出し");
}
