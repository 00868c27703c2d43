// Users and rights on every road, on the sample with the user management on: the first start ended while
// root's password shows, a folder's process asked by a user without the right to change the folder (tool
// button, pop-up, batch), the list preview and the batch print of a user without the output right, a user
// with a Japanese name changing his own password, the id counter row kept out of root's listing, and batch
// runs under cron's bare environment. Each is driven by keys and clicks on the real window, or by the
// program run with standard input closed, and read back from the tables, the files and standard error.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "SampleUsersFixture.h"
#include "app/frame/QvBoardForm.h"
#include "app/frame/QvFloatForm.h"
#include "app/import/ReadCsvDlg.h"
#include "app/import/SelectFolderDlg.h"
#include "app/login/EditUserDlg.h"
#include "app/main/UserHooks.h"
#include "users/UserEditors.h"
#include "cards/PreviewForm.h"
#include "folders/base/StringsList.h"
#include "folders/defs/RuleFolder.h"
#include "recfile/table/OxRecord.h"
#include "rtl/CFormat.h"
#include "users/PasswordHash.h"
#include "users/QvUser.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/TreeView.h"
#include "vcl/controls/ActionList.h"
#include "views/StringGridEx.h"

namespace {

// Copies the files of a folder (and its sub-folders) into another: the disk as a process ended now leaves it.
void RrCopyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + entry.fileName();
        if (entry.isDir()) RrCopyFolder(entry.filePath(), target);
        else QFile::copy(entry.filePath(), target);
    }
}

// 売上's rights for the group 営業部 apart from what a test adds: see the definition, read, update and add.
constexpr int kRrSalesBase = 0x2d;
constexpr int kRrOutputRefused = 0xf00;  // 外部可 unchecked
constexpr int kRrSeeFolder = 0x20;

struct RightsRoads : SampleUsers {
    const AnsiString tanakaPassword = "tanaka-pw";
    AnsiString database;

    // The first start (root) makes the user database; the group 営業部 and its member 田中 are then written
    // into it.
    void MakeTanaka() {
        answers = {LogInAs("root", &rootPassword)};
        Start().reset();
        ASSERT_EQ(dialogs, 1);
        CDbHandle handle;
        ASSERT_TRUE(handle.AddFile(out + "/QVグループ.oxr", "QVグループ"));
        ASSERT_TRUE(handle.AddFile(out + "/QVユーザ.oxr", "QVユーザ"));
        TStringList group, user;
        for (const char* v : {"7", "営業部", "7"}) group.Add(v);
        for (const char* v : {"7", "田中", "7"}) user.Add(v);
        user.Add(MakePasswordHash(tanakaPassword));
        // As the user editor adds him: he owns his row, the user management group shares it.
        for (const char* v : {"7", "1"}) user.Add(v);
        ASSERT_TRUE(handle.GetRecFileList()->Insert("QVグループ.ID,QVグループ.グループ名,QVグループ.メンバー", "QVグループ", &group));
        ASSERT_TRUE(handle.GetRecFileList()->Insert(
            "QVユーザ.ID,QVユーザ.ユーザ名,QVユーザ.グループID,QVユーザ.パスワード,QVユーザ.__PU_OWNER_ID__,QVユーザ.__PU_GROUP_ID__",
            "QVユーザ", &user));
        COxRecord users;
        users.SetFileName(out + "/QVユーザ.oxr");
        ASSERT_GE(users.Open(), 0);
        ASSERT_TRUE(users.GetAcTableId(database));
    }

    // 売上 belongs to root and root's group and gives 営業部 salesMask (others nothing, and no output when
    // 営業部 has none); the root folder lets everybody see
    // the tree. With process set, 売上 has a process that marks every listed row's 担当者 処理済.
    void SetSalesRights(int salesMask, bool process) {
        CTopRuleFolder tree;
        tree.SetIniFileName("talvenor-sample", "talvenor-sample");
        ASSERT_TRUE(tree.ReadFromFile());
        CRuleFolder* sales = nullptr;
        for (int i = 0; i < tree.Children.Count(); ++i) {
            CRuleFolder* f = tree.Children.Get(i);
            if (f->Name == "売上") sales = f;
            // The user database's folders as the first start sets them: usradm's and his group's alone.
            if (f->Name == "QVユーザ" || f->Name == "QVグループ") {
                f->AcTableId = database;
                f->OwnerId = f->GroupId = "1";
                f->AccMode = "ff:ff:0:";
            }
        }
        ASSERT_NE(sales, nullptr);
        for (CRuleFolder* f : {static_cast<CRuleFolder*>(&tree), sales}) {
            f->AcTableId = database;
            f->OwnerId = "0";
            f->GroupId = "0";
        }
        tree.AccMode = CFormat("ff:ff:%x:7=%d:", kRrSeeFolder, kRrSeeFolder);
        // Others than the owners and 営業部 may do nothing, nor output when 営業部 may not.
        sales->AccMode = CFormat("ff:ff:%x:7=%d:", salesMask & kRrOutputRefused, salesMask);
        if (process) {
            sales->SearchCmdName = "処理済み";
            sales->SearchCmd = "setvalue('担当者', '処理済')";
            sales->ActionFlags |= 0x200 | 0x4000;  // the process command, run without asking
        }
        ASSERT_TRUE(tree.WriteToFile());
        COxRecord table;
        table.SetFileName(out + "/売上.oxr");
        ASSERT_GE(table.Open(), 0);
        ASSERT_TRUE(table.SetUserId("0", "0"));
        ASSERT_TRUE(table.SetAcTableId(database));
        ASSERT_TRUE(table.SetAccMode(sales->AccMode));
    }

    std::unique_ptr<TFormMain> LogIn(const char* name, const AnsiString* password) {
        answers = {LogInAs(name, password)};
        dialogs = 0;
        auto w = Start();
        EXPECT_EQ(dialogs, 1);
        return w;
    }
    static TTreeNode* Node(TFormMain* w, const char* text) {
        TTreeNode* root = w->TreeView1->Items()->GetFirstNode();
        if (root && root->Text() == text) return root;
        for (int i = 0; root && i < root->Count(); ++i)
            if (root->Item(i)->Text() == text) return root->Item(i);
        return nullptr;
    }
    // Clicks the folder in the tree and waits for its listing.
    static void ClickFolder(TFormMain* w, const char* text) {
        TTreeNode* node = Node(w, text);
        ASSERT_NE(node, nullptr) << text;
        w->TreeView1->scrollToItem(node);
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, w->TreeView1->visualItemRect(node).center());
        for (int i = 0; i < 400 && w->ResultList->Count() == 0; ++i) QTest::qWait(5);
        ASSERT_GT(w->ResultList->Count(), 0) << text;
    }
    static QPoint FirstCell(TFormMain* w) {
        TStringGridEx* g = w->StringGridEx1;
        const TRect rc = g->CellRect(g->FixedCols(), g->FixedRows());
        return QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
    }
    size_t Marked() { return Rows("売上", "売上.担当者", "売上.担当者 = '処理済'").size(); }
};

// The program run as cron runs it: an environment of PATH and HOME alone, standard input closed.
int RrRunBare(const QString& dir, const QStringList& args, QString* err) {
    QProcess run;
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", dir);
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(dir);
    run.setStandardInputFile(QProcess::nullDevice());
    run.start(TALVENOR_PROGRAM, QStringList{dir + "/talvenor-sample"} + args);
    if (!run.waitForFinished(120000)) return -1;
    *err = QString::fromUtf8(run.readAllStandardError());
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}

QString RrQ(const char* text) { return ToQString(AnsiString(text)); }

}  // namespace

// The first start's window is ended while root's password shows (its files copied at that moment, as a
// crash or a logout leaves them): root was not stored yet, so the next start on those files is a first
// start again, tells a new password and root logs in with it.
TEST_F(RightsRoads, AFirstStartEndedWhileRootsPasswordShowsIsMadeAgain) {
    QTemporaryDir ended;
    std::vector<std::string> storedWhileShown;
    answers = {LogInAs("root", &rootPassword)};
    {
        auto w = std::make_unique<TFormMain>(std::vector<AnsiString>{out + "/talvenor-sample"}, out + "/talvenor");
        LoginHooks().ShowInitialPassword = [&](const AnsiString&, const AnsiString& password) {
            rootPassword = password;
            storedWhileShown = Rows("QVユーザ", "QVユーザ.ユーザ名");
            RrCopyFolder(dir.path(), ended.path());
        };
        ShowAndWait(w.get());
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        ASSERT_EQ(dialogs, 1);
        EXPECT_TRUE(QvUser->GetValid());
    }
    EXPECT_EQ(storedWhileShown, std::vector<std::string>{}) << "nothing of the users is stored before the password is seen";
    const AnsiString first = rootPassword;
    ASSERT_FALSE(first.IsEmpty());

    out = ended.path().toStdString().c_str();
    rootPassword = AnsiString();
    answers = {LogInAs("root", &rootPassword)};
    dialogs = 0;
    auto again = Start();
    ASSERT_FALSE(rootPassword.IsEmpty()) << "the start after the crash tells root's password again";
    EXPECT_NE(rootPassword, first);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(QvUser->GetValid());
    EXPECT_EQ(Rows("QVユーザ", "QVユーザ.ユーザ名", "QVユーザ.ID = 0"), std::vector<std::string>{"root"});
}

// 田中 may read and change 売上's records but not change the folder: its process is refused on the tool
// button, on the list's pop-up and in batch, with the right named, and no row is marked.
TEST_F(RightsRoads, AFoldersProcessAsksTheRightToChangeTheFolderOnEveryRoad) {
    MakeTanaka();
    SetSalesRights(kRrSalesBase, true);
    {
        auto w = LogIn("田中", &tanakaPassword);
        ClickFolder(w.get(), "売上");
        const std::string refusal = "フォルダ /Talvenor/売上 を変更するアクセス権がありません。処理は実行できません。";
        QWidget* button = w->ToolBar5->widgetForAction(w->FolDoCmd->QtAction());
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        boxes.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        for (int i = 0; i < 400 && boxes.empty(); ++i) QTest::qWait(5);
        EXPECT_EQ(boxes, std::vector<std::string>{refusal});
        EXPECT_EQ(Marked(), 0u);

        boxes.clear();
        EXPECT_TRUE(ChoosePopupItem(w->StringGridEx1->viewport(), FirstCell(w.get()), "処理「処理済み」の実行"));
        for (int i = 0; i < 400 && boxes.empty(); ++i) QTest::qWait(5);
        EXPECT_EQ(boxes, std::vector<std::string>{refusal});
        EXPECT_EQ(Marked(), 0u);
    }
    QString err;
    EXPECT_EQ(Batch({"-u", RrQ("田中"), "-p", ToQString(tanakaPassword), "-f", RrQ("/売上"), "-c", RrQ("処理")}, &err), 1);
    EXPECT_TRUE(err.contains(RrQ("フォルダ /Talvenor/売上 を変更するアクセス権がありません。"))) << err.toStdString();
    EXPECT_EQ(Marked(), 0u);

    // With the right the same process runs.
    SetSalesRights(kRrSalesBase | 0x40, true);
    EXPECT_EQ(Batch({"-u", RrQ("田中"), "-p", ToQString(tanakaPassword), "-f", RrQ("/売上"), "-c", RrQ("処理")}, &err), 0)
        << err.toStdString();
    EXPECT_GT(Marked(), 0u);
}

// Without 外部可 on 売上, Ctrl+P in the list says the output right is missing and shows no preview; a batch
// print names the right before it looks for the printer.
TEST_F(RightsRoads, ThePreviewAndTheBatchPrintAskTheOutputRightFirst) {
    MakeTanaka();
    SetSalesRights(kRrSalesBase | kRrOutputRefused, false);
    {
        auto w = LogIn("田中", &tanakaPassword);
        ClickFolder(w.get(), "売上");
        bool previewed = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* p = dynamic_cast<TPreviewForm*>(top); p && p->isVisible()) {
                    previewed = true;
                    p->close();
                }
        });
        closer.start(5);
        boxes.clear();
        QTest::mouseClick(w->StringGridEx1->viewport(), Qt::LeftButton, {}, FirstCell(w.get()));
        TypeKey(Qt::Key_P, Qt::ControlModifier);
        for (int i = 0; i < 400 && boxes.empty(); ++i) QTest::qWait(5);
        EXPECT_EQ(boxes, std::vector<std::string>{"外部出力のアクセス権がありません。"});
        EXPECT_FALSE(previewed);
    }
    for (const char* printer : {"no-such-printer", "out.pdf", ""}) {
        QString err;
        EXPECT_EQ(Batch({"-u", RrQ("田中"), "-p", ToQString(tanakaPassword), "-f", RrQ("/売上"), "-c", RrQ("印刷"), "-o", printer}, &err), 1);
        EXPECT_TRUE(err.startsWith(RrQ("外部出力のアクセス権がありません。"))) << printer << ": " << err.toStdString();
        EXPECT_FALSE(err.contains(RrQ("プリンター"))) << err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.path() + "/out.pdf"));
    }
}

// root adds 佐藤 in ユーザ情報の編集 (the group box keeps what it shows while the name is typed over), then
// 佐藤 and 田中 each find ユーザ情報の編集 in the ファイル menu and change their own password there; the new
// passwords log in, in batch.
TEST_F(RightsRoads, UsersWithJapaneseNamesChangeTheirOwnPasswords) {
    MakeTanaka();
    SetSalesRights(kRrSalesBase, false);
    auto typeInto = [](TEdit* edit, const char* text) {
        Activate(edit->window());
        QTest::mouseClick(edit, Qt::LeftButton);
        TypeKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(QString::fromUtf8(Cp932ToUtf8(text).c_str()));
    };
    {
        auto w = LogIn("root", &rootPassword);
        ChooseMenu(w->MainMenu2, "ファイル", "ユーザ情報の編集", [&] {
            auto* dlg = WaitForModal<TEditUserDlg>();
            ASSERT_NE(dlg, nullptr);
            typeInto(dlg->UserNameEdit, "佐藤");
            EXPECT_EQ(dlg->GroupCmb->Text(), AnsiString("root")) << "typing a name keeps the group shown";
            Activate(dlg);
            dlg->GroupCmb->setFocus();
            for (int i = 0; i < dlg->GroupCmb->ItemCount() && dlg->GroupCmb->Text() != "営業部"; ++i) TypeKey(Qt::Key_Down);
            ASSERT_EQ(dlg->GroupCmb->Text(), AnsiString("営業部"));
            typeInto(dlg->PasswordEdit1, "sato-1");
            typeInto(dlg->PasswordEdit2, "sato-1");
            typeInto(dlg->CommentEdit, "営業");
            QTest::mouseClick(dlg->AddUserBtn, Qt::LeftButton);
            QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
        });
        EXPECT_EQ(Rows("QVユーザ", "QVユーザ.グループID,QVユーザ.説明", "QVユーザ.ユーザ名 = '佐藤'"),
                  std::vector<std::string>{"7|営業"});
    }
    struct Case {
        const char* name;
        AnsiString old;
        const char* fresh;
    };
    for (const Case& c : {Case{"佐藤", "sato-1", "sato-2"}, Case{"田中", tanakaPassword, "tanaka-2"}}) {
        {
            auto w = LogIn(c.name, &c.old);
            ASSERT_TRUE(QvUser->GetValid()) << c.name;
            ChooseMenu(w->MainMenu2, "ファイル", "ユーザ情報の編集", [&] {
                auto* dlg = WaitForModal<TEditUserDlg>();
                ASSERT_NE(dlg, nullptr);
                EXPECT_EQ(dlg->UserNameEdit->Text(), AnsiString(c.name));
                typeInto(dlg->PasswordEdit1, c.fresh);
                typeInto(dlg->PasswordEdit2, c.fresh);
                QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
                QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
            });
        }
        QString err;
        const QString file = dir.path() + "/own.csv";
        EXPECT_EQ(Batch({"-u", RrQ(c.name), "-p", c.fresh, "-f", RrQ("/売上"), "-c", RrQ("CSV出力"), "-o", file}, &err), 0)
            << c.name << ": " << err.toStdString();
        EXPECT_EQ(Batch({"-u", RrQ(c.name), "-p", ToQString(c.old), "-f", RrQ("/売上"), "-c", RrQ("CSV出力"), "-o", file}, &err), 2)
            << c.name;
    }
}

// Under cron's bare environment with standard input closed, a batch run writes its own lines alone: none
// for a run that succeeds, one that names -u and -p for a run that did not log in, and one for a window
// asked for with no display, each with an exit code of the program's own.
TEST_F(RightsRoads, BatchRunsInABareEnvironmentWriteOnlyTheirOwnLines) {
    MakeTanaka();
    SetSalesRights(kRrSalesBase, false);
    struct Case {
        QStringList args;
        int code;
        const char* line;  // the one line expected (its start); null for none
    };
    const Case cases[] = {
        {{"-u", RrQ("田中"), "-p", ToQString(tanakaPassword), "-f", RrQ("/売上"), "-c", RrQ("CSV出力"), "-o", "bare.csv"}, 0, nullptr},
        {{"-f", RrQ("/売上"), "-c", RrQ("CSV出力"), "-o", "bare.csv"}, 2, "ログインできません。このフォルダツリーはユーザ管理されています。-u"},
        {{"-f", RrQ("/売上"), "-c", RrQ("対話")}, 1, "ウィンドウを開けません。画面がありません"},
    };
    for (const Case& c : cases) {
        QString err;
        EXPECT_EQ(RrRunBare(dir.path(), c.args, &err), c.code) << c.args.join(' ').toStdString() << ": " << err.toStdString();
        const QStringList lines = err.split('\n', Qt::SkipEmptyParts);
        if (!c.line) {
            EXPECT_TRUE(lines.isEmpty()) << err.toStdString();
            continue;
        }
        ASSERT_EQ(lines.size(), 1) << err.toStdString();
        EXPECT_TRUE(lines[0].startsWith(RrQ(c.line))) << err.toStdString();
    }
}

// After a change of user (ファイル → 終了, then the login dialog), 田中 finds ユーザ情報の編集 enabled as
// well, an import dialog without the file name root typed, and a table list without the user database.
TEST_F(RightsRoads, AfterAChangeOfUserTanakaFindsTheUserEditor) {
    MakeTanaka();
    SetSalesRights(kRrSalesBase, false);
    answers = {LogInAs("root", &rootPassword), LogInAs("田中", &tanakaPassword)};
    dialogs = 0;
    auto w = Start();
    ASSERT_EQ(dialogs, 1);
    // root types a file name into the import dialog of 売上 and cancels it: the dialog keeps the name for
    // its next opening by the same user.
    ClickFolder(w.get(), "売上");
    QTimer steps;
    WhenModalShown<TReadCsvDlg>(steps, [&](TReadCsvDlg* d) {
        QTest::mouseClick(d->FileNameEdit, Qt::LeftButton);
        TypeKey(Qt::Key_A, Qt::ControlModifier);  // over a name an earlier import of the run left
        TypeText("/tmp/root-only.csv");
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    ChooseMenu(w->MainMenu2, "データ", "CSV取込");
    EXPECT_EQ(ReadCsvDlgFileName, AnsiString("/tmp/root-only.csv"));
    ChooseMenu(w->MainMenu2, "ファイル", "終了");
    for (int i = 0; i < 400 && dialogs < 2; ++i) QTest::qWait(5);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    ASSERT_EQ(dialogs, 2);
    ASSERT_TRUE(QvUser->GetValid());
    EXPECT_EQ(QvUser->SearchUserName(QvUser->GetUserId()), AnsiString("田中"));
    EXPECT_TRUE(MenuItemEnabled(w->MainMenu2, "ファイル", "ユーザ情報の編集"));
    // 田中's import dialog starts without root's file name, and its 表選択 lists the tables he may see,
    // not the user database's.
    ClickFolder(w.get(), "売上");
    AnsiString fileName = "?";
    std::vector<std::string> offered;
    WhenModalShown<TReadCsvDlg>(steps, [&](TReadCsvDlg* d) {
        fileName = d->FileNameEdit->Text();
        QTimer* again = &steps;
        WhenModalShown<TSelectFolderDlg>(*again, [&](TSelectFolderDlg* pick) {
            for (int i = 0; i < pick->FolderListBox->Count(); ++i) offered.push_back(pick->FolderListBox->Items(i).str());
            QTest::mouseClick(pick->Button2, Qt::LeftButton);
        });
        QTest::mouseClick(d->SelectTabBtn, Qt::LeftButton);
        again->stop();
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    ChooseMenu(w->MainMenu2, "データ", "CSV取込");
    EXPECT_TRUE(fileName.IsEmpty()) << fileName.str();
    EXPECT_NE(std::find(offered.begin(), offered.end(), AnsiString("売上").str()), offered.end());
    for (const char* hidden : {"QVユーザ", "QVグループ"})
        EXPECT_EQ(std::find(offered.begin(), offered.end(), AnsiString(hidden).str()), offered.end()) << hidden;
}

// 設定を保存 in the import dialog stores the import settings with the folder, a change of its definition: 田中
// without the right to change 売上 is refused with a box and the folder keeps no settings; with the right
// they are stored.
TEST_F(RightsRoads, TheImportSettingsAreStoredOnlyWithTheRightToChangeTheFolder) {
    MakeTanaka();
    for (const int mask : {kRrSalesBase, kRrSalesBase | 0x40}) {
        SetSalesRights(mask, false);
        auto w = LogIn("田中", &tanakaPassword);
        ClickFolder(w.get(), "売上");
        boxes.clear();
        QTimer steps;
        WhenModalShown<TReadCsvDlg>(steps, [&](TReadCsvDlg* d) {
            QTest::mouseClick(d->FileNameEdit, Qt::LeftButton);
            TypeText("/tmp/settings.csv");
            QTest::mouseClick(d->SaveParamBtn, Qt::LeftButton);
            for (int i = 0; i < 100 && boxes.empty(); ++i) QTest::qWait(5);
            QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
        });
        ChooseMenu(w->MainMenu2, "データ", "CSV取込");
        CRuleFolder* sales = nullptr;
        for (int i = 0; i < w->TopFolder->Children.Count(); ++i)
            if (w->TopFolder->Children.Get(i)->Name == "売上") sales = w->TopFolder->Children.Get(i);
        ASSERT_NE(sales, nullptr);
        if (mask & 0x40) {
            EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
            EXPECT_NE(sales->CsvParam.str().find("/tmp"), std::string::npos) << sales->CsvParam.str();
        } else {
            EXPECT_EQ(boxes, std::vector<std::string>{AnsiString("変更するアクセス権がありません。").str()});
            EXPECT_TRUE(sales->CsvParam.IsEmpty()) << sales->CsvParam.str();
        }
    }
}

// The boards and the views dragged out of the result tabs show the rows of the user who opened them: at a
// change of user (ファイル → 終了) they close with him, so that the next user sees none of them.
TEST_F(RightsRoads, AChangeOfUserClosesTheBoardsAndTheFloatingViews) {
    MakeTanaka();
    SetSalesRights(kRrSalesBase, false);
    answers = {LogInAs("root", &rootPassword), LogInAs("田中", &tanakaPassword)};
    dialogs = 0;
    auto w = Start();
    ASSERT_EQ(dialogs, 1);
    ClickFolder(w.get(), "売上");
    // The 検索 tab pressed again and dragged out makes a floating view.
    QWidget* bar = w->TabControl1->TabBar();
    QPoint tab;
    for (int y = 0; y < bar->height() && tab.isNull(); ++y)
        for (int x = 0; x < bar->width() && tab.isNull(); ++x)
            if (w->TabControl1->IndexOfTabAt(x, y) == 0) tab = QPoint(x + 10, bar->height() / 2);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, tab);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, tab);
    QTest::mouseMove(bar, tab + QPoint(20, -30));
    QTest::mouseMove(bar, tab + QPoint(200, -200));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, tab + QPoint(200, -200));
    ChooseMenu(w->MainMenu2, "表示", "ボード表示");
    const auto shown = [] {
        int views = 0, boards = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            if (dynamic_cast<TQvFloatForm*>(top)) ++views;
            if (dynamic_cast<TQvBoardForm*>(top)) ++boards;
        }
        return std::make_pair(views, boards);
    };
    ASSERT_GE(shown().first, 1);
    ASSERT_EQ(shown().second, 1);
    ChooseMenu(w->MainMenu2, "ファイル", "終了");
    for (int i = 0; i < 400 && dialogs < 2; ++i) QTest::qWait(5);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    ASSERT_EQ(dialogs, 2);
    EXPECT_EQ(QvUser->SearchUserName(QvUser->GetUserId()), AnsiString("田中"));
    EXPECT_EQ(shown(), std::make_pair(0, 0));
}

// The id counter row that an add makes in the user table is no user: while root is logged in, a query of
// the table (through the rights filter every table handle applies, as root's listing of the folder does)
// has every user by name and no row without one; the row itself is in the table, read past the filter.
TEST_F(RightsRoads, RootsQueryOfTheUserTableHasNoRowWithoutAName) {
    MakeTanaka();
    auto w = LogIn("root", &rootPassword);
    ASSERT_TRUE(QvUser->GetValid());
    TUserEditForm sato;
    sato.UserName = "佐藤";
    sato.Password1 = sato.Password2 = "sato-1";
    sato.GroupName = "営業部";
    QvUser->AddUser(sato);
    ASSERT_EQ(Rows("QVユーザ", "QVユーザ.ユーザ名", "QVユーザ.ID = -1"), std::vector<std::string>{""})
        << "the add made the counter row";
    CDbHandle handle;
    ASSERT_TRUE(handle.AddFile(out + "/QVユーザ.oxr", "QVユーザ"));
    CRecFileList* files = handle.GetRecFileList();
    // The rights filter, as a handle puts it in place before each listing.
    files->SetOnFetch([](CRecSelect* query, int kind) { return QvUser->RecSelFetch(query, kind); });
    std::vector<std::string> seen;
    ASSERT_TRUE(files->Select("QVユーザ.ID,QVユーザ.ユーザ名", "QVユーザ", ""));
    for (TStringList row; files->Fetch(&row);) seen.push_back((row[0] + "|" + row[1]).str());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{AnsiString("0|root").str(), AnsiString("1|usradm").str(),
                                              AnsiString("7|田中").str(), AnsiString("8|佐藤").str()}));
}

// Root's batch output of the user table's folder, a folder added without columns to list: the run fails
// with a line that names the folder and why nothing is listed, not with the bare command failure, and
// writes no file. The table itself holds the users.
TEST_F(RightsRoads, RootsBatchOutputOfAFolderWithoutColumnsSaysWhy) {
    MakeTanaka();
    QString err;
    EXPECT_EQ(Batch({"-u", "root", "-p", ToQString(rootPassword), "-f", RrQ("/QVユーザ"), "-c", RrQ("CSV出力"), "-o",
                     "users.csv"},
                    &err),
              1);
    EXPECT_TRUE(err.contains(RrQ("QVユーザ に出力する一覧がありません（一覧に表示する列が定義されていないか")))
        << err.toStdString();
    EXPECT_FALSE(err.contains(RrQ("が失敗しました。"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.path() + "/users.csv"));
    EXPECT_FALSE(Rows("QVユーザ", "QVユーザ.ユーザ名", "QVユーザ.ユーザ名 = '田中'").empty());
}

// The change of user made from the folder tree that has the keyboard focus (a click on the root, then
// Ctrl+Q): the tree rebuilt for 田中 lists its root, and the ファイル menu offers him ユーザ情報の編集.
TEST_F(RightsRoads, AChangeOfUserFromTheFocusedTreeShowsTheNewUsersCommands) {
    MakeTanaka();
    SetSalesRights(kRrSalesBase, false);
    answers = {LogInAs("root", &rootPassword), LogInAs("田中", &tanakaPassword)};
    dialogs = 0;
    auto w = Start();
    ASSERT_EQ(dialogs, 1);
    Activate(w.get());
    TTreeNode* root = Node(w.get(), "Talvenor");
    ASSERT_NE(root, nullptr);
    QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, w->TreeView1->visualItemRect(root).center());
    ASSERT_TRUE(w->TreeView1->hasFocus());
    TypeKey(Qt::Key_Q, Qt::ControlModifier);
    for (int i = 0; i < 400 && dialogs < 2; ++i) QTest::qWait(5);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    ASSERT_EQ(dialogs, 2);
    ASSERT_EQ(QvUser->SearchUserName(QvUser->GetUserId()), AnsiString("田中"));
    EXPECT_TRUE(MenuItemEnabled(w->MainMenu2, "ファイル", "ユーザ情報の編集"));
    EXPECT_EQ(w->Caption(), AnsiString("Talvenor - /Talvenor"));
}
