// The settings file: what a start-up reads from it (limits, tunables, access letters, the menu layout,
// the cool-bar bands) and what closing writes back and the next start-up restores.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "views/FontText.h"
#include "app/main/AccessLetters.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "recfile/engine/Tunables.h"
#include "rtl/Files.h"
#include "rtl/IniFile.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/TreeView.h"
#include "users/QvUser.h"
#include "views/ListViewRecids.h"
#include "views/StringGridEx.h"

namespace {
struct Settings : ::testing::Test {
    QTemporaryDir dir;
    AnsiString cwd = GetCurrentDir();
    // Address and original value of each tunable. They are plain variables outside the window, so
    // a value read from one test's file would otherwise last into the next test.
    std::vector<std::pair<int*, int>> tunables;

    void SetUp() override {
        SplashMinimumMs = 0;
        ASSERT_TRUE(WriteWholeFile(Base() + ".fld", ""));  // a tree without folders
        // The table ends at an entry with a null section. The values are copied before a test
        // starts a window, so TearDown can write them back through the same pointers.
        for (const TunableSetting* t = TunableSettings(); t->section; ++t) tunables.emplace_back(t->value, *t->value);
    }
    void TearDown() override {
        for (auto& [var, value] : tunables) *var = value;
        LvRecidsNoCheck = false;
        // TearDown runs before the members are destroyed, so the process is back in its old
        // directory before dir removes the temporary one.
        SetCurrentDir(cwd);
        SplashMinimumMs = 1800;
    }
    AnsiString Base() const { return AnsiString((dir.path().toStdString() + "/books").c_str()); }
    AnsiString IniName() const { return Base() + ".ini"; }
    // Starts a window on the base path whose settings file holds text (none when text is null).
    std::unique_ptr<TFormMain> Start(const char* text, std::vector<AnsiString> extra = {}) {
        // A null text leaves an existing books.ini untouched, which is how a test restarts on the
        // file an earlier window wrote. A non-null text replaces the whole file, so keys from an
        // earlier round do not linger.
        if (text) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and this function
            // returns a window.
            EXPECT_TRUE(WriteWholeFile(IniName(), text));
        }
        std::vector<AnsiString> args{Base()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto w = std::make_unique<TFormMain>(args, AnsiString((dir.path().toStdString() + "/talvenor").c_str()));
        w->show();
        // The settings are read while events are processed, not in the constructor, so a caller
        // may check them only after these rounds.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return w;
    }
    std::vector<AnsiString> BandNames(TFormMain& w) {
        std::vector<AnsiString> names;
        for (int i = 0; i < w.CoolBar1->BandCount(); ++i) names.push_back(w.CoolBar1->Bands(i).Control->Name);
        return names;
    }
};
}  // namespace

TEST_F(Settings, OnlyTheSearchLimitKeepsEveryOtherDefault) {
    auto w = Start("[Search]\nMaxCount=1000\n");
    EXPECT_EQ(w->SearchMaxCount, 1000);
    EXPECT_EQ(w->SearchMaxExpand, 200);
    // The window starts with row numbers on; a file without the key turns them off.
    EXPECT_FALSE(w->ShowGridNum);
    // These two live outside the window; the defaults are seen here only because TearDown puts the
    // tunables back after each test.
    EXPECT_EQ(OxKeySize, 1024);
    EXPECT_EQ(UpdBufMax_OX, 10000);
    EXPECT_TRUE(w->MainMenu2->Visible());
    EXPECT_EQ(QvUser->GetDenyAccess(), 0);
    EXPECT_EQ(w->TabControl1->TabPosition(), tpBottom);
}

TEST_F(Settings, TunablesOfTheLowerLayersAndTheBlockSeed) {
    auto w = Start("[DB]\nOxKeySize=4096\nUpdBufMax_OX=20\nMaxCash_CD=7\nvvv0_CD=0\n[DEBUG]\nOxrRecidsNoCheck=1\n"
                   "RecidsNoCheck=1\n[FUTURE]\nOxrRecUniv=9\nBlockFlat_OX=50\n[Search]\nMaxExpand=30\n");
    EXPECT_EQ(OxKeySize, 4096);
    EXPECT_EQ(UpdBufMax_OX, 20);
    EXPECT_EQ(MaxCash_CD, 7);
    EXPECT_EQ(vvv0_CD, 0);
    EXPECT_EQ(OxrRecidsNoCheck, 1);
    EXPECT_TRUE(LvRecidsNoCheck);
    EXPECT_EQ(OxrRecUniv, 9);
    // The 50 in the file is not taken over as it stands: the variable gets BlockFlatSeed(1)
    // instead. The loop below shows that 0 and 100 are stored unchanged.
    EXPECT_EQ(BlockFlat_OX, BlockFlatSeed(1));
    EXPECT_NE(BlockFlat_OX, 50);
    EXPECT_EQ(w->SearchMaxExpand, 30);
    w.reset();
    for (int value : {0, 100}) {
        // Clears what the previous window left, so the 100 of the second round can only come from
        // the file.
        BlockFlat_OX = 0;
        auto w2 = Start(("[FUTURE]\nBlockFlat_OX=" + std::to_string(value) + "\n").c_str());
        EXPECT_EQ(BlockFlat_OX, value);
    }
}

TEST_F(Settings, AccessLettersFromTheFileUnlessTheCommandLineGaveSome) {
    // Letters are applied from left to right: f gives 0xC2, d gives 0x19, and fd their union 0xDB.
    // A c clears what came before it, so fc ends at 0 but cf at 0xC2. Unknown letters are skipped,
    // as in x?f.
    struct Case {
        const char* letters;
        int mask;
    } cases[] = {{"fd", 0xDB}, {"fc", 0}, {"cf", 0xC2}, {"d", 0x19}, {"x?f", 0xC2}};
    for (const Case& c : cases) EXPECT_EQ(DenyAccessMask(c.letters), c.mask) << c.letters;

    auto w = Start("[Access]\nReadOnly=fd\n");
    EXPECT_EQ(QvUser->GetDenyAccess(), 0xDB);
    EXPECT_EQ(w->DenyLetters, "fd");
    w.reset();
    // Letters already given: the key is not read.
    auto w2 = std::make_unique<TFormMain>(std::vector<AnsiString>{Base()},
                                          AnsiString((dir.path().toStdString() + "/talvenor").c_str()));
    // Set after construction but before events are processed, so the letters are already there
    // when the settings are read. The mask of c is 0; 0xDB would mean that the file's fd had been
    // used.
    w2->DenyLetters = "c";
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(QvUser->GetDenyAccess(), 0);
    EXPECT_EQ(w2->DenyLetters, "c");
}

TEST_F(Settings, AHiddenMenuBarShowsTheMenuAsAToolBarRow) {
    auto w = Start("[MainMenu2]\nVisible=0\n");
    EXPECT_FALSE(w->MainMenu2->Visible());
    EXPECT_TRUE(w->MenuBar1->Visible());
    EXPECT_TRUE(w->ToolBar3->Visible());
    // The menu hidden by the key is MainMenu2, but the row has one button for each top-level entry
    // of MainMenu1.
    EXPECT_EQ(w->MenuBar1->ButtonCount(), w->MainMenu1->Items()->Count());
    EXPECT_EQ(w->MenuBar1->parentWidget(), w->CoolBar1);
}

TEST_F(Settings, CoolBarBandsComeBackInTheSavedOrderOrNotAtAll) {
    auto w = Start("[CoolBar1]\nBand0.Control=ToolBar3\nBand0.Visible=1\nBand0.MinWidth=90\n"
                   "Band1.Control=ToolBar1\nBand1.Break=1\nBand2.Control=MenuBar1\nBand2.Visible=0\n"
                   "Band3.Control=ToolBar5\nBand4.Control=ToolBar4\n");
    // The order differs from the design order checked below, so it must come from the file.
    // MenuBar1 is listed although its band is hidden: Bands counts hidden bands too.
    EXPECT_EQ(BandNames(*w), (std::vector<AnsiString>{"ToolBar3", "ToolBar1", "MenuBar1", "ToolBar5", "ToolBar4"}));
    EXPECT_EQ(w->CoolBar1->Bands(0).MinWidth, 90);
    EXPECT_TRUE(w->CoolBar1->Bands(1).Break);
    w.reset();
    // One band naming a control the window lacks: the design layout stays.
    for (const char* text : {"[CoolBar1]\nBand0.Control=ToolBar3\nBand1.Control=ToolBar9\nBand2.Control=MenuBar1\n",
                             "[CoolBar1]\nBand0.Control=ToolBar3\n"}) {
        auto w2 = Start(text);
        // The second text names only a control the window has, but one band out of five; an
        // incomplete layout is dropped as a whole as well.
        EXPECT_EQ(BandNames(*w2), (std::vector<AnsiString>{"MenuBar1", "ToolBar1", "ToolBar4", "ToolBar5", "ToolBar3"}))
            << text;
    }
}

TEST_F(Settings, TheWindowPartIsWrittenAtCloseAndReadAtTheNextStart) {
    // Taken while the window exists and compared with the file after it is gone.
    int menuBarWidth = 0, helpBarWidth = 0;
    {
        auto w = Start(nullptr);
        // The hidden bands, the menu as a tool bar and the help bar, as wide as their buttons.
        menuBarWidth = w->MenuBar1->sizeHint().width();
        helpBarWidth = w->ToolBar3->sizeHint().width();
        w->Close();
        QApplication::processEvents();
    }
    // Default fonts: the tree and grid equal the reference font, the window's design font does not.
    TIniFile written(IniName());
    EXPECT_TRUE(written.ValueExists("TreeView1", "Font"));
    // The default x tells a key stored empty from a missing one, which would read as x. An empty
    // font means the same as the reference font.
    EXPECT_EQ(written.ReadString("TreeView1", "Font", "x"), "");
    EXPECT_EQ(written.ReadString("StringGridEx1", "Font", "x"), "");
    EXPECT_NE(written.ReadString("FormMain", "Font", ""), "");
    EXPECT_EQ(written.ReadString("CoolBar1", "Band0.Control", ""), "MenuBar1");
    EXPECT_EQ(written.ReadInteger("CoolBar1", "Band0.Width", -1), menuBarWidth);
    EXPECT_EQ(written.ReadString("CoolBar1", "Band4.Control", ""), "ToolBar3");
    EXPECT_EQ(written.ReadInteger("CoolBar1", "Band4.Width", -1), helpBarWidth);
    // With -1 as the default, a missing key cannot pass for a stored 0.
    EXPECT_EQ(written.ReadInteger("StringGridEx1", "Ctl3D", -1), 0);

    {
        auto w = Start(nullptr);
        // The values are set straight on the controls, without a dialog, so closing has to collect
        // them from the controls themselves.
        w->TreeView1->SetColor(clYellow);
        w->StringGridEx1->SetFixedColor(clAqua);
        w->StringGridEx1->SetStripeColor(clLime);
        w->StringGridEx1->SetCtl3D(false);
        w->TabControl1->SetTabPosition(tpTop);
        w->ShowGridNum = true;
        w->TreeView1->Font().SetName("IPAGothic");
        w->TreeView1->Font().SetSize(14);
        w->StringGridEx1->Font().SetSize(12);
        w->Close();
        QApplication::processEvents();
    }
    // Read only to show the file's contents when a check below fails.
    std::string text;
    ReadWholeFile(IniName(), text);
    auto w = Start(nullptr);
    EXPECT_EQ(w->TreeView1->Color(), clYellow) << text;
    // Only TreeView1 was changed; the second tree takes its colour and font size from the first at
    // start-up.
    EXPECT_EQ(w->TreeView2->Color(), clYellow);
    EXPECT_EQ(w->StringGridEx1->FixedColor(), clAqua);
    EXPECT_EQ(w->StringGridEx1->StripeColor(), clLime);
    EXPECT_FALSE(w->StringGridEx1->Ctl3D());
    EXPECT_TRUE(w->StringGridEx1->Options().Contains(goFixedVertLine));
    EXPECT_EQ(w->TabControl1->TabPosition(), tpTop);
    EXPECT_TRUE(w->ShowGridNum);
    EXPECT_EQ(w->TreeView1->Font().Name(), "IPAGothic");
    EXPECT_EQ(w->TreeView1->Font().Size(), 14) << text;
    EXPECT_EQ(w->TreeView2->Font().Size(), 14);
    EXPECT_EQ(w->StringGridEx1->Font().Size(), 12);
}

TEST_F(Settings, TheWindowsPlaceAndSizeAreKeptBetweenRuns) {
    {
        auto w = Start(nullptr);
        w->setGeometry(QRect(40, 30, 700, 500));
        // Lets the window handle its new geometry before closing saves it.
        QApplication::processEvents();
        w->Close();
        QApplication::processEvents();
    }
    auto w = Start(nullptr);
    EXPECT_EQ(w->geometry(), QRect(40, 30, 700, 500));
    TIniFile written(IniName());
    EXPECT_EQ(written.ReadInteger("FormMain", "Width", 0), 700);
    // The default is true, so only a stored false passes.
    EXPECT_FALSE(written.ReadBool("FormMain", "Maximized", true));
}
