// The main window's start-up and ways out: file names, the login, the folder tree's first level, user
// icons, the save question and the closing after a refused login.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "MenuSteps.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/log/AboutBox.h"
#include "app/log/ErrorReporting.h"
#include "app/log/LogForm.h"
#include "app/login/PasswordDlg.h"
#include "app/main/MainForm.h"
#include "app/main/StartupFiles.h"
#include "app/main/UserHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "query/handle/DbHandle.h"
#include "query/handle/DbUserModel.h"
#include "query/select/RecFileList.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "rtl/Socket.h"
#include "rtl/Tick.h"
#include "tests/QtTestSupport.h"
#include "users/LoginHooks.h"
#include "users/PasswordHash.h"
#include "users/QvUser.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ImageList.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/RichEdit.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TreeView.h"

#include "MainWindowFixture.h"

namespace {
// A main window over a tree with the user database (user, group and log table folders, whose tables are
// made at the first login) and the login dialog answered by the test.
struct LoginWindow : MainWindow {
    int savedIterations = GetPasswordHashIterations();
    AnsiString initialPassword;  // root's, told once by the first start
    std::vector<std::function<void(TPasswordDlg*)>> answers;  // one per showing of the login dialog, in turn
    int dialogs = 0;
    std::unique_ptr<QTimer> loginAnswerer;

    void SetUp() override {
        MainWindow::SetUp();
        InstallErrorReporting();          // the users layer's boxes are the system's own
        SetPasswordHashIterations(1000);  // quick hashes
        CTopRuleFolder tree;
        tree.WriteFileName = Path(dir, "books.fld");
        DeleteFile(tree.WriteFileName);  // the fixture's empty one: no backup of it
        for (const char* table : {"QVユーザ", "QVグループ", "QVログ"}) {
            auto* folder = new CRuleFolderTbl(nullptr);
            folder->TableName = table;
            folder->FileName = AnsiString(table) + ".oxr";  // beside the tree file, the working directory
            tree.AddChild(folder);
        }
        ASSERT_TRUE(tree.WriteToFile());
    }
    void TearDown() override {
        loginAnswerer.reset();
        SetPasswordHashIterations(savedIterations);
        RemoveErrorReporting();
        MainWindow::TearDown();
    }
    std::unique_ptr<TFormMain> StartWithLogin() {
        auto w = std::make_unique<TFormMain>(std::vector<AnsiString>{Path(dir, "books")}, Path(dir, "talvenor"));
        LoginHooks().ShowInitialPassword = [this](const AnsiString&, const AnsiString& password) {
            initialPassword = password;
        };
        loginAnswerer = std::make_unique<QTimer>();
        QObject::connect(loginAnswerer.get(), &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TPasswordDlg*>(top); d && d->isVisible() && dialogs < int(answers.size())) {
                    (void)QTest::qWaitForWindowExposed(d);
                    answers[dialogs++](d);
                }
        });
        loginAnswerer->start(5);
        AnswerBoxes();
        w->show();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return w;
    }
    // Answers: the user name and root's password with OK, or "終了".
    std::function<void(TPasswordDlg*)> LogInAs(const char* name) {
        return [this, name](TPasswordDlg* d) {
            d->Username->SetText(name);
            d->Password->SetText(initialPassword);
            QTest::keyClick(d->Password, Qt::Key_Return);
        };
    }
    static void GiveUp(TPasswordDlg* d) { QTest::keyClick(d->Username, Qt::Key_Escape); }

    // The operations of the log table's rows, in order, and their categories and sentences ("区分|本文").
    std::vector<std::string> LogOperations(std::vector<std::string>* texts = nullptr) {
        CDbHandle handle;
        EXPECT_TRUE(handle.AddFile(Path(dir, "QVログ.oxr"), "QVログ"));
        CRecFileList* files = handle.GetRecFileList();
        files->SetOnFetch([](CRecSelect*, int) { return true; });
        std::vector<std::string> ops;
        if (files->Select("QVログ.操作,QVログ.区分,QVログ.本文", "QVログ", ""))
            for (TStringList row; files->Fetch(&row);) {
                ops.push_back(row[0].str());
                if (texts) texts->push_back(row[1].str() + "|" + row[2].str());
            }
        return ops;
    }
};

int Count(const std::vector<std::string>& items, const char* item) {
    return int(std::count(items.begin(), items.end(), std::string(AnsiString(item).str())));
}
}  // namespace

TEST(StartupFiles, NamesFollowTheFirstArgument) {
    QTemporaryDir dir;
    const AnsiString program = Path(dir, "bin/talvenor");
    ASSERT_TRUE(CreateDir(Path(dir, "bin")) && CreateDir(Path(dir, "data")));
    // No argument, or an option first: the program's own path.
    for (const std::vector<AnsiString>& args : {std::vector<AnsiString>{}, {"-f", "x"}, {"/debug"}}) {
        TStartupFiles f = ResolveStartupFiles(args, program);
        EXPECT_EQ(f.BaseIniName, Path(dir, "bin/talvenor.ini"));
        EXPECT_EQ(f.IniFileName, f.BaseIniName);
        EXPECT_EQ(f.WorkDir, Path(dir, "bin"));
    }
    // A base path without its own settings: read beside the program, written to the base.
    Touch(Path(dir, "bin/talvenor.ini"));
    TStartupFiles f = ResolveStartupFiles({Path(dir, "data/sales")}, program);
    EXPECT_EQ(f.BaseIniName, Path(dir, "data/sales.ini"));
    EXPECT_EQ(f.IniFileName, Path(dir, "bin/talvenor.ini"));
    EXPECT_EQ(f.WorkDir, Path(dir, "data"));
    // With its own settings: read and written there.
    Touch(Path(dir, "data/sales.ini"));
    EXPECT_EQ(ResolveStartupFiles({Path(dir, "data/sales")}, program).IniFileName, Path(dir, "data/sales.ini"));
}

TEST(StartupFiles, TheDebugSwitch) {
    EXPECT_TRUE(HasDebugSwitch({"base", "-debug"}));
    EXPECT_TRUE(HasDebugSwitch({"/DEBUG"}));
    EXPECT_FALSE(HasDebugSwitch({"debug", "-debugx", "-f"}));
}

TEST_F(MainWindow, WithoutUserManagementTheTreeShowsTheRoot) {
    auto w = Start();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(GetCurrentDir(), AnsiString(dir.path().toStdString().c_str()));
    EXPECT_EQ(w->StatusBar1->PanelText(0), AnsiString("books.fld"));
    TTreeNode* root = w->TreeView1->Items()->GetFirstNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Data, w->TopFolder->GetDbFolder());
    EXPECT_EQ(w->TreeView1->Selected(), root);
    EXPECT_FALSE(w->FileLog->Visible());
    // The window's user object serves the tables and the definitions; the socket library is started.
    ASSERT_NE(QvUser, nullptr);
    EXPECT_EQ(GetDbUserModel(), QvUser);
    EXPECT_TRUE(SocketStarted());
    // Closing writes the settings to the base path, and asks nothing about unchanged definitions.
    w->Close();
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(FileExists(Path(dir, "books.ini")));
    EXPECT_TRUE(boxes.empty());
    w.reset();
    EXPECT_EQ(QvUser, nullptr);
    EXPECT_EQ(GetDbUserModel(), nullptr);
    EXPECT_FALSE(SocketStarted());
}

TEST_F(MainWindow, FoldersTheUserMayNotSeeGetNoNode) {
    auto w = Start();
    for (const char* name : {"売上", "人事", "在庫"}) w->TopFolder->CreateChild()->Name = name;
    // A folder of another user database is closed to whoever is not logged in there.
    w->TopFolder->Children.Get(1)->AcTableId = "7F3A";
    w->InitTopFolder(true);
    TTreeNode* root = w->TreeView1->Items()->GetFirstNode();
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->Item(0)->Text(), AnsiString("売上"));
    EXPECT_EQ(root->Item(1)->Text(), AnsiString("在庫"));
    EXPECT_TRUE(root->Expanded());
}

TEST_F(LoginWindow, ALoggedInUserIsShownAndChangingUserLogsInAgain) {
    answers = {LogInAs("root"), GiveUp};
    auto w = StartWithLogin();
    ASSERT_EQ(dialogs, 1);
    ASSERT_FALSE(initialPassword.IsEmpty());
    ASSERT_TRUE(QvUserValid());
    EXPECT_EQ(w->StatusBar1->PanelText(0), AnsiString("ユーザ：root  books.fld"));
    EXPECT_EQ(Count(LogOperations(), "ログイン"), 1);
    // "終了" under user management: logout, the login again; given up, the window closes.
    w->FileExitExecute();
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(QvUserValid());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Count(LogOperations(), "ログアウト"), 1);
}

TEST_F(LoginWindow, ARefusedLoginClosesWithoutTouchingTheDefinitions) {
    // The tree file and settings must come through unchanged (nothing but the window part is written).
    std::string before, after, ini;
    ASSERT_TRUE(ReadWholeFile(Path(dir, "books.fld"), before));
    ASSERT_TRUE(WriteWholeFile(Path(dir, "books.ini"), "[Search]\nMaxCount=1000\n"));
    // A wrong password (said in a box), then "終了".
    answers = {[](TPasswordDlg* d) {
                   d->Username->SetText("root");
                   d->Password->SetText("wrong");
                   QTest::keyClick(d->Password, Qt::Key_Return);
               },
               GiveUp};
    auto w = StartWithLogin();
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->LoginRefused);
    // The first login prepared the user tables and gave their folders access settings, a change of the
    // definitions that is not saved without a user: no save question, no tree file, no working copy.
    EXPECT_GT(w->TopFolder->GetModCount(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxTexts[0], AnsiString("ユーザ名またはパスワードが違います。"));
    ASSERT_TRUE(ReadWholeFile(Path(dir, "books.fld"), after));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(FileExists(Path(dir, "books__.fld")));
    EXPECT_FALSE(FileExists(Path(dir, "books_1.fld")));
    ASSERT_TRUE(ReadWholeFile(Path(dir, "books.ini"), ini));
    EXPECT_NE(ini.find("MaxCount=1000"), std::string::npos);
    EXPECT_NE(ini.find("[TreeView1]"), std::string::npos);
    // The refusal is in the log, the password nowhere.
    std::vector<std::string> texts;
    EXPECT_EQ(Count(LogOperations(&texts), "ログイン"), 1);
    for (const std::string& text : texts) EXPECT_EQ(text.find("wrong"), std::string::npos) << text;
}

TEST_F(LoginWindow, AQuietErrorIsOnlyLogged) {
    answers = {LogInAs("root")};
    auto w = StartWithLogin();
    ASSERT_TRUE(QvUserValid());
    const bool quiet = SilentPrintErr;
    SilentPrintErr = true;
    EXPECT_EQ(PrintErr("%s/%d", "x", 7), 3);
    SilentPrintErr = quiet;
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(PrintErrStr(), AnsiString("x/7"));
    std::vector<std::string> texts;
    LogOperations(&texts);
    ASSERT_FALSE(texts.empty());
    const std::string row = AnsiString("エラー|x/7").str();
    EXPECT_EQ(texts.back(), row);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), row), 1);
}

TEST_F(MainWindow, AChangedDefinitionIsKeptInTheWorkingCopyAndShown) {
    auto w = Start();
    EXPECT_FALSE(w->FileSaveFol->Enabled());
    CRuleFolder* added = w->TopFolder->CreateChild();  // one change of the tree
    added->Name = "新しいフォルダ";
    w->RuleFolderChange(added);
    EXPECT_TRUE(w->FileSaveFol->Enabled());
    EXPECT_TRUE(FileExists(Path(dir, "books__.fld")));
    std::string tree;  // only "フォルダ情報の保存" writes the tree file
    ASSERT_TRUE(ReadWholeFile(Path(dir, "books.fld"), tree));
    EXPECT_TRUE(tree.empty());
    TTreeNode* root = w->TreeView1->Items()->GetFirstNode();
    ASSERT_EQ(root->Count(), 1);
    EXPECT_EQ(root->Item(0)->Text(), AnsiString("新しいフォルダ"));
    EXPECT_TRUE(root->Expanded());
}

TEST_F(MainWindow, ANestedCloseIsRefused) {
    auto w = Start();
    CloseCheckDepth = 1;
    bool canClose = true;
    w->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    CloseCheckDepth = 0;
    EXPECT_EQ(w->SaveFolInfo(QvMbYesNoCancel), mrYes);  // nothing changed: no question
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindow, UserIconsLoadUpToTheFirstGap) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("Icons"));
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    for (const char* n : {"00", "01", "03"}) ASSERT_TRUE(icon.save(dir.path() + "/Icons/" + n + ".ico", "PNG"));
    SetCurrentDir(AnsiString(dir.path().toStdString().c_str()));
    auto w = Start();
    TImageList images;
    w->ReadUserIcon(&images);
    EXPECT_EQ(images.Count(), 2);
}

TEST_F(MainWindow, TheSplashStaysItsMinimumTime) {
    SplashMinimumMs = 150;
    uint32_t t0 = TickCount32();
    auto w = std::make_unique<TFormMain>(std::vector<AnsiString>{Path(dir, "books")}, Path(dir, "talvenor"));
    EXPECT_GE(TickCount32() - t0, 150u);
    EXPECT_EQ(st_abox, nullptr);
}

TEST_F(MainWindow, AStartSaysWhatBecameOfTheTreeFile) {
    const AnsiString fld = Path(dir, "books.fld");
    // Missing.
    DeleteFile(fld);
    Start();
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], "フォルダ情報ファイル " + fld + " がありません。\r\nフォルダのない状態で始めます。");
    // Also when its folder is missing.
    {
        auto w = std::make_unique<TFormMain>(std::vector<AnsiString>{"/nonexistent/x"}, Path(dir, "talvenor"));
        w->show();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    ASSERT_EQ(boxTexts.size(), 2u);
    EXPECT_EQ(boxTexts[1], AnsiString("フォルダ情報ファイル /nonexistent/x.fld がありません。\r\nフォルダのない状態で始めます。"));
    boxTexts.erase(boxTexts.begin() + 1);
    // Not a tree file.
    ASSERT_TRUE(WriteWholeFile(fld, std::string("\x13\x7f garbage \x01\x02\x03 that is no tree", 30)));
    Start();
    ASSERT_EQ(boxTexts.size(), 2u);
    EXPECT_EQ(boxTexts[1].Pos(fld), 1 + AnsiString("フォルダ情報ファイル ").Length());
    EXPECT_GT(boxTexts[1].Pos("を読み込めません。"), 0);
    // Cut in half: the tables whose folders were read are named.
    {
        CTopRuleFolder tree;
        tree.WriteFileName = fld;
        for (const char* table : {"顧客", "商品", "売上"}) {
            auto* folder = new CRuleFolderTbl(nullptr);
            folder->Name = AnsiString(table) + "表";
            folder->TableName = table;
            folder->FileName = AnsiString(table) + ".oxr";
            tree.AddChild(folder);
        }
        ASSERT_TRUE(tree.WriteToFile());
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(fld, bytes));
    ASSERT_TRUE(WriteWholeFile(fld, bytes.substr(0, bytes.size() / 2)));
    auto w = Start();
    ASSERT_EQ(boxTexts.size(), 3u);
    const AnsiString text = boxTexts[2];
    EXPECT_EQ(text.Pos("フォルダ情報ファイル " + fld + " は一部しか読み込めませんでした。\r\n読み込めたテーブル：顧客"), 1)
        << text.c_str();
    EXPECT_EQ(text.Pos("売上"), 0) << text.c_str();
    EXPECT_TRUE(w->TopFolder->IsLoadIncomplete());  // the file stays protected
}

TEST_F(MainWindow, WithoutABasePathNoSettingsFileIsMadeUnlessSomethingChanged) {
    const AnsiString program = Path(dir, "talvenor");
    Touch(program + ".fld");
    for (bool change : {false, true}) {
        auto w = std::make_unique<TFormMain>(std::vector<AnsiString>{}, program);
        AnswerBoxes();
        w->show();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        if (change) w->TreeView1->SetColor(clYellow);
        w->Close();
        QApplication::processEvents();
        EXPECT_EQ(FileExists(program + ".ini"), change);
    }
    EXPECT_TRUE(boxes.empty());
}

// バージョン情報 chosen in the menu while the log window shows (DEBUG/PrintLog=1): once the about box is
// closed with 閉じる, the log holds the record engine's figures and then the lookup cache's.
TEST_F(MainWindow, TheAboutBoxLogsTheEnginesAndTheLookupCachesFigures) {
    ASSERT_TRUE(WriteWholeFile(Path(dir, "books.ini"), "[DEBUG]\r\nPrintLog=1\r\n"));
    InstallErrorReporting();  // the log window's trace, as the program has it
    auto w = Start();
    ASSERT_TRUE(w->FileLog->Visible());
    Activate(w.get());
    ChooseMenu(w->MainMenu2, "表示", "ログ表示");
    ASSERT_NE(FormLog, nullptr);
    ASSERT_TRUE(FormLog->isVisible());
    const int before = FormLog->RichEdit1->LineCount();
    Activate(w.get());
    ChooseMenu(w->MainMenu2, "ヘルプ", "バージョン情報", [] {
        auto* box = WaitForModal<TAboutBox>();
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->OKButton, Qt::LeftButton);
    });
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    const AnsiString log = FormLog->RichEdit1->Text();
    EXPECT_GT(FormLog->RichEdit1->LineCount(), before);
    EXPECT_NE(log.Pos("CashMethod_CD="), 0) << log.c_str();
    EXPECT_NE(log.Pos("st_cash_data_ar"), 0);
    delete FormLog;  // the process-wide window the command made
    RemoveErrorReporting();
}
