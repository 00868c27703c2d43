// The appearance dialog: every choice applied at once, Cancel restoring colours, fonts, the flat look and
// the tab position, the window colour reaching only bars and panels, the default character set, the grid
// row height from the font, and the second tree following the first after OK.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QRadioButton>
#include <QTimer>

#include "app/looks/SetLooksDlg.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "rtl/Files.h"
#include "vcl/QtText.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/RichEdit.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

namespace {
// A window with a cool bar and its tool bar, a status bar, a tree and a grid on a tab control.
struct Looks : ::testing::Test {
    TForm host;
    TCoolBar* cool = new TCoolBar(&host);
    TToolBar* tools = new TToolBar(cool);
    TStatusBar* status = new TStatusBar(&host);
    TTreeView* tree = new TTreeView(&host);
    TTabControl* tabs = new TTabControl(&host);
    TStringGridEx* grid = new TStringGridEx(tabs->Page());
    std::unique_ptr<TSetLooksDlg> dlg;

    void SetUp() override {
        cool->AddBand(tools);
        tabs->SetTabPosition(tpBottom);
        grid->SetFixedColor(clBtnFace);
        dlg = std::make_unique<TSetLooksDlg>(&host);
        dlg->FormTarget = &host;
        dlg->TreeTarget = tree;
        dlg->GridTarget = grid;
        dlg->Show();
        QApplication::processEvents();
    }
    // Picks a colour in colour box k as the user would.
    void Pick(int k, TColor c) {
        TColorBox* box = dlg->ColorBox[k];
        box->setCurrentIndex(box->findData(QVariant(static_cast<qlonglong>(c))));
    }
    void CloseWith(int result) {
        dlg->SetModalResult(result);
        dlg->Close();
        QApplication::processEvents();
    }
};
}  // namespace

TEST_F(Looks, ShowingTakesTheTargetsLooksAndHidesPagesWithoutATarget) {
    EXPECT_EQ(dlg->ColorBox[4]->Selected(), clBtnFace);
    EXPECT_EQ(dlg->Panel[5]->Color(), grid->Color());
    EXPECT_FALSE(dlg->FlatCheck->Checked());
    EXPECT_EQ(dlg->TabPosiRadios->ItemIndex(), 0);
    dlg->PageControl1->setCurrentWidget(dlg->TabSheet2);
    QApplication::processEvents();
    for (int i = 0; i < 2; ++i) {  // the tab position's buttons show whole inside their group
        QRadioButton* b = dlg->TabPosiRadios->Button(i);
        EXPECT_TRUE(b->isVisible());
        EXPECT_GE(b->height(), b->fontMetrics().height()) << i;
        EXPECT_TRUE(dlg->TabPosiRadios->rect().contains(b->geometry())) << i;
    }
    EXPECT_FALSE(dlg->TabSheet3->TabVisible());  // no condition diagram
    EXPECT_EQ(dlg->PageControl1->count(), 3);
    EXPECT_EQ(dlg->Memo[1]->LineCount(), 7);
}

// The colour boxes name their colours in Japanese, the custom colour too; none is named in English.
TEST_F(Looks, ColourBoxesNameTheirColoursInJapanese) {
    TColorBox* box = dlg->ColorBox[4];
    EXPECT_EQ(ToAnsi(box->currentText()), "ボタンの表面");
    std::vector<std::string> names;
    for (int i = 0; i < box->count(); ++i) {
        const QString text = box->itemText(i);
        bool ascii = true;
        for (QChar ch : text) ascii = ascii && ch.unicode() < 0x80;
        EXPECT_FALSE(ascii) << text.toStdString();
        names.push_back(ToAnsi(text).str());
    }
    for (const char* name : {"黒", "白", "赤", "ウィンドウ", "ウィンドウの文字"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    box->SetSelected(TColor(0x123456));
    EXPECT_EQ(ToAnsi(box->currentText()), "ユーザー設定");
}

TEST_F(Looks, CancelRestoresEveryChange) {
    Pick(4, clRed);
    EXPECT_EQ(grid->FixedColor(), clRed);
    EXPECT_EQ(dlg->Panel[4]->Color(), clRed);
    dlg->FlatCheck->click();
    EXPECT_FALSE(grid->Ctl3D());
    EXPECT_TRUE(grid->Options().Contains(goFixedHorzLine));
    dlg->TabPosiRadios->Button(1)->click();
    EXPECT_EQ(tabs->TabPosition(), tpTop);
    Pick(1, clYellow);
    EXPECT_EQ(tree->Color(), clYellow);
    EXPECT_EQ(dlg->GetModCount(), 4);
    CloseWith(mrCancel);
    EXPECT_EQ(dlg->GetModCount(), 0);
    EXPECT_EQ(grid->FixedColor(), clBtnFace);
    // Back as found: 3D with the grid's own fixed lines.
    EXPECT_TRUE(grid->Ctl3D());
    EXPECT_TRUE(grid->Options().Contains(goFixedHorzLine));
    EXPECT_TRUE(grid->Options().Contains(goFixedVertLine));
    EXPECT_EQ(tabs->TabPosition(), tpBottom);
    EXPECT_NE(tree->Color(), clYellow);
}

// Cancelling a change made on another page leaves the grid's headings exactly as they were found, whatever
// mix of 3D look and fixed lines the grid had.
TEST_F(Looks, CancelLeavesTheGridsHeadingLinesAsFound) {
    struct Found {
        bool ctl3D, vert, horz;
    };
    for (const Found found : {Found{true, true, true}, Found{true, false, false}, Found{false, true, true},
                              Found{true, true, false}}) {
        dlg.reset();
        grid->SetCtl3D(found.ctl3D);
        TGridOptions options = grid->Options();
        if (found.vert) options << goFixedVertLine;
        else options >> goFixedVertLine;
        if (found.horz) options << goFixedHorzLine;
        else options >> goFixedHorzLine;
        grid->SetOptions(options);
        dlg = std::make_unique<TSetLooksDlg>(&host);
        dlg->FormTarget = &host;
        dlg->TreeTarget = tree;
        dlg->GridTarget = grid;
        dlg->Show();
        QApplication::processEvents();
        Pick(1, clYellow);
        dlg->CancelBtn->click();
        QApplication::processEvents();
        EXPECT_EQ(grid->Ctl3D(), found.ctl3D) << found.ctl3D << found.vert << found.horz;
        EXPECT_EQ(grid->Options().Contains(goFixedVertLine), found.vert) << found.ctl3D << found.vert << found.horz;
        EXPECT_EQ(grid->Options().Contains(goFixedHorzLine), found.horz) << found.ctl3D << found.vert << found.horz;
        EXPECT_NE(tree->Color(), clYellow);
    }
}

TEST_F(Looks, OkKeepsTheChanges) {
    dlg->TabPosiRadios->Button(1)->click();
    Pick(6, clAqua);
    CloseWith(mrOk);
    EXPECT_EQ(tabs->TabPosition(), tpTop);
    EXPECT_EQ(grid->StripeColor(), clAqua);
    EXPECT_EQ(dlg->GetModCount(), 2);
}

TEST_F(Looks, TheWindowColourReachesBarsAndPanelsOnly) {
    const TColor treeColor = tree->Color(), gridColor = grid->Color();
    Pick(2, clMoneyGreen);
    EXPECT_EQ(host.Color(), clMoneyGreen);
    for (TControl* bar : std::initializer_list<TControl*>{cool, tools, status}) EXPECT_EQ(bar->Color(), clMoneyGreen);
    EXPECT_EQ(tree->Color(), treeColor);
    EXPECT_EQ(grid->Color(), gridColor);
}

TEST_F(Looks, AFontNameGetsTheDefaultCharacterSetAndTheGridARowHeight) {
    dlg->Memo[4]->Font().SetCharset(0);
    // The font box lists the installed fonts: another one of them is chosen.
    TComboBox* box = dlg->FontBox[4];
    ASSERT_GE(box->ItemCount(), 2);
    const int pick = box->ItemIndex() == 0 ? 1 : 0;
    const AnsiString name = box->Items(pick);
    box->setCurrentIndex(pick);
    EXPECT_EQ(dlg->Memo[4]->Font().Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(grid->Font().Name(), name);
    EXPECT_EQ(grid->GridColumns()->Items(0)->FixCellFont().Name(), name);
    for (int size : {7, 9, 16, 24}) {
        TFont f;
        f.SetSize(size);
        TSetLooksDlg::SetGridFont(grid, f);
        const int h = grid->Canvas().TextHeight("A");
        EXPECT_EQ(grid->DefaultRowHeight(), h < 14 ? h + 4 : h + 6) << size;
    }
}

TEST(LooksCommand, TheSecondTreeFollowsTheFirstAfterOk) {
    QTemporaryDir dir;
    SplashMinimumMs = 0;
    const AnsiString cwd = GetCurrentDir();
    ASSERT_TRUE(WriteWholeFile(AnsiString((dir.path().toStdString() + "/books.fld").c_str()), ""));
    {
        TFormMain w({AnsiString((dir.path().toStdString() + "/books").c_str())},
                    AnsiString((dir.path().toStdString() + "/talvenor").c_str()));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        QTimer::singleShot(50, [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TSetLooksDlg*>(top); d && d->isVisible()) {
                    d->ColorBox[1]->setCurrentIndex(d->ColorBox[1]->findData(QVariant(static_cast<qlonglong>(clCream))));
                    d->OKBtn->click();
                }
        });
        w.SetLooks->Execute();
        EXPECT_EQ(w.TreeView1->Color(), clCream);
        EXPECT_EQ(w.TreeView2->Color(), clCream);
    }
    SetCurrentDir(cwd);
    SplashMinimumMs = 1800;
}
