// The user management turned on with user and group tables a user made in the table editor (with their
// own columns), and the user and group editors' confirmations: root logs in with the password the first
// start announced, in the window and in batch mode; 保存 and 追加 say what they did.
#include <gtest/gtest.h>

#include <QFile>

#include <deque>

#include "SampleUsersFixture.h"
#include "TableEditorSteps.h"
#include "UnattendedBatch.h"
#include "app/login/EditGroupDlg.h"
#include "app/login/EditUserDlg.h"
#include "app/main/UserHooks.h"
#include "users/QvUser.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/TreeView.h"

namespace {

struct UserTables : SampleUsers {
    // What to do with each message box, in turn; boxes past the list get Escape.
    std::deque<std::function<void(TQvMessageDlg*)>> replies;

    void SetUp() override {
        SampleUsers::SetUp();
        if (HasFatalFailure()) return;
        // The boxes are answered by the replies, the login dialog as the fixture's answers say.
        answerer = std::make_unique<QTimer>();
        QObject::connect(answerer.get(), &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* d = dynamic_cast<TQvMessageDlg*>(top); d && d->isVisible() && d->ButtonList) {
                    (void)QTest::qWaitForWindowExposed(d);
                    boxes.push_back(ToAnsi(d->Label1->text()).str());
                    if (replies.empty()) {
                        QTest::keyClick(d, Qt::Key_Escape);
                        continue;
                    }
                    auto reply = replies.front();
                    replies.pop_front();
                    reply(d);
                } else if (auto* p = dynamic_cast<TPasswordDlg*>(top); p && p->isVisible() && dialogs < int(answers.size())) {
                    (void)QTest::qWaitForWindowExposed(p);
                    Activate(p);
                    answers[dialogs++](p);
                }
            }
        });
        answerer->start(5);
    }
    static std::function<void(TQvMessageDlg*)> Key(Qt::Key key) {
        return [key](TQvMessageDlg* d) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, key); };
    }
    // Takes the user database's folders out of the tree file: the sample as it comes, without users.
    void WithoutUserFolders() {
        CTopRuleFolder tree;
        tree.SetIniFileName("talvenor-sample", "talvenor-sample");
        ASSERT_TRUE(tree.ReadFromFile());
        for (const char* table : {"QVユーザ", "QVグループ"})
            for (int i = tree.Children.Count() - 1; i >= 0; --i)
                if (tree.Children.Get(i)->Name == table) tree.DeleteChild(tree.Children.Get(i));
        ASSERT_TRUE(tree.WriteToFile());
    }
    // Starts the window without user management, makes the user table (its パスワード column of the type
    // given) and the group table in the table editor with their own columns, saves the tree with Ctrl+S in
    // the tree and closes the window: the next start turns the user management on.
    void MakeUserTables(tablesteps::ColumnType password) {
        MakeUserTables({{"ID", tablesteps::Integer}, {"ユーザ名", tablesteps::Text}, {"グループID", tablesteps::Integer}, {"パスワード", password}, {"説明", tablesteps::Text}},
                       {{"ID", tablesteps::Integer}, {"グループ名", tablesteps::Text}, {"メンバー", tablesteps::Text}, {"説明", tablesteps::Text}});
    }
    // The same with the two tables' columns given.
    using Columns = std::vector<std::pair<const char*, tablesteps::ColumnType>>;
    void MakeUserTables(const Columns& userColumns, const Columns& groupColumns) {
        using namespace tablesteps;
        WithoutUserFolders();
        auto w = Start();
        ASSERT_EQ(dialogs, 0) << "no user management yet";
        MakeTable(w.get(), "QVユーザ", userColumns, [this] { replies = {Key(Qt::Key_Return)}; });
        MakeTable(w.get(), "QVグループ", groupColumns, [this] { replies = {Key(Qt::Key_Return)}; });
        ASSERT_TRUE(replies.empty()) << "both creations were asked";
        replies = {Key(Qt::Key_Return)};  // 保存の確認
        Activate(w.get());
        w->TreeView1->setFocus();
        QApplication::processEvents();
        TypeKey(Qt::Key_S, Qt::ControlModifier);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        ASSERT_TRUE(replies.empty()) << "the save was asked";
        ASSERT_TRUE(FileExists(out + "/QVユーザ.oxr"));
        rootPassword = AnsiString();
    }
    // Clicks into an edit and types text over what it holds.
    static void TypeInto(TEdit* edit, const char* text) {
        Activate(edit->window());
        QTest::mouseClick(edit, Qt::LeftButton);
        TypeKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(QString::fromUtf8(Cp932ToUtf8(text).c_str()));
    }
    // In the user editor: a new user's name and password (twice) typed, and the group box given the focus.
    static void TypeNewUser(TEditUserDlg* dlg, const char* name, const char* password) {
        TypeInto(dlg->UserNameEdit, name);
        TypeInto(dlg->PasswordEdit1, password);
        TypeInto(dlg->PasswordEdit2, password);
        Activate(dlg);
        dlg->GroupCmb->setFocus();
        QApplication::processEvents();
    }
};

}  // namespace

// The user and group tables made in the table editor with their own columns (the ID and group ID integers,
// the rest text), the tree saved with Ctrl+S, the program started afresh: root logs in with the password it
// announced, in the window and with -u root -p in batch mode.
TEST_F(UserTables, RootLogsInWithTheAnnouncedPasswordOnTablesMadeInTheEditor) {
    MakeUserTables(tablesteps::Text);
    answers = {LogInAs("root", &rootPassword)};
    auto w = Start();
    ASSERT_FALSE(rootPassword.IsEmpty()) << "the first start tells root's password";
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(w->isVisible()) << "root is logged in";
    EXPECT_TRUE(QvUser->GetValid());
    EXPECT_EQ(QvUser->GetUserId(), AnsiString("0"));
    w.reset();
    QString err;
    const QString file = dir.path() + "/root.csv";
    EXPECT_EQ(Batch({"-u", "root", "-p", ToQString(rootPassword), "-f", ToQString(AnsiString("/売上")), "-c",
                     ToQString(AnsiString("CSV出力")), "-o", file},
                    &err),
              0)
        << err.toStdString();
    EXPECT_TRUE(QFile::exists(file));
}

// A user table whose パスワード column is an integer one cannot hold root's password hash: the start says
// so, naming the column, tells no password and runs without the user management, asking nobody to log
// in; nothing is left in the table that would lock everybody out.
TEST_F(UserTables, AUserTableThatCannotHoldThePasswordIsRefusedWithAMessage) {
    MakeUserTables(tablesteps::Integer);
    boxes.clear();
    auto w = Start();
    EXPECT_TRUE(rootPassword.IsEmpty()) << rootPassword.str();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(QvUser->GetValid());
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find(AnsiString("カラム パスワード").str()), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(AnsiString("ユーザ管理を始められません").str()), std::string::npos) << boxes[0];
    EXPECT_TRUE(Rows("QVユーザ", "QVユーザ.ID", "QVユーザ.ID = 0").empty());
}

// ユーザ情報の編集 and グループ情報の編集: 追加 and 保存 that succeed say so below the fields.
TEST_F(UserTables, TheUserAndGroupEditorsConfirmASaveAndAnAdd) {
    answers = {LogInAs("root", &rootPassword)};
    auto w = Start();
    ASSERT_TRUE(QvUser->GetValid());
    std::vector<AnsiString> said;
    ChooseMenu(w->MainMenu2, "ファイル", "ユーザ情報の編集", [&] {
        auto* dlg = WaitForModal<TEditUserDlg>();
        ASSERT_NE(dlg, nullptr);
        said.push_back(dlg->DoneLabel->Caption());
        TypeInto(dlg->CommentEdit, "管理者");
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
        said.push_back(dlg->DoneLabel->Caption());
        TypeNewUser(dlg, "suzuki", "spw");
        TypeKey(Qt::Key_Down);
        QTest::mouseClick(dlg->AddUserBtn, Qt::LeftButton);
        said.push_back(dlg->DoneLabel->Caption());
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(said, (std::vector<AnsiString>{"", "ユーザ root を保存しました。", "ユーザ suzuki を追加しました。"}));
    EXPECT_EQ(Rows("QVユーザ", "QVユーザ.説明", "QVユーザ.ユーザ名 = 'root'"), std::vector<std::string>{AnsiString("管理者").str()});
    EXPECT_EQ(Rows("QVユーザ", "QVユーザ.ユーザ名", "QVユーザ.ユーザ名 = 'suzuki'").size(), 1u);
    said.clear();
    ChooseMenu(w->MainMenu2, "ファイル", "グループ情報の編集", [&] {
        auto* dlg = WaitForModal<TEditGroupDlg>();
        ASSERT_NE(dlg, nullptr);
        TypeInto(dlg->CommentEdit, "最上位");
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
        said.push_back(dlg->DoneLabel->Caption());
        TypeInto(dlg->GroupNameEdit, "営業");
        QTest::mouseClick(dlg->AddGroupBtn, Qt::LeftButton);
        said.push_back(dlg->DoneLabel->Caption());
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(said, (std::vector<AnsiString>{"グループ root を保存しました。", "グループ 営業 を追加しました。"}));
    EXPECT_EQ(Rows("QVグループ", "QVグループ.グループ名", "QVグループ.グループ名 = '営業'").size(), 1u);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
}

// ユーザ情報の編集 names the stored user its form edits. 追加 goes on with the user it added, and a second 追加
// under another name keeps the group picked for the first; 保存 of a name typed over the edited user's asks
// before renaming him (cancelled here: nobody is renamed or moved); 削除 says it is done and leaves the
// form editing nobody, so that 保存 then changes no user.
TEST_F(UserTables, TheUserEditorShowsWhomItEditsAndRenamesNobodyUnasked) {
    answers = {LogInAs("root", &rootPassword)};
    auto w = Start();
    ASSERT_TRUE(QvUser->GetValid());
    std::vector<AnsiString> edited, said;
    const auto note = [&](TEditUserDlg* dlg) {
        edited.push_back(dlg->EditedLabel->Caption());
        said.push_back(dlg->DoneLabel->Caption());
    };
    ChooseMenu(w->MainMenu2, "ファイル", "ユーザ情報の編集", [&] {
        auto* dlg = WaitForModal<TEditUserDlg>();
        ASSERT_NE(dlg, nullptr);
        note(dlg);
        TypeNewUser(dlg, "suzuki", "spw");
        for (int i = 0; i < dlg->GroupCmb->ItemCount() && dlg->GroupCmb->Text() != "一般"; ++i) TypeKey(Qt::Key_Down);
        ASSERT_EQ(dlg->GroupCmb->Text(), AnsiString("一般"));
        QTest::mouseClick(dlg->AddUserBtn, Qt::LeftButton);
        note(dlg);
        // The next user: a name and a password typed, the group left as it is.
        TypeNewUser(dlg, "sato", "tpw");
        EXPECT_EQ(dlg->GroupCmb->Text(), AnsiString("一般"));
        QTest::mouseClick(dlg->AddUserBtn, Qt::LeftButton);
        note(dlg);
        // A name typed over sato's and 保存: the question names him; Escape keeps him as he is.
        TypeInto(dlg->UserNameEdit, "kato");
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
        note(dlg);
        // 削除 of sato, confirmed.
        replies = {Key(Qt::Key_Return)};
        QTest::mouseClick(dlg->DelUserBtn, Qt::LeftButton);
        note(dlg);
        EXPECT_TRUE(dlg->UserNameEdit->Text().IsEmpty());
        // 保存 now edits nobody: refused (the emptied form lacks a group first).
        TypeInto(dlg->UserNameEdit, "kato");
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(edited, (std::vector<AnsiString>{"編集中のユーザ：root", "編集中のユーザ：suzuki", "編集中のユーザ：sato",
                                               "編集中のユーザ：sato", "編集中のユーザ：なし（追加のみ）"}));
    EXPECT_EQ(said, (std::vector<AnsiString>{"", "ユーザ suzuki を追加しました。", "ユーザ sato を追加しました。", "",
                                             "ユーザ sato を削除しました。"}));
    ASSERT_EQ(boxes.size(), 3u) << ::testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find(AnsiString("ユーザ sato の名前を kato に変更します。").str()), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[1], AnsiString("sato を削除します。よろしいですか？").str());
    EXPECT_EQ(boxes[2], AnsiString("グループがありません。").str());
    // The tables read afresh: root as he was, suzuki in 一般, sato gone, nobody named kato.
    EXPECT_EQ(Rows("QVユーザ", "QVユーザ.ID,QVユーザ.グループID", "QVユーザ.ユーザ名 = 'root'"), std::vector<std::string>{"0|0"});
    const std::vector<std::string> general = Rows("QVグループ", "QVグループ.ID", "QVグループ.グループ名 = '一般'");
    ASSERT_EQ(general.size(), 1u);
    const std::vector<std::string> suzuki = Rows("QVユーザ", "QVユーザ.グループID", "QVユーザ.ユーザ名 = 'suzuki'");
    EXPECT_EQ(suzuki, std::vector<std::string>{general[0]});
    EXPECT_TRUE(Rows("QVユーザ", "QVユーザ.ID", "QVユーザ.ユーザ名 = 'sato'").empty());
    EXPECT_TRUE(Rows("QVユーザ", "QVユーザ.ID", "QVユーザ.ユーザ名 = 'kato'").empty());
}

namespace {

// The tables as a new user makes them to turn the user management on: the ID and the name alone, the rest
// left to the first start.
const UserTables::Columns kFewUserColumns = {{"ID", tablesteps::Integer}, {"ユーザ名", tablesteps::Text}};
const UserTables::Columns kFewGroupColumns = {{"ID", tablesteps::Integer}};

// The column names of a table of the sample folder, read afresh.
std::vector<std::string> ColumnsOf(const AnsiString& out, const char* table) {
    CDbHandle handle;
    EXPECT_TRUE(handle.AddFile(out + "/" + table + ".oxr", table));
    TStringList names, types;
    handle.GetCols2(table, &names, &types);
    std::vector<std::string> columns;
    for (int i = 0; i < names.Count(); ++i) columns.push_back(names[i].str());
    return columns;
}

}  // namespace

// The first start of the user management made by a batch run without root's password is refused: it ends
// at once with one line that says to start the window once, and changes nothing; the window's first start
// then announces root's password, with which root logs in, in the window and in batch mode.
// グループ情報の編集 goes on with the group it added: the form shows the new group with its creator as the
// only member, and a 保存 after the 追加 changes the new group, never the one shown before.
TEST_F(UserTables, TheGroupEditorGoesOnWithTheGroupItAdded) {
    answers = {LogInAs("root", &rootPassword)};
    auto w = Start();
    ASSERT_TRUE(QvUser->GetValid());
    const std::vector<std::string> rootNote = Rows("QVグループ", "QVグループ.説明", "QVグループ.ID = 0");
    std::vector<AnsiString> said, members;
    ChooseMenu(w->MainMenu2, "ファイル", "グループ情報の編集", [&] {
        auto* dlg = WaitForModal<TEditGroupDlg>();
        ASSERT_NE(dlg, nullptr);
        TypeInto(dlg->GroupNameEdit, "営業");
        TypeInto(dlg->CommentEdit, "営業の部署");
        QTest::mouseClick(dlg->AddGroupBtn, Qt::LeftButton);
        said.push_back(dlg->DoneLabel->Caption());
        for (int i = 0; i < dlg->MemberList->Count(); ++i) members.push_back(dlg->MemberList->Items(i));
        TypeInto(dlg->CommentEdit, "営業部門");
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
        said.push_back(dlg->DoneLabel->Caption());
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(said, (std::vector<AnsiString>{"グループ 営業 を追加しました。", "グループ 営業 を保存しました。"}));
    EXPECT_EQ(members, std::vector<AnsiString>{"root"});
    EXPECT_EQ(Rows("QVグループ", "QVグループ.説明", "QVグループ.グループ名 = '営業'"),
              std::vector<std::string>{AnsiString("営業部門").str()});
    EXPECT_EQ(Rows("QVグループ", "QVグループ.説明", "QVグループ.ID = 0"), rootNote);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
}

TEST_F(UserTables, ABatchFirstStartWithoutRootsPasswordIsRefusedAndLocksNobodyOut) {
    MakeUserTables(kFewUserColumns, kFewGroupColumns);
    const std::vector<std::string> userColumns = ColumnsOf(out, "QVユーザ"), groupColumns = ColumnsOf(out, "QVグループ");
    std::string tree;
    ASSERT_TRUE(ReadWholeFile(out + "/talvenor-sample.fld", tree));
    const QString base = dir.path() + "/talvenor-sample";
    const QStringList exportArgs = {"-f", ToQString(AnsiString("/得意先")), "-c", ToQString(AnsiString("CSV出力")), "-o", "x.csv"};
    for (const QStringList& login : {QStringList{}, QStringList{"-u", "usradm", "-p", "x"}, QStringList{"-u", "root"}}) {
        SCOPED_TRACE(login.join(' ').toStdString());
        const unattended::TRun run = unattended::Run(dir.path(), base, login + exportArgs);
        unattended::ExpectOneFailureLine(run, {u8"ウィンドウで", "-u root -p"});
        EXPECT_FALSE(QFile::exists(dir.path() + "/x.csv"));
        EXPECT_TRUE(Rows("QVユーザ", "QVユーザ.ID").empty()) << "no user was made";
        EXPECT_EQ(ColumnsOf(out, "QVユーザ"), userColumns);
        EXPECT_EQ(ColumnsOf(out, "QVグループ"), groupColumns);
        std::string after;
        ASSERT_TRUE(ReadWholeFile(out + "/talvenor-sample.fld", after));
        EXPECT_EQ(after, tree) << "the tree file is as it was";
    }
    // The window's first start tells root's password once; root logs in with it.
    answers = {LogInAs("root", &rootPassword)};
    auto w = Start();
    ASSERT_FALSE(rootPassword.IsEmpty()) << "the first start tells root's password";
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(QvUser->GetValid());
    EXPECT_EQ(QvUser->GetUserId(), AnsiString("0"));
    w.reset();
    const unattended::TRun root = unattended::Run(dir.path(), base, QStringList{"-u", "root", "-p", ToQString(rootPassword)} + exportArgs);
    unattended::ExpectQuietSuccess(root);
    EXPECT_TRUE(QFile::exists(dir.path() + "/x.csv"));
}

// A batch first start as root with a password makes that password root's: the run exports, and root logs
// in with it afterwards in the window (nothing was announced: the caller chose it) and in batch mode.
TEST_F(UserTables, ABatchFirstStartAsRootMakesTheGivenPasswordRoots) {
    MakeUserTables(kFewUserColumns, kFewGroupColumns);
    const QString base = dir.path() + "/talvenor-sample";
    const QStringList exportArgs = {"-f", ToQString(AnsiString("/得意先")), "-c", ToQString(AnsiString("CSV出力")), "-o", "x.csv"};
    unattended::ExpectQuietSuccess(unattended::Run(dir.path(), base, QStringList{"-u", "root", "-p", "first-pw"} + exportArgs));
    EXPECT_TRUE(QFile::exists(dir.path() + "/x.csv"));
    EXPECT_EQ(Rows("QVユーザ", "QVユーザ.ユーザ名", "QVユーザ.ID = 0"), std::vector<std::string>{"root"});
    const AnsiString chosen = "first-pw";
    answers = {LogInAs("root", &chosen)};
    auto w = Start();
    EXPECT_TRUE(rootPassword.IsEmpty()) << "nothing to announce";
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(QvUser->GetValid());
    w.reset();
    unattended::ExpectQuietSuccess(unattended::Run(dir.path(), base, QStringList{"-u", "root", "-p", "first-pw"} + exportArgs));
}

// A user table whose ID column is text cannot hold the user management: the window says so in a box and
// goes on without it; a batch run, with or without a user, ends at once with that sentence as its one line
// and does not run its command without the rights it was meant to have.
TEST_F(UserTables, AnIdColumnOfTextEndsABatchRunWithOneLine) {
    MakeUserTables({{"ID", tablesteps::Text}, {"ユーザ名", tablesteps::Text}}, kFewGroupColumns);
    const QString base = dir.path() + "/talvenor-sample";
    const QStringList exportArgs = {"-f", ToQString(AnsiString("/得意先")), "-c", ToQString(AnsiString("CSV出力")), "-o", "x.csv"};
    const std::string sentence = AnsiString("表 QVユーザ のカラム ID は整数でなければなりません。ユーザ管理を始められません。").str();
    for (const QStringList& login : {QStringList{}, QStringList{"-u", "root", "-p", "x"}}) {
        SCOPED_TRACE(login.join(' ').toStdString());
        const unattended::TRun run = unattended::Run(dir.path(), base, login + exportArgs);
        unattended::ExpectOneFailureLine(run, {Cp932ToUtf8(AnsiString(sentence))});
        EXPECT_FALSE(QFile::exists(dir.path() + "/x.csv"));
    }
    boxes.clear();
    auto w = Start();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(QvUser->GetValid());
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], sentence);
}
