// A user's rights follow his group as the user editor changes it: on the sample with the user management
// turned on, root adds tanaka (into the group the editor shows, root's) and moves him from root to 一般 with
// key presses and clicks in ユーザ情報の編集; the group table then lists him in 一般 only, グループ情報の編集
// shows him no more under root, and his fresh login, in the window and in batch mode, is refused the
// sales table that root's group alone may read (a batch export of it fails, writing nothing).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>

#include <algorithm>

#include "SampleUsersFixture.h"
#include "app/login/EditGroupDlg.h"
#include "app/login/EditUserDlg.h"
#include "recfile/table/OxRecord.h"
#include "rtl/CodePage.h"
#include "script/QvStrMacro.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/MainMenu.h"
#include "folders/base/StringsList.h"
#include "vcl/controls/TreeView.h"

namespace {

struct GroupRights : SampleUsers {
    // Clicks into an edit and types text over what it holds. The click makes the edit's window the active
    // one, as the window system does (the offscreen platform leaves that to the caller).
    static void TypeInto(TEdit* edit, const char* text) {
        Activate(edit->window());
        QTest::mouseClick(edit, Qt::LeftButton);
        TypeKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(QString::fromUtf8(Cp932ToUtf8(text).c_str()));
    }
    // Picks a group in the box with the keyboard: the box takes the focus, Down moves until it shows name.
    static void PickGroup(TComboBox* box, const char* name) {
        Activate(box->window());
        box->setFocus();
        QApplication::processEvents();
        if (box->ItemIndex() < 0) TypeKey(Qt::Key_Down);
        while (box->ItemIndex() > 0) TypeKey(Qt::Key_Up);
        for (int i = 0; i < box->ItemCount() && box->Text() != name; ++i) TypeKey(Qt::Key_Down);
        ASSERT_EQ(box->Text(), AnsiString(name));
    }
    TTreeNode* Node(TFormMain* w, const char* text) {
        std::function<TTreeNode*(TTreeNode*)> find = [&](TTreeNode* node) -> TTreeNode* {
            if (!node || node->Text() == text) return node;
            for (int i = 0; i < node->Count(); ++i)
                if (TTreeNode* found = find(node->Item(i))) return found;
            return nullptr;
        };
        return find(w->TreeView1->Items()->GetFirstNode());
    }
};

}  // namespace

TEST_F(GroupRights, AUserMovedToAnotherGroupHasThatGroupsRightsOnly) {
    const AnsiString tanakaPassword = "tpw1";
    answers = {LogInAs("root", &rootPassword),
               // ユーザ切替 asks for a name in the login dialog without its password.
               LogInAs("tanaka", nullptr)};
    auto w = Start();
    ASSERT_EQ(dialogs, 1);
    ASSERT_TRUE(w->isVisible());

    ChooseMenu(w->MainMenu2, "ファイル", "ユーザ情報の編集", [&] {
        auto* dlg = WaitForModal<TEditUserDlg>();
        ASSERT_NE(dlg, nullptr);
        // root's own record is shown; a name typed over it changes none of the other fields, so the add
        // puts tanaka in the group shown, root's, as the walk that found the fault did.
        EXPECT_EQ(dlg->GroupCmb->Text(), AnsiString("root"));
        TypeInto(dlg->UserNameEdit, "tanaka");
        EXPECT_EQ(dlg->GroupCmb->Text(), AnsiString("root"));
        TypeInto(dlg->PasswordEdit1, tanakaPassword.c_str());
        TypeInto(dlg->PasswordEdit2, tanakaPassword.c_str());
        QTest::mouseClick(dlg->AddUserBtn, Qt::LeftButton);
        EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
        // Then tanaka is shown and moved to 一般.
        QTest::mouseClick(dlg->SwitchUserBtn, Qt::LeftButton);
        EXPECT_EQ(dlg->UserNameEdit->Text(), AnsiString("tanaka"));
        EXPECT_EQ(dlg->GroupCmb->Text(), AnsiString("root"));
        PickGroup(dlg->GroupCmb, "一般");
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    const std::vector<std::string> users = Rows("QVユーザ", "QVユーザ.ID,QVユーザ.グループID", "QVユーザ.ユーザ名 = 'tanaka'");
    ASSERT_EQ(users.size(), 1u);
    const std::string tanakaId = users[0].substr(0, users[0].find('|'));
    EXPECT_EQ(users[0], tanakaId + "|2");
    // The member lists: 一般 has him, root no more.
    auto members = [&](const char* group) {
        const auto rows = Rows("QVグループ", "QVグループ.メンバー", ("QVグループ.グループ名 = '" + TQvStrMacro::CondEscape(group) + "'").c_str());
        return rows.empty() ? std::string("?") : "," + rows[0] + ",";
    };
    EXPECT_EQ(members("root").find("," + tanakaId + ","), std::string::npos) << members("root");
    EXPECT_NE(members("一般").find("," + tanakaId + ","), std::string::npos) << members("一般");
    // グループ情報の編集 opens on root's group: tanaka is not among its members.
    ChooseMenu(w->MainMenu2, "ファイル", "グループ情報の編集", [&] {
        auto* dlg = WaitForModal<TEditGroupDlg>();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->GroupNameEdit->Text(), AnsiString("root"));
        for (int i = 0; i < dlg->MemberList->Count(); ++i) EXPECT_NE(dlg->MemberList->Items(i), AnsiString("tanaka"));
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });

    // 売上 belongs to root and root's group, and others may not read it.
    AnsiString database;
    {
        COxRecord users;
        users.SetFileName(out + "/QVユーザ.oxr");
        ASSERT_GE(users.Open(), 0);
        ASSERT_TRUE(users.GetAcTableId(database));
        COxRecord sales;
        sales.SetFileName(out + "/売上.oxr");
        ASSERT_GE(sales.Open(), 0);
        ASSERT_TRUE(sales.SetUserId("0", "0"));
        ASSERT_TRUE(sales.SetAcTableId(database));
        ASSERT_TRUE(sales.SetAccMode("ff:ff:0"));
    }
    w.reset();

    // tanaka's fresh login: the sales folder is not his to list.
    answers = {LogInAs("tanaka", &tanakaPassword)};
    dialogs = 0;
    auto again = Start();
    ASSERT_EQ(dialogs, 1);
    ASSERT_TRUE(again->isVisible());
    if (TTreeNode* sales = Node(again.get(), "売上")) {
        again->TreeView1->SetSelected(sales);
        QApplication::processEvents();
        EXPECT_EQ(again->ResultList->Count(), 0);
    }
    again.reset();

    // In batch mode: tanaka's export of the sales is refused, naming the folder and the right, with a
    // failing exit and no file; root's writes every row.
    QString err;
    const QString tanakaFile = dir.path() + "/tanaka.csv";
    EXPECT_NE(Batch({"-u", "tanaka", "-p", ToQString(tanakaPassword), "-f", ToQString(AnsiString("/売上")), "-c",
                     ToQString(AnsiString("CSV出力")), "-o", tanakaFile},
                    &err),
              0);
    EXPECT_TRUE(err.contains(ToQString(AnsiString("フォルダ /売上 のデータを読み込むアクセス権がありません。"))))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(tanakaFile));
    std::string exported;
    const QString rootFile = dir.path() + "/root.csv";
    EXPECT_EQ(Batch({"-u", "root", "-p", ToQString(rootPassword), "-f", ToQString(AnsiString("/売上")), "-c",
                     ToQString(AnsiString("CSV出力")), "-o", rootFile},
                    &err),
              0)
        << err.toStdString();
    ASSERT_TRUE(ReadWholeFile(ToAnsi(rootFile), exported));
    EXPECT_GT(std::count(exported.begin(), exported.end(), '\n'), 100);
}
