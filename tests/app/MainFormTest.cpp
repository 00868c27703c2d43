// The main window's start-up and ways out: file names, the login, the folder tree's first level, user
// icons, the save question and the closing after a refused login.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include "app/boxes/QvMessageDlg.h"
#include "app/main/MainForm.h"
#include "app/main/StartupFiles.h"
#include "app/main/UserHooks.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/Files.h"
#include "rtl/Tick.h"
#include "tests/QtTestSupport.h"
#include "MainWindowFixture.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/ImageList.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TreeView.h"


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
    EXPECT_EQ(root->Data, static_cast<CTopRuleFolder*>(w->TopFolder)->GetDbFolder());
    EXPECT_EQ(w->TreeView1->Selected(), root);
    EXPECT_FALSE(w->FileLog->Visible());
    // Closing writes the settings to the base path, and asks nothing about unchanged definitions.
    w->Close();
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(FileExists(Path(dir, "books.ini")));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindow, FoldersTheUserMayNotSeeGetNoNode) {
    UserHooks().CheckAccess = [](CRuleFolder* f, int mode) { return !(mode == 32 && f->Name == "人事"); };
    auto w = Start();
    for (const char* name : {"売上", "人事", "在庫"}) w->TopFolder->CreateChild()->Name = name;
    w->InitTopFolder(true);
    TTreeNode* root = w->TreeView1->Items()->GetFirstNode();
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->Item(0)->Text(), AnsiString("売上"));
    EXPECT_EQ(root->Item(1)->Text(), AnsiString("在庫"));
    EXPECT_TRUE(root->Expanded());
}

TEST_F(MainWindow, ALoggedInUserIsShownAndChangingUserLogsInAgain) {
    int logins = 0, loginRows = 0, logoutRows = 0;
    bool valid = false;
    UserHooks().Login = [&] {
        valid = ++logins == 1;
        return valid ? 1 : -1;
    };
    UserHooks().GetValid = [&] { return valid; };
    UserHooks().Logout = [&] { valid = false; };
    UserHooks().UserName = [] { return AnsiString("山田"); };
    UserHooks().LogLogin = [&] { ++loginRows; };
    UserHooks().LogLogout = [&] { ++logoutRows; };
    auto w = Start();
    EXPECT_EQ(w->StatusBar1->PanelText(0), AnsiString("ユーザ：山田  books.fld"));
    EXPECT_EQ(loginRows, 1);
    // "終了" under user management: logout, the login again; refused, the window closes.
    w->FileExitExecute();
    QApplication::processEvents();
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(logoutRows, 1);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindow, ARefusedLoginClosesWithoutTouchingTheDefinitions) {
    // A tree file and settings that must come through unchanged (nothing but the window part is written).
    ASSERT_TRUE(WriteWholeFile(Path(dir, "books.fld"), "tree as saved"));
    ASSERT_TRUE(WriteWholeFile(Path(dir, "books.ini"), "[Search]\nMaxCount=1000\n"));
    bool asked = false;
    UserHooks().Login = [] { return -1; };
    UserHooks().CheckAccess = [&](CRuleFolder*, int mode) {
        asked |= mode == 64;
        return true;
    };
    auto w = Start();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->LoginRefused);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(boxes.empty());
    std::string tree, ini;
    ASSERT_TRUE(ReadWholeFile(Path(dir, "books.fld"), tree));
    EXPECT_EQ(tree, "tree as saved");
    EXPECT_FALSE(FileExists(Path(dir, "books__.fld")));
    ASSERT_TRUE(ReadWholeFile(Path(dir, "books.ini"), ini));
    EXPECT_NE(ini.find("MaxCount=1000"), std::string::npos);
    EXPECT_NE(ini.find("[TreeView1]"), std::string::npos);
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
