// The user and group editors' windows over editors whose operations the tests stand in for: what each
// shows to whom, the typed texts reaching the operations, the form shown again after each, the member
// list's add dialog and removal, and typed text without a Shift_JIS form refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "app/login/EditGroupDlg.h"
#include "app/login/EditUserDlg.h"
#include "users/UserEditors.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/ListBox.h"

namespace {

// Closes the next modal box that opens (a refusal), noting that one opened.
void CloseNextBox(bool& opened) {
    // Arm this before the click that raises the box: the click does not return while a modal box
    // is open, so only a timer run by the box's own event loop can close it. The flag is held by
    // reference and must outlive the polling.
    QTimer::singleShot(20, [&opened] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            opened = true;
            box->close();
        } else {
            // No modal box after 20 ms: a fresh timer looks again, until one has been closed.
            CloseNextBox(opened);
        }
    });
}

// Fills the caller's editor and hands the same object back, so the call can stand inside a
// dialog's constructor. The handlers keep a reference to calls, which therefore has to outlive
// their use.
TUserEditor& Editor(TUserEditor& editor, bool manage, std::vector<std::string>& calls) {
    editor.CanSwitch = editor.CanChangeGroup = manage;
    editor.GroupNames.Add("一般");
    editor.GroupNames.Add("営業");
    editor.Form.UserName = "田中";
    editor.Form.GroupName = "一般";
    editor.Form.UserId = "2";
    // Builds a handler that logs one line per operation as name:user/password/group/comment, for
    // example "save:田中/pw/一般/営業担当". Password2 and the user id are not logged.
    auto note = [&calls](const char* what) {
        return [&calls, what](TUserEditForm& form) {
            calls.push_back(std::string(what) + ":" + form.UserName.str() + "/" + form.Password1.str() + "/" +
                            form.GroupName.str() + "/" + form.Comment.str());
        };
    };
    editor.OnChange = note("save");
    editor.OnAdd = note("add");
    editor.OnDelete = note("delete");
    // Unlike the noting handlers this one rewrites the form, so a test can tell whether the dialog
    // shows the form again after an operation.
    editor.OnSwitch = [&calls](TUserEditForm& form) {
        calls.push_back("switch");
        form.UserName = "usradm";
        form.GroupName = "営業";
        form.ClearPasswords();
    };
    return editor;
}

}  // namespace

TEST(EditUserDlg, AnOrdinaryUserSavesAndDeletesOnlyAndKeepsHisGroup) {
    std::vector<std::string> calls;
    TUserEditor editor;
    TEditUserDlg dlg(Editor(editor, false, calls));
    EXPECT_EQ(dlg.Caption(), AnsiString("ユーザ情報の編集"));
    // The dialog is never shown here, so isVisible() would be false for every button;
    // isVisibleTo() asks whether the button would show along with the dialog.
    EXPECT_FALSE(dlg.SwitchUserBtn->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.AddUserBtn->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.GroupCmb->isEnabled());
    EXPECT_EQ(dlg.UserNameEdit->Text(), AnsiString("田中"));
    EXPECT_EQ(dlg.GroupCmb->Text(), AnsiString("一般"));
    EXPECT_EQ(dlg.PasswordEdit1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.PasswordEdit2->echoMode(), QLineEdit::Password);

    dlg.PasswordEdit1->SetText("pw");
    dlg.PasswordEdit2->SetText("pw");
    dlg.CommentEdit->SetText("営業担当");
    dlg.OKBtn->Click();
    dlg.DelUserBtn->Click();
    // The delete line repeats the password and comment because the save handler left the form as
    // it was and nothing emptied the boxes between the clicks.
    EXPECT_EQ(calls, (std::vector<std::string>{"save:田中/pw/一般/営業担当", "delete:田中/pw/一般/営業担当"}));
}

TEST(EditUserDlg, AManagerSwitchesAndAddsAndTheFormIsShownAgain) {
    std::vector<std::string> calls;
    TUserEditor editor;
    TEditUserDlg dlg(Editor(editor, true, calls));
    EXPECT_TRUE(dlg.SwitchUserBtn->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.AddUserBtn->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.GroupCmb->isEnabled());
    // Typed only so that the empty box after the switch proves that the cleared form was shown.
    dlg.PasswordEdit1->SetText("x");
    dlg.SwitchUserBtn->Click();
    EXPECT_EQ(dlg.UserNameEdit->Text(), AnsiString("usradm"));
    EXPECT_EQ(dlg.GroupCmb->Text(), AnsiString("営業"));
    EXPECT_TRUE(dlg.PasswordEdit1->Text().IsEmpty());
    dlg.UserNameEdit->SetText("佐藤");
    // Index 0 is 一般, the first name Editor() adds; the switch had left 営業 chosen, so the logged
    // group shows that the new choice was read.
    dlg.GroupCmb->SetItemIndex(0);
    dlg.AddUserBtn->Click();
    // The empty places in "add:佐藤//一般/" are the password, cleared by the switch, and the comment,
    // never typed.
    EXPECT_EQ(calls, (std::vector<std::string>{"switch", "add:佐藤//一般/"}));
}

TEST(EditUserDlg, TextWithoutAShiftJisFormIsRefused) {
    std::vector<std::string> calls;
    TUserEditor editor;
    TEditUserDlg dlg(Editor(editor, true, calls));
    // Given to Qt's own setText as a QString, so the character gets into the box without first
    // passing through an AnsiString.
    dlg.UserNameEdit->setText(QString::fromUtf8("\xF0\xA0\xAE\xB7"));  // U+20BB7
    bool opened = false;
    CloseNextBox(opened);
    dlg.OKBtn->Click();
    EXPECT_TRUE(opened);
    // The refusal has to come before the operation: OnChange would have logged a line.
    EXPECT_TRUE(calls.empty());
}

TEST(EditGroupDlg, MembersAreAddedRemovedAndSavedInOrder) {
    TGroupEditor editor;
    editor.Form.GroupName = "営業";
    editor.Form.GroupId = "3";
    editor.Form.OpenerId = "1";
    editor.Form.Members.Add("root");
    // Names every user, root included, though root is already a member; leaving members out is up
    // to the dialog.
    editor.ListUserNames = [](TStringList* names) {
        for (const char* n : {"root", "usradm", "田中", "佐藤"}) names->Add(n);
    };
    std::string saved;
    editor.OnChange = [&saved](TGroupEditForm& form) {
        saved = form.GroupName.str() + ":";
        for (int i = 0; i < form.Members.Count(); ++i) saved += (i ? "," : "") + form.Members[i].str();
    };
    TEditGroupDlg dlg(editor);
    EXPECT_EQ(dlg.Caption(), AnsiString("グループ情報の編集"));
    // Shown for real, since the checks below use isVisible(), which is false for children of a
    // hidden window.
    dlg.show();
    (void)QTest::qWaitForWindowExposed(&dlg);
    // Switching and adding groups are root's.
    EXPECT_FALSE(dlg.SwitchGroupBtn->isVisible());
    EXPECT_FALSE(dlg.AddGroupBtn->isVisible());

    // The add dialog lists the users not yet members; the two chosen are appended.
    std::vector<std::string> offered;
    // Set up before the click below, because the add dialog is modal and this step runs inside its
    // loop.
    QTimer::singleShot(20, [&offered] {
        auto* add = dynamic_cast<TAddMemberDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(add, nullptr);
        for (int i = 0; i < add->MemberList->Count(); ++i) offered.push_back(add->MemberList->Items(i).str());
        // Indexes count in the offered list, not among all users: 0 is usradm, 1 田中, 2 佐藤.
        add->MemberList->SetSelected(1, true);
        add->MemberList->SetSelected(2, true);
        add->OKBtn->Click();
    });
    dlg.AddMemberBtn->Click();
    EXPECT_EQ(offered, (std::vector<std::string>{"usradm", "田中", "佐藤"}));
    ASSERT_EQ(dlg.MemberList->Count(), 3);
    // Row 0 is root, the member present from the start; removing it leaves the two appended names
    // in their order.
    dlg.MemberList->SetItemIndex(0);
    dlg.DelMemberBtn->Click();
    dlg.OKBtn->Click();
    EXPECT_EQ(saved, "営業:田中,佐藤");
    dlg.hide();

    // The same editor with only the opener's id changed, set before the second dialog is built,
    // now brings both buttons out.
    editor.Form.OpenerId = "0";
    TEditGroupDlg rootDlg(editor);
    rootDlg.show();
    (void)QTest::qWaitForWindowExposed(&rootDlg);
    EXPECT_TRUE(rootDlg.SwitchGroupBtn->isVisible());
    EXPECT_TRUE(rootDlg.AddGroupBtn->isVisible());
}

// A member pressed with the left button and dragged onto another member takes that member's place and is
// selected; the saved member list has the new order. A drop below the last member moves nothing.
TEST(EditGroupDlg, AMemberDraggedOntoAnotherTakesItsPlaceInTheSavedOrder) {
    TGroupEditor editor;
    editor.Form.GroupName = "営業";
    editor.Form.GroupId = "3";
    editor.Form.OpenerId = "1";
    for (const char* n : {"root", "usradm", "田中", "佐藤"}) editor.Form.Members.Add(n);
    std::string saved;
    editor.OnChange = [&saved](TGroupEditForm& form) {
        saved.clear();
        for (int i = 0; i < form.Members.Count(); ++i) saved += (i ? "," : "") + form.Members[i].str();
    };
    TEditGroupDlg dlg(editor);
    dlg.show();
    (void)QTest::qWaitForWindowExposed(&dlg);
    TListBox* list = dlg.MemberList;
    QWidget* port = list->viewport();
    // The centre of a row in viewport coordinates, which are meaningful only once the shown list
    // has been laid out.
    auto at = [list](int i) { return list->visualItemRect(list->item(i)).center(); };
    // Events go to the viewport, where an item view takes its mouse input. A move of 6 pixels
    // comes before the jump to the target, and the events left after the release are processed
    // before anything is checked.
    auto drag = [port](QPoint from, QPoint to) {
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(port, from + QPoint(0, 6));
        QTest::mouseMove(port, to);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
    };
    // root goes from row 0 to row 2; usradm and 田中 each move up one, and 佐藤 stays at row 3.
    drag(at(0), at(2));
    ASSERT_EQ(list->Count(), 4);
    EXPECT_EQ(list->Items(2), AnsiString("root"));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_TRUE(list->Selected(2));
    // Two pixels above the viewport's lower edge, in the empty space under the four rows, so no
    // member lies beneath the drop.
    drag(at(3), QPoint(at(3).x(), port->height() - 2));
    dlg.OKBtn->Click();
    // The order left by the first drag alone; the second added no change.
    EXPECT_EQ(saved, "usradm,田中,root,佐藤");
}
