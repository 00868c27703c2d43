// The display-format editor on the offscreen platform: the panel and decimals, renaming and deleting
// extension columns, applying (refusal, the inherited list, write-back order), the other tables, the
// duplicate names, Shift+Space, rights and text Shift_JIS cannot hold; a picture under Xvfb.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>

#include "BoxRecorder.h"
#include "CapEditTestData.h"
#include "CapFields.h"
#include "editors/columns/CapEditRules.h"
#include "editors/columns/FormCapEdit.h"
#include "editors/formula/EditorBoxes.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "query/handle/DbUserModel.h"
#include "users/QvUser.h"
#include "vcl/Menus.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/UpDown.h"

using CapEditRules::DbNameOf;

namespace {
// A table folder with its own display list and a child without one, so the child has to borrow the
// table's. The record id column is last, at index 3.
struct FormCapEditTree {
    FormCapEditTree() {
        table.TableName = "受注";
        table.CapInfoList = MakeDisplayList({"受注.A", "受注.B", "受注.C", "受注.__REC__ID__"});
        folder = table.CreateChild();
        folder->Name = "子";
    }
    CRuleFolderTbl table{nullptr};
    CRuleFolder* folder;
};

// The folder and the list must be set before FormShow, which fills the form from them. It is
// called directly, so most tests need no visible window; those that use keys, focus or a picture
// call show() as well.
void Open(TFormCapEdit& form, CRuleFolder* folder, CCapInfoList* list) {
    form.RuleFolder = folder;
    form.SetCapInfoList(list);
    form.FormShow();
}

// Moving the selection also stores the panel's values into the column being left, so tests select
// another entry to commit what they typed.
void Select(TFormCapEdit& form, int index) { form.CheckListBox1->SetItemIndex(index); }

// The texts as displayed, not the stored names: a column of the folder's own table appears without
// its table name, 受注.A as "A".
std::vector<AnsiString> Entries(const TFormCapEdit& form) {
    std::vector<AnsiString> texts;
    for (int i = 0; i < form.CheckListBox1->Count(); ++i) texts.push_back(form.CheckListBox1->Items(i));
    return texts;
}
}  // namespace

TEST(FormCapEdit, PanelShowsAndStoresTheSelectedColumn) {
    FormCapEditTree t;
    TFormCapEdit form;
    Open(form, &t.table, t.table.CapInfoList.get());
    EXPECT_EQ(Entries(form), (std::vector<AnsiString>{"A", "B", "C", "__REC__ID__"}));
    EXPECT_FALSE(form.CheckListBox1->Checked(3));
    EXPECT_EQ(form.Edit1->Text(), "受注.A");
    EXPECT_TRUE(form.Edit1->isReadOnly());
    EXPECT_TRUE(form.Memo5->isHidden());
    // One decimal gives the format "0.0" and sets flag 0x100000. Position -1, used for B below,
    // means no decimals setting: empty format and the flag clear.
    form.UpDown2a->SetPosition(1);
    // The choice goes into bits 12 to 15 of the flags, so index 2 is stored as 2 << 12 = 0x2000.
    form.ComboBox2a->SetItemIndex(2);
    form.Edit2->SetText("見出しA");
    Select(form, 1);
    EXPECT_EQ(form.Edit1->Text(), "受注.B");
    form.UpDown2a->SetPosition(-1);
    // B is still selected here, so applying has to take over the panel's current values as well as
    // those stored when the selection moved.
    form.Button3Click(false);
    const CapFields a = FieldsOf(t.table.CapInfoList.get(), 0);
    EXPECT_EQ(a.Format, "0.0");
    EXPECT_EQ(a.Flags & 0x100000u, 0x100000u);
    EXPECT_EQ(a.Flags & 0xf000u, 0x2000u);
    EXPECT_EQ(HeadingAt(t.table.CapInfoList.get(), 0), "見出しA");
    const CapFields b = FieldsOf(t.table.CapInfoList.get(), 1);
    EXPECT_TRUE(b.Format.IsEmpty());
    EXPECT_EQ(b.Flags & 0x100000u, 0u);
    EXPECT_EQ(form.ApplyCount, 1);
}

TEST(FormCapEdit, ExtensionColumnsAreRenamedAsTyped) {
    FormCapEditTree t;
    TFormCapEdit form;
    Open(form, &t.table, t.table.CapInfoList.get());
    // A new column goes in after the selected entry and becomes the selected one. Starting from
    // the last entry puts the two new ones at 4 and 5.
    Select(form, 3);
    form.FreeColBtnClick();
    form.FreeColBtnClick();
    EXPECT_EQ(Entries(form)[4], "__拡張項目__.名前なし1");
    ASSERT_EQ(form.CheckListBox1->ItemIndex(), 5);
    EXPECT_EQ(form.Edit2->Text(), "名前なし2");
    EXPECT_FALSE(form.Edit1->isReadOnly());
    EXPECT_FALSE(form.Memo5->isHidden());
    // The heading still equals the column's name at this point, so it follows the typing, and 粗利
    // ends up as both name and heading.
    form.Edit1->SetText("粗利");
    EXPECT_EQ(Entries(form)[5], "粗利");  // the entry follows the typing at once
    Select(form, 4);
    // The prefix is missing while the name is being typed and comes back once the entry is left.
    EXPECT_EQ(DbNameOf(form.EntryCap(5)), "__拡張項目__.粗利");
    EXPECT_EQ(Entries(form)[5], "__拡張項目__.粗利");
    // With the heading typed first only the stored name changes.
    form.Edit2->SetText("利益");
    form.Edit1->SetText("利益額");
    Select(form, 0);
    form.Button3Click(false);
    const std::vector<AnsiString> names = StoredNames(t.table.CapInfoList.get());
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names[4], "__拡張項目__.利益額");
    EXPECT_EQ(HeadingAt(t.table.CapInfoList.get(), 4), "利益");
    EXPECT_EQ(names[5], "__拡張項目__.粗利");
    EXPECT_EQ(HeadingAt(t.table.CapInfoList.get(), 5), "粗利");
}

TEST(FormCapEdit, DeletingAnExtensionColumnAsksFirst) {
    BoxRecorder boxes;
    FormCapEditTree t;
    TFormCapEdit form;
    Open(form, &t.table, t.table.CapInfoList.get());
    // 0x2E is the Delete key's virtual code. It is held in a variable because the handler takes
    // the key by reference.
    unsigned short key = 0x2E;
    form.CheckListBox1KeyDown(key, false);  // a table column: nothing
    EXPECT_TRUE(boxes.Boxes.empty());
    // Entry 0 is selected, so the new column lands at index 1. After the deletion below the
    // selection stays on index 1, which is B again.
    form.FreeColBtnClick();
    // Opening the menu sets whether its delete item is enabled for the selected entry, so the
    // handler runs before the item is checked.
    form.PopupMenu1Popup();
    EXPECT_TRUE(form.N1->Enabled());
    boxes.Answer = IDNO;
    form.N1Click();
    EXPECT_EQ(form.CheckListBox1->Count(), 5);
    EXPECT_EQ(boxes.Boxes.back(), "削除します。よろしいですか？");
    boxes.Answer = IDYES;
    form.N1Click();
    EXPECT_EQ(form.CheckListBox1->Count(), 4);
    EXPECT_EQ(form.CheckListBox1->ItemIndex(), 1);
}

TEST(FormCapEdit, ApplyRefusesAListWithNothingShown) {
    BoxRecorder boxes;
    FormCapEditTree t;
    TFormCapEdit form;
    Open(form, &t.table, t.table.CapInfoList.get());
    // The record id at index 3 is already unticked, so unticking these three leaves no column
    // shown.
    for (int i = 0; i < 3; ++i) form.CheckListBox1->SetChecked(i, false);
    form.Button3Click(true);
    EXPECT_EQ(boxes.Boxes.back(), "表示カラムが１つもありません。");
    EXPECT_EQ(boxes.Captions.back(), "適用不可");
    EXPECT_EQ(form.ApplyCount, 0);
    // The refusal comes before anything is written back, so the table's list still shows its first
    // column.
    EXPECT_TRUE(ShownAt(t.table.CapInfoList.get(), 0));
}

TEST(FormCapEdit, FirstApplyOnAnInheritingFolderMakesItsOwnList) {
    BoxRecorder boxes;
    FormCapEditTree t;
    t.table.CsvDir = "/data/in";
    t.table.CsvFilter = 2;
    // Counts the change notices: one for each of the two applies that go through and none for the
    // cancelled one.
    int notified = 0;
    t.folder->OnChangeCaps = [&](CRuleFolder*) { ++notified; };
    TFormCapEdit form;
    // The folder has no list of its own, so the form is given the table's list, as an inheriting
    // folder would show it.
    Open(form, t.folder, t.table.CapInfoList.get());
    boxes.Answer = 2;  // Cancel
    form.Button3Click(false);
    EXPECT_FALSE(t.folder->CapInfoList);
    EXPECT_EQ(boxes.Boxes.back(), "現在のフォルダに表示書式を設定しますか？");
    boxes.Answer = IDYES;
    form.CheckListBox1->SetChecked(1, false);
    form.Button3Click(false);
    ASSERT_TRUE(t.folder->CapInfoList);
    // The CSV directory and filter are copied from the table together with the list, so the folder
    // keeps the values it had been inheriting.
    EXPECT_EQ(t.folder->CsvDir, "/data/in");
    EXPECT_EQ(t.folder->CsvFilter, 2);
    EXPECT_FALSE(ShownAt(t.folder->CapInfoList.get(), 1));
    EXPECT_TRUE(ShownAt(t.table.CapInfoList.get(), 1));  // the ancestor's list is left alone
    // The form has to move on to the new list; otherwise the next apply would still be working on
    // the table's.
    EXPECT_EQ(form.EditedList(), t.folder->CapInfoList.get());
    // The folder now owns a list, so a second apply must go through without asking again.
    const size_t asked = boxes.Boxes.size();
    form.Button3Click(false);
    EXPECT_EQ(boxes.Boxes.size(), asked);
    EXPECT_EQ(form.ApplyCount, 2);
    EXPECT_EQ(notified, 2);
}

TEST(FormCapEdit, OtherTablesAddAndRemoveColumnsInListOrder) {
    CTopRuleFolder root;
    auto* orders = new CRuleFolderTbl(nullptr);
    orders->TableName = "受注";
    // X and Y of 出荷 are already listed here, which leaves Z as the one column that table can still
    // offer.
    orders->CapInfoList = MakeDisplayList({"受注.A", "受注.B", "受注.C", "受注.D", "受注.E", "受注.__REC__ID__",
                                           "出荷.X", "出荷.Y", "出荷.__REC__ID__"});
    root.AddChild(orders);
    auto* shipments = new CRuleFolderTbl(nullptr);
    shipments->TableName = "出荷";
    shipments->CapInfoList = MakeDisplayList({"出荷.X", "出荷.Y", "出荷.Z", "出荷.__REC__ID__"});
    root.AddChild(shipments);
    TFormCapEdit form;
    Open(form, orders, orders->CapInfoList.get());
    // The list of tables: all of them (no relations), then the two pseudo tables.
    form.CheckBox1->SetChecked(false);
    form.CheckBox1Click();
    // One real table and two pseudo tables: the folder's own table is not offered.
    ASSERT_EQ(form.ComboBox1->ItemCount(), 3);
    EXPECT_EQ(form.ComboBox1->Items(0), "出荷");
    EXPECT_EQ(form.ComboBox1->Items(2), "__集計表__");
    form.ComboBox1->SetItemIndex(0);
    form.ComboBox1Change();
    ASSERT_EQ(form.ListBox1->Count(), 1);  // Z: X and Y are listed already, record ids never offered
    EXPECT_EQ(form.ListBox1->Items(0), "出荷.Z");
    form.ListBox1->SetSelected(0, true);
    form.Button1Click();
    EXPECT_EQ(form.ListBox1->Count(), 0);
    // An added column goes to the end of the list and leaves the list of those on offer.
    EXPECT_EQ(Entries(form).back(), "出荷.Z");
    Select(form, 0);
    form.Button2Click();  // a column of the folder's own table stays
    EXPECT_EQ(form.CheckListBox1->Count(), 10);
    // X, Y and Z go; 出荷.__REC__ID__ stays in the list, hidden.
    for (int i : {6, 6, 7}) {
        // Indexes shift as entries go. X is at 6 and Y moves into its place; once Y is gone, the
        // record id of 出荷 is at 6 and Z at 7. Seven entries remain: five columns and two record
        // ids.
        Select(form, i);
        form.Button2Click();
    }
    EXPECT_EQ(form.CheckListBox1->Count(), 7);
    // Moves the entry at 4, E, to the top, as a drag with the mouse would.
    form.DragFrom = 4;
    form.CheckListBox1DragDrop(0);
    form.Button3Click(false);
    // The stored order follows the form's list. Six names are written for seven entries: the
    // record id of 出荷 is left out.
    EXPECT_EQ(StoredNames(orders->CapInfoList.get()),
              (std::vector<AnsiString>{"受注.E", "受注.A", "受注.B", "受注.C", "受注.D", "受注.__REC__ID__"}));
}

// A column taken from another table's folder comes without that folder's card place: its card stacks it
// below the columns already there instead of laying it over the one placed where the other card had it.
TEST(FormCapEdit, AColumnFromAnotherTableComesWithoutItsCardPlace) {
    CTopRuleFolder root;
    auto* orders = new CRuleFolderTbl(nullptr);
    orders->TableName = "受注";
    orders->CapInfoList = MakeDisplayList({"受注.A", "受注.B", "受注.__REC__ID__"});
    // B gets the same place that Z has on the other card, so a place carried over with Z would put
    // it exactly on top of B.
    orders->CapInfoList->Get(1)->CardLeft = 10;
    orders->CapInfoList->Get(1)->CardTop = 35;
    root.AddChild(orders);
    auto* shipments = new CRuleFolderTbl(nullptr);
    shipments->TableName = "出荷";
    shipments->CapInfoList = MakeDisplayList({"出荷.X", "出荷.Z", "出荷.__REC__ID__"});
    shipments->CapInfoList->Get(1)->CardLeft = 10;  // where 出荷's own card shows Z
    shipments->CapInfoList->Get(1)->CardTop = 35;
    root.AddChild(shipments);
    TFormCapEdit form;
    Open(form, orders, orders->CapInfoList.get());
    form.CheckBox1->SetChecked(false);
    form.CheckBox1Click();
    form.ComboBox1->SetItemIndex(0);
    form.ComboBox1Change();
    // X and Z are offered; the record id of 出荷 is not.
    ASSERT_EQ(form.ListBox1->Count(), 2);
    ASSERT_EQ(form.ListBox1->Items(1), "出荷.Z");
    form.ListBox1->SetSelected(1, true);
    form.Button1Click();
    form.Button3Click(false);
    const CCapInfoList* stored = orders->CapInfoList.get();
    ASSERT_EQ(StoredNames(stored).back(), AnsiString("出荷.Z"));
    const CCapInfo* z = stored->Get(stored->Count() - 1);
    // -1 stands for no place. The reset is made on the copy, so the last check finds the source
    // column's place unchanged.
    EXPECT_EQ(z->CardLeft, -1);
    EXPECT_EQ(z->CardTop, -1);
    EXPECT_EQ(stored->Get(1)->CardTop, 35);  // the folder's own columns keep theirs
    EXPECT_EQ(shipments->CapInfoList->Get(1)->CardTop, 35);  // and the other folder keeps its card
}

TEST(FormCapEdit, DuplicateNamesAreNamedInOneBoxAndNumberedOnApply) {
    BoxRecorder boxes;
    FormCapEditTree t;
    TFormCapEdit form;
    Open(form, &t.table, t.table.CapInfoList.get());
    // Starting from the last entry makes the four new columns land at 4 to 7 in the order of their
    // numbers.
    Select(form, 3);
    for (int i = 0; i < 4; ++i) form.FreeColBtnClick();
    EXPECT_EQ(Entries(form)[7], "__拡張項目__.名前なし4");
    // Rename the last three to one name and the first to another's name.
    for (int i : {5, 6, 7}) {
        Select(form, i);
        form.Edit1->SetText("粗利");
    }
    Select(form, 4);
    // Not a duplicate of the table's column A: the full names are __拡張項目__.A and 受注.A.
    form.Edit1->SetText("A");
    // Boxes shown while the renaming moved through the entries are dropped, so the count below
    // covers just the last move.
    boxes.Boxes.clear();
    Select(form, 0);
    // Three columns share the name, yet it is reported once rather than once per column.
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0], "カラム名 __拡張項目__.粗利 が複数あります。");
    EXPECT_EQ(boxes.Captions[0], "エラー");
    form.Button3Click(false);
    const std::vector<AnsiString> names = StoredNames(t.table.CapInfoList.get());
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names[4], "__拡張項目__.A");
    EXPECT_EQ(names[5], "__拡張項目__.粗利");
    // The first of the three keeps the name; the later ones get a number added, here the same as
    // their index in the list, 6 and 7.
    EXPECT_EQ(names[6], "__拡張項目__.粗利6");
    EXPECT_EQ(names[7], "__拡張項目__.粗利7");
}

TEST(FormCapEdit, ShiftSpaceMarksAllEntriesAlike) {
    FormCapEditTree t;
    TFormCapEdit form;
    Open(form, &t.table, t.table.CapInfoList.get());
    // The key presses go through the real widget, so the form must be shown and the list focused
    // first.
    form.show();
    Select(form, 1);
    form.CheckListBox1->setFocus();
    // The new state is the opposite of the selected entry's and is given to the whole list. B is
    // ticked, so everything is unticked, including the record id that already was; toggling entry
    // by entry would have ticked it here.
    QTest::keyClick(form.CheckListBox1, Qt::Key_Space, Qt::ShiftModifier);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(form.CheckListBox1->Checked(i)) << i;
    QTest::keyClick(form.CheckListBox1, Qt::Key_Space, Qt::ShiftModifier);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(form.CheckListBox1->Checked(i)) << i;
}

TEST(FormCapEdit, WithoutTheUpdateRightNothingIsApplied) {
    FormCapEditTree t;
    t.table.SetAcTableId("他の表");
    CQvUser user;
    // A user with no rights set up, against a table id of its own, so the update right is missing.
    SetDbUserModel(&user);
    TFormCapEdit form;
    Open(form, &t.table, t.table.CapInfoList.get());
    EXPECT_FALSE(form.OKBtn->Enabled());
    EXPECT_FALSE(form.ApplyBtn->Enabled());
    form.CheckListBox1->SetChecked(0, false);
    // Calls the handler directly, past the disabled buttons, to show that applying checks the
    // right itself.
    form.Button3Click(true);
    // The model points at the local user, so it must be taken out before the test ends; later
    // tests would otherwise use a dead object.
    SetDbUserModel(nullptr);
    EXPECT_TRUE(ShownAt(t.table.CapInfoList.get(), 0));
    EXPECT_EQ(form.ApplyCount, 0);
}

TEST(FormCapEdit, TextShiftJisCannotHoldIsRefused) {
    FormCapEditTree t;
    UnicodeString shown;
    // Takes the place of the message box, which would wait for a user. It refers to locals of this
    // test, so it is removed again before they go out of scope.
    EditorMessageHook = [&](QWidget*, const UnicodeString& text, const AnsiString&, TEditorBoxKind) {
        shown = text;
        return mrOk;
    };
    TFormCapEdit form;
    Open(form, &t.table, t.table.CapInfoList.get());
    // The four bytes are U+1F600 in UTF-8, a character with no Shift_JIS code.
    form.Edit2->setText(QString::fromUtf8("売上\xF0\x9F\x98\x80"));
    form.Button3Click(false);
    EditorMessageHook = nullptr;
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(form.ApplyCount, 0);
    EXPECT_EQ(HeadingAt(t.table.CapInfoList.get(), 0), "A");
}

TEST(FormCapEdit, WheelMovesTheFormulaCaretLineByLine) {
    FormCapEditTree t;
    TFormCapEdit form;
    Open(form, &t.table, t.table.CapInfoList.get());
    form.show();
    // The formula box is hidden for table columns, so an extension column is added to make it
    // visible and able to take the focus.
    form.FreeColBtnClick();
    form.Memo5->SetText("a\r\nb\r\nc");
    form.Memo5->setFocus();
    QApplication::processEvents();
    // Whether a window gets the focus depends on the platform, so the test is skipped rather than
    // failed without it.
    if (!form.Memo5->hasFocus()) GTEST_SKIP() << "no focus on this platform";
    // 120 is one notch of the wheel. A negative value moves the caret one line down, a positive
    // one moves it up.
    EXPECT_TRUE(form.FormMouseWheel(-120));
    EXPECT_EQ(form.Memo5->textCursor().blockNumber(), 1);
    EXPECT_TRUE(form.FormMouseWheel(120));
    EXPECT_EQ(form.Memo5->textCursor().blockNumber(), 0);
    // Already on the first line: the caret stays, but the wheel still counts as handled.
    EXPECT_TRUE(form.FormMouseWheel(120));
    EXPECT_EQ(form.Memo5->textCursor().blockNumber(), 0);
}

// The editor as the user sees it; saved as a picture when TALVENOR_SCREENSHOT_DIR names a directory (the
// Xvfb run of this test does).
TEST(FormCapEdit, EditorPicture) {
    FormCapEditTree t;
    TFormCapEdit form;
    Open(form, &t.table, t.table.CapInfoList.get());
    form.show();
    QApplication::processEvents();
    EXPECT_FALSE(form.CheckListBox1->isHidden());
    EXPECT_FALSE(form.Edit1->isHidden());
    if (const char* dir = std::getenv("TALVENOR_SCREENSHOT_DIR")) {
        // The directory must already exist: QPixmap's save returns false when it cannot write the
        // file, and the test then fails.
        EXPECT_TRUE(form.grab().save(QString::fromUtf8(dir) + "/form_cap_edit.png"));
    }
}
