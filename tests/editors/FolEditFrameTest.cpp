// The folder editing frame on the offscreen platform: rows by kind, saving through the update action,
// the past-year name, stored hidden choices, the update right, the diagram menu and the script commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <cstdlib>

#include "CondTestData.h"
#include "tests/QtTestSupport.h"
#include "tests/app/MenuSteps.h"
#include "vcl/controls/PaintBox.h"
#include "editors/conditions/CondDlg.h"
#include "editors/diagram/FlowBox.h"
#include "editors/folders/FolEditFrame.h"
#include "editors/formula/EditorBoxes.h"
#include "vcl/Form.h"
#include "vcl/controls/Memo.h"
#include "folders/defs/RuleFolderTbl.h"
#include "query/handle/DbUserModel.h"
#include "users/QvUser.h"
#include "vcl/Menus.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"

namespace {
// The table is a direct member, so it outlives the child pointer the tests use. A test that needs
// a special kind changes the child's fields before calling SetItems, which is when the frame reads
// them.
struct FolEditFrameTree {
    FolEditFrameTree() {
        table.TableName = "受注";
        table.CapInfoList = MakeCaps({"受注.契約日", "受注.担当", "受注.数量"});
        folder = table.CreateChild();
        folder->Name = "子";
    }
    CRuleFolderTbl table{nullptr};
    CRuleFolder* folder;
};

// Rectangles that merely touch do not count: QRect::intersects needs at least one shared pixel.
// Rows at y 0 to 9 and y 10 to 19 pass.
bool Overlap(const QRect& a, const QRect& b) { return a.intersects(b); }
}  // namespace

TEST(FolEditFrame, EnumerationRowsAreSpreadWithoutOverlap) {
    FolEditFrameTree t;
    t.folder->Type = CRuleFolder::TypeEnum;
    t.folder->EnumCol = "受注.担当";
    TFolEditFrame frame;
    frame.SetItems(t.folder, -1);
    EXPECT_EQ(frame.EditKind->Text(), "列挙フォルダ");
    EXPECT_EQ(frame.LabelColumn->Caption(), "列挙カラム");
    EXPECT_EQ(frame.ComboBox1->ItemCount(), 3);
    EXPECT_EQ(frame.ComboBox1->Text(), "担当");
    EXPECT_TRUE(frame.EditName->isHidden());
    // Filling the controls from the folder must not count as a change by the user.
    EXPECT_FALSE(frame.UpdateEnabled());
    // Every shown row's label stays clear of the other rows' labels and controls.
    std::vector<QRect> labels;
    // The frame is never shown here, so isVisible() would be false for every label; isHidden()
    // tells which rows were switched off explicitly. The limit of 100 on x keeps the labels at the
    // left edge and drops those further right in a row.
    for (QObject* child : frame.RowPanel->children())
        if (auto* label = dynamic_cast<TLabel*>(child); label && !label->isHidden() && label->x() < 100)
            labels.push_back(label->geometry());
    // Without a minimum the pair loop could pass by comparing nothing. Six labels give 15 pairs.
    ASSERT_GE(labels.size(), 6u);
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j) EXPECT_FALSE(Overlap(labels[i], labels[j]));
}

// AND条件追加 of a new folder's condition offers the folder's columns, the internal record id left out.
TEST(FolEditFrame, TheConditionDialogOffersTheFoldersColumnsWithoutTheRecordId) {
    // The column list is replaced before the frame loads the folder, with the record id in first
    // place. The comparison at the end checks the order as well as the names, so the remaining
    // three must keep their sequence.
    FolEditFrameTree t;
    t.table.CapInfoList = MakeCaps({"受注.__REC__ID__", "受注.契約日", "受注.担当", "受注.数量"});
    TFolEditFrame frame;
    frame.SetMode(0);  // a new condition folder under the table's child
    frame.SetItems(t.folder, CRuleFolder::TypeCondition);
    std::vector<AnsiString> offered;
    // The choices are read straight from the dialog's combo box; the dialog is never opened.
    for (int i = 0; i < frame.CondDlg->ComboBox1->ItemCount(); ++i) offered.push_back(frame.CondDlg->ComboBox1->Items(i));
    EXPECT_EQ(offered, (std::vector<AnsiString>{"契約日", "担当", "数量"}));
}

// A table folder has neither the search tab nor the scope group. Changing the child to a shortcut
// and loading it again must give kind 3 and take the behaviour tab away.
TEST(FolEditFrame, TableFolderAndShortcutShowTheirTabs) {
    FolEditFrameTree t;
    TFolEditFrame frame;
    frame.SetItems(&t.table, -1);
    EXPECT_EQ(frame.EditKind->Text(), "表フォルダ");
    EXPECT_FALSE(frame.SheetSearch->TabVisible());
    EXPECT_TRUE(frame.GroupScope->isHidden());
    t.folder->Type = CRuleFolder::TypeLink;
    frame.SetItems(t.folder, -1);
    EXPECT_EQ(frame.ShownKind(), 3);
    EXPECT_FALSE(frame.SheetBehaviour->TabVisible());
}

// A folder that still has the default name gets a generated one, built from the column and the
// chosen unit, and every change of unit rewrites it. Typing a name ends this, and a later change
// of unit leaves the typed text alone. Saving stores it, counts one modification and disables the
// update.
TEST(FolEditFrame, PastYearNameFollowsRangeUntilTyped) {
    FolEditFrameTree t;
    t.folder->Type = CRuleFolder::TypePastYear;
    t.folder->EnumCol = "受注.契約日";
    t.folder->Name = CRuleFolder::DefaultName;
    TFolEditFrame frame;
    frame.SetItems(t.folder, -1);
    frame.Pages->SetActivePage(frame.SheetBasic);
    frame.ComboBox51b->setCurrentIndex(2);
    EXPECT_EQ(frame.EditName->Text(), "契約日を四半期で過去年検索");
    frame.ComboBox51b->setCurrentIndex(3);
    EXPECT_EQ(frame.EditName->Text(), "契約日を月で過去年検索");
    // The typed name itself contains 四半期, so this also shows that the unit word inside a typed
    // name is not replaced.
    frame.EditName->SetText("四半期比較");
    frame.ComboBox51b->setCurrentIndex(1);
    EXPECT_EQ(frame.EditName->Text(), "四半期比較");
    ASSERT_TRUE(frame.UpdateEnabled());
    frame.ActUpdateExecute();
    EXPECT_EQ(t.folder->Name, "四半期比較");
    EXPECT_EQ(t.folder->DateDivInfo, "||0|1|5|");
    EXPECT_EQ(frame.ModCount(), 1);
    EXPECT_FALSE(frame.UpdateEnabled());
}

// The flags start as 0x50208000. Choosing view 4 must add 0x40000 and leave the other stored bits
// in place, although nothing in the frame was set for them.
TEST(FolEditFrame, HiddenChoicesKeepTheirStoredBits) {
    FolEditFrameTree t;
    t.folder->ActionFlags = 0x200000 | 0x40000000 | 0x10000000 | 0x8000;
    t.folder->EditMask = CRuleFolder::EditCrossB;
    t.folder->SearchCmd = "x";
    TFolEditFrame frame;
    frame.SetItems(t.folder, -1);
    frame.GroupView->SetItemIndex(4);
    // GetItems writes the controls into the folder directly, without going through the update
    // action.
    frame.GetItems(t.folder);
    // The mask covers bits 16 to 23 and 28 to 31, where 0x50240000 is expected. Bit 0x8000 lies
    // outside it and is checked on its own line.
    EXPECT_EQ(t.folder->ActionFlags & 0xf0ff0000u, 0x40000u | 0x200000u | 0x40000000u | 0x10000000u);
    EXPECT_EQ(t.folder->ActionFlags & 0x8000u, 0x8000u);
    EXPECT_EQ(t.folder->EditMask & CRuleFolder::EditCrossB, CRuleFolder::EditCrossB);
    EXPECT_EQ(t.folder->SearchCmd, "x");
}

// The folder is tied to another table's access id, for which this new user has no update right.
// Neither a typed name nor a reversed diagram may enable the update.
TEST(FolEditFrame, WithoutTheUpdateRightNothingIsSaved) {
    FolEditFrameTree t;
    t.folder->SetAcTableId("他の表");
    CQvUser user;
    SetDbUserModel(&user);
    TFolEditFrame frame;
    frame.SetItems(t.folder, -1);
    frame.EditName->SetText("変更");
    EXPECT_FALSE(frame.UpdateEnabled());
    frame.DiagramReverse();
    EXPECT_FALSE(frame.UpdateEnabled());
    // The action's code is called directly, past its disabled state, so it has to check the right
    // itself.
    frame.ActUpdateExecute();
    // The user model is global and points to a local object. It must be reset before the test
    // ends, or later tests would use a dead pointer. The EXPECT checks above do not leave the
    // function when they fail, so this line is reached.
    SetDbUserModel(nullptr);
    EXPECT_EQ(t.folder->Name, "子");
}

// On an empty diagram a condition can be added with AND but not with OR, since there is no
// selected comparison to join.
TEST(FolEditFrame, DiagramMenuEnablingAndNodeClipboard) {
    FolEditFrameTree t;
    TFolEditFrame frame;
    frame.SetItems(t.folder, -1);
    frame.DiagramMenuPopup();
    EXPECT_TRUE(frame.DiagramItems[1]->Enabled());   // AND条件追加 on an empty diagram
    EXPECT_FALSE(frame.DiagramItems[2]->Enabled());  // OR条件追加
    EXPECT_TRUE(frame.DiagramItems[9]->Enabled());
    frame.FlowBox->AddAndNode("担当 = '佐藤'");
    // With nothing selected, the reversal below has to work on the whole diagram. It counts as a
    // change, and GetItems then carries the condition into the folder.
    ASSERT_EQ(frame.FlowBox->GetSelCount(), 0);
    frame.DiagramReverse();
    EXPECT_TRUE(frame.UpdateEnabled());
    frame.GetItems(t.folder);
    EXPECT_FALSE(t.folder->Cond.IsEmpty());
}

// Script commands take their target from the active page: a page without a script gives null, so
// callers must be ready for that.
TEST(FolEditFrame, ScriptCommandsActOnTheActiveProcessingTabOnly) {
    FolEditFrameTree t;
    TFolEditFrame frame;
    frame.SetItems(t.folder, -1);
    frame.Pages->SetActivePage(frame.SheetBehaviour);
    EXPECT_EQ(frame.ActiveScriptMemo(), nullptr);
    frame.Pages->SetActivePage(frame.SheetSum);
    EXPECT_EQ(frame.ActiveScriptMemo(), frame.SumTab.Script);
}

// In create mode SetItems receives the parent and the wanted kind. The caller creates the child
// itself and GetItems fills it, so calling GetItems twice on one child adds no folder but counts
// two saves.
TEST(FolEditFrame, CreateModeBuildsTheChildAndCountsSaves) {
    FolEditFrameTree t;
    // This folder has no parent and is no table, so the requested condition folder falls back to a
    // heading.
    CRuleFolder top(nullptr);
    TFolEditFrame frame;
    frame.SetMode(0);
    frame.SetItems(&top, CRuleFolder::TypeCondition);
    EXPECT_EQ(frame.ShownKind(), -1);  // no table at or above: a heading
    frame.SetItems(t.folder, CRuleFolder::TypePeriod);
    EXPECT_EQ(frame.EditKind->Text(), "期間仕分フォルダ");
    frame.Edit40->SetText("2025/01/06");
    frame.Edit41->SetText("14");
    frame.Edit42->SetText("8");
    frame.ComboBox1->SetText("契約日");
    CRuleFolder* child = t.folder->CreateChild();
    frame.GetItems(child);
    frame.GetItems(child);
    EXPECT_EQ(frame.ModCount(), 2);
    // The three fields follow a leading -1 in the order Edit40, Edit41, Edit42, each closed by a
    // bar. On the next line the short column name has regained its table prefix.
    EXPECT_EQ(child->DateDivInfo, "-1|2025/01/06|14|8|");
    EXPECT_EQ(child->EnumCol, "受注.契約日");
    EXPECT_EQ(child->CloseImage, -1);
}

// The four bytes after 名前 are one emoji, a character outside Shift_JIS. The save must stop with a
// message and leave the folder's name as it was.
TEST(FolEditFrame, TextShiftJisCannotHoldIsRefused) {
    FolEditFrameTree t;
    UnicodeString shown;
    // The hook catches the message text and answers at once, so no box waits for a user. It refers
    // to the local string, which is why it is cleared before the test ends.
    EditorMessageHook = [&](QWidget*, const UnicodeString& text, const AnsiString&, TEditorBoxKind) {
        shown = text;
        return mrOk;
    };
    TFolEditFrame frame;
    frame.SetItems(t.folder, -1);
    frame.EditName->setText(QString::fromUtf8("名前\xF0\x9F\x98\x80"));
    frame.ActUpdateExecute();
    EditorMessageHook = nullptr;
    EXPECT_EQ(t.folder->Name, "子");
    EXPECT_FALSE(shown.empty());
}

// Command 5 selects all text. It must do nothing to the search script while another tab is active,
// and work once that tab is active and its memo has the focus.
TEST(FolEditFrame, EditingCommandsNeedTheFocusedMemoOfTheActiveTab) {
    FolEditFrameTree t;
    TFolEditFrame frame;
    frame.SetItems(t.folder, -1);
    // A widget that is not shown cannot take the keyboard focus, so the frame is shown before
    // setFocus is used.
    frame.show();
    frame.SearchTab.Script->SetText("abc");
    frame.Pages->SetActivePage(frame.SheetBehaviour);
    frame.EditCommand(5);
    EXPECT_FALSE(frame.SearchTab.Script->textCursor().hasSelection());
    frame.Pages->SetActivePage(frame.SheetSearch);
    frame.SearchTab.Script->setFocus();
    QApplication::processEvents();
    // The offscreen platform may not grant the focus; in that case the positive half of the test
    // is skipped rather than failed.
    if (frame.SearchTab.Script->hasFocus()) {
        frame.EditCommand(5);
        EXPECT_TRUE(frame.SearchTab.Script->textCursor().hasSelection());
    }
}

// The basic tab of an enumeration folder as the user sees it; saved as a picture when
// TALVENOR_SCREENSHOT_DIR names a directory (the Xvfb run of this test does).
TEST(FolEditFrame, EnumerationBasicTabPicture) {
    FolEditFrameTree t;
    t.folder->Type = CRuleFolder::TypeEnum;
    t.folder->EnumCol = "受注.担当";
    TFolEditFrame frame;
    frame.SetItems(t.folder, -1);
    frame.Pages->SetActivePage(frame.SheetBasic);
    frame.show();
    QApplication::processEvents();
    // grab() renders the widget itself, so the picture does not depend on what the screen shows.
    const QImage shot = frame.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // Without the variable the test only checks that a picture was made. With it, a directory that
    // cannot be written fails the test.
    if (const char* dir = std::getenv("TALVENOR_SCREENSHOT_DIR")) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + "/folder-basic-tab.png"));
    }
}

TEST(FolEditFrame, GuidePanelsOpenTheirTabsAndFollowThem) {
    FolEditFrameTree t;
    t.folder->Type = CRuleFolder::TypeLink;
    TFolEditFrame frame;
    frame.SetItems(t.folder, -1);
    EXPECT_TRUE(frame.GuidePanels[1]->isHidden());  // a shortcut has no 挙動 tab
    // The table is loaded in between, so the next load starts from a folder of another kind and
    // the panels have to change from that state.
    frame.SetItems(t.folder->Parent, -1);
    t.folder->Type = CRuleFolder::TypeCondition;
    frame.SetItems(t.folder, -1);
    EXPECT_FALSE(frame.GuidePanels[3]->isHidden());
    QTest::mouseClick(frame.GuidePanels[3], Qt::LeftButton);
    EXPECT_EQ(frame.Pages->ActivePage(), frame.SheetSearch);
    // Moving to a tab through its guide panel is navigation and must not count as an edit.
    EXPECT_FALSE(frame.UpdateEnabled());
}

// The low flags go in as 0xC500 and come back as 0xE400. Checking stage box 4 adds 0x2000, and
// 0x100 is dropped on writing.
TEST(FolEditFrame, SearchScriptRoundTripsWithItsStages) {
    FolEditFrameTree t;
    t.folder->SearchCmdName = "加工";
    t.folder->SearchCmd = "set(\"数量\",0)";
    t.folder->SearchCmdTarget = 1;
    t.folder->ActionFlags = 0x8000 | 0x100 | 0x400 | 0x4000;
    TFolEditFrame frame;
    frame.SetItems(t.folder, -1);
    EXPECT_EQ(frame.SearchTab.Script->Text(), "set(\"数量\",0)");
    EXPECT_TRUE(frame.StageBoxes[1]->Checked());
    EXPECT_EQ(frame.GroupConfirm->ItemIndex(), 1);
    frame.StageBoxes[4]->SetChecked(true);
    frame.GetItems(t.folder);
    EXPECT_EQ(t.folder->ActionFlags & 0xff00u, 0x8000u | 0x400u | 0x2000u | 0x4000u);
    EXPECT_EQ(t.folder->SearchCmdTarget, 1);
    // SumCmd changes behind the frame's back, and SetItemsSub loads just that part. The new script
    // must appear without enabling the update.
    t.folder->SumCmd = "合計()";
    frame.SetItemsSub(t.folder, CRuleFolder::PartSummaryScript);
    EXPECT_EQ(frame.SumTab.Script->Text(), "合計()");
    EXPECT_FALSE(frame.UpdateEnabled());
}

// Without the update right, typing into the basic tab and turning the diagram over with its pop-up leave
// 更新 disabled, and Ctrl+S saves nothing: the folder keeps its name and condition.
TEST(FolEditFrame, WithoutTheUpdateRightTypingAndTheDiagramMenuSaveNothing) {
    FolEditFrameTree t;
    t.folder->Cond = "受注.担当 = '佐藤'";
    t.folder->SetAcTableId("他の表");
    CQvUser user;
    SetDbUserModel(&user);
    TFolEditFrame frame;
    frame.SetItems(t.folder, -1);
    frame.Pages->SetActivePage(frame.SheetBasic);
    ShowAndWait(&frame);
    QTest::mouseClick(frame.EditName, Qt::LeftButton);
    // End puts the caret behind 子, so the typed letter gives 子X. The field accepts text even
    // without the right; it is the save that is refused.
    TypeKey(Qt::Key_End);
    TypeText("X");
    EXPECT_EQ(frame.EditName->Text(), "子X");
    EXPECT_FALSE(frame.UpdateEnabled());
    // The pop-up is opened on the paint box, since that is the widget on which the user
    // right-clicks the diagram.
    QWidget* diagram = frame.FlowBox->PaintBox();
    EXPECT_TRUE(ChoosePopupItem(diagram, diagram->rect().center(), "全体の反転"));
    EXPECT_FALSE(frame.UpdateEnabled());
    // The click brings the focus back to the name field after the pop-up, so that Ctrl+S is typed
    // inside the frame.
    QTest::mouseClick(frame.EditName, Qt::LeftButton);
    TypeKey(Qt::Key_S, Qt::ControlModifier);
    // Events still waiting after the key are handled here, while the user model is set; a late
    // save would otherwise run without the restriction or go unnoticed.
    QApplication::processEvents();
    SetDbUserModel(nullptr);
    EXPECT_EQ(t.folder->Name, "子");
    EXPECT_EQ(t.folder->Cond, "受注.担当 = '佐藤'");
}
