// The summary analyses through their windows on Qt's offscreen platform: marks recorded, listed again by
// a new dialog and used to narrow the summary; change classes filtered and turned into a condition folder;
// basket rules in the grids with a threshold that is not a number; what-if pages named, edited, saved and
// restored by a new binding.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "app/analyses/BasketDlg.h"
#include "app/analyses/StrGridFrame.h"
#include "app/analyses/SumMarkDlg.h"
#include "app/analyses/SumMarkEditDlg.h"
#include "app/analyses/SumViewDlg.h"
#include "app/analyses/SvgFrame.h"
#include "app/analyses/YosokuDlg.h"
#include "app/analyses/YosokuFrame.h"
#include "AnalysesFixture.h"
#include "tests/Eventually.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/ToolBar.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/SpeedButton.h"
#include "vcl/controls/UpDown.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/RichEdit.h"
#include "vcl/QtText.h"
#include "views/StringGridEx.h"

namespace {

// Answers the next modal dialog with fn, once.
void Answer(std::function<void(QWidget*)> fn) {
    QTimer::singleShot(0, [fn] {
        if (QWidget* w = QApplication::activeModalWidget()) fn(w);
        else Answer(fn);
    });
}

}  // namespace

TEST(AnalysesWindows, MarksAreListedAgainAndNarrowTheSummary) {
    AnalysesFixture f;
    CSummaryMod* sum = f.Shops({{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}});
    TStringGridEx grid;
    grid.SetRowCount(5);
    grid.SetFixedRows(1);
    grid.SetSelection(TGridRect{0, 2, 0, 2});  // b, selected as a range
    grid.SetRowSelects(4, true);               // d, marked
    {
        TSumMarkDlg dialog;
        dialog.SetSummaryMod(sum);
        dialog.SetStringGrid(&grid, sum->Caps);
        std::vector<std::string> listed;
        dialog.OnEditDialog = [&](TSumMarkEditDlg* edit) {
            for (int i = 0; i < edit->ListBox1->Count(); ++i) listed.push_back(edit->ListBox1->Items(i).str());
            edit->Edit2->SetText("上位");
        };
        Answer([](QWidget* w) { static_cast<TSumMarkEditDlg*>(w)->OkBtn->Click(); });
        dialog.ActCreateExecute();
        EXPECT_EQ(listed, (std::vector<std::string>{"b", "d"}));
    }
    TSumMarkDlg again;
    again.SetSummaryMod(sum);
    again.SetStringGrid(&grid, sum->Caps);
    ASSERT_EQ(again.StringGrid1->RowCount(), 2);
    EXPECT_EQ(again.StringGrid1->Cells(1, 1), "上位");
    EXPECT_EQ(again.StringGrid1->Cells(2, 1), "b,d");
    int changed = 0;
    again.SetOnChanged([&](TObject*) { ++changed; });
    again.StringGrid1->SetRow(1);
    again.ActApplyExecute();
    EXPECT_EQ(f.Visible(), (std::vector<std::string>{"b", "d"}));
    again.ActSenbeFreeExecute();
    EXPECT_EQ(f.Visible().size(), 4u);
    EXPECT_EQ(changed, 2);
}

TEST(AnalysesWindows, ChangeClassesNarrowTheSummaryAndMakeAConditionFolder) {
    AnalysesFixture f;
    CSummaryMod* sum = f.Shops({{{"a", "100"}, {"b", "100"}, {"c", "100"}}, {{"a", "190"}, {"b", "160"}, {"c", "50"}}});
    TSumViewDlg dialog;
    ASSERT_TRUE(dialog.SetSummaryMod(sum));
    TStringGridEx* grid = dialog.SvgFrame1->Grid;
    ASSERT_EQ(grid->RowCount(), 16);  // header, 12 classes of 20 %, three status rows
    EXPECT_EQ(grid->Cells(0, 2), "+80");
    EXPECT_EQ(grid->Cells(1, 2), "1");   // a: +90 %
    EXPECT_EQ(grid->Cells(1, 3), "1");   // b: +60 %
    EXPECT_EQ(grid->Cells(1, 9), "1");   // c: -50 % in -60
    grid->SetSelection(TGridRect{0, 2, 3, 3});
    EXPECT_EQ(dialog.FilterSum(), 2);
    EXPECT_EQ(f.Visible(), (std::vector<std::string>{"a", "b"}));

    TSumViewDlg::ShowFolderMessage = false;
    CRuleFolder* made = nullptr;
    dialog.SetOnRuleFolderChanged([&](CRuleFolder* parent) { made = parent; });
    dialog.ToolButton6Click();
    ASSERT_EQ(made, f.Folder());
    CRuleFolder* child = f.Folder()->Children.Get(f.Folder()->Children.Count() - 1);
    EXPECT_EQ(child->Name, "売上の増減比率で検索");
    EXPECT_EQ(child->Cond, "__集計表__.売上の増減比率 < 100 AND __集計表__.売上の増減比率 >= 60");
    EXPECT_GE(child->SumCapInfoList->GetByName("売上の増減比率"), 0);
    dialog.ToolButton6Click();  // a second folder gets a numbered name
    EXPECT_EQ(f.Folder()->Children.Get(f.Folder()->Children.Count() - 1)->Name, "売上の増減比率で検索#1");
}

TEST(AnalysesWindows, BasketRulesFillTheGridsAndBadThresholdsFallBack) {
    AnalysesFixture f;
    CCapInfoList& caps = *f.BasketCaps();
    CStringsList rows;
    for (auto l : std::vector<std::pair<const char*, const char*>>{{"1", "A"}, {"1", "B"}, {"2", "A"}, {"2", "B"}, {"3", "C"}}) {
        auto* row = new TStringList;
        row->Add(l.first);
        row->Add(l.second);
        rows.Add(row);
    }
    TBasketDlg dialog;
    dialog.SetData(&caps, &rows);
    dialog.show();
    dialog.Edit1->SetText("abc");
    dialog.Button1Click();
    EXPECT_EQ(dialog.Edit1->Text(), "50.0");
    EXPECT_EQ(dialog.Edit6->Text(), "1");  // trunc(0.5 × 3)
    EXPECT_EQ(dialog.Grids[0]->RowCount(), 3);
    ASSERT_EQ(dialog.Grids[1]->RowCount(), 2);  // A => B and B => A
    EXPECT_EQ(dialog.Grids[1]->Shown(0, 0), "A");
    EXPECT_EQ(dialog.Grids[1]->Shown(2, 0), "2");
    EXPECT_EQ(dialog.Grids[1]->Shown(5, 0), "1.5000");
    EXPECT_EQ(dialog.RichEdit1->Line(0), "顧客数=3, 商品数=3, 足切り=1");
    dialog.Grids[1]->Grid->SetSelection(TGridRect{1, 1, 6, 2});
    const std::string copied = dialog.Grids[1]->CsvText('\t').str();
    EXPECT_EQ(copied.rfind("商品名\t商品名\t件数\t", 0), 0u) << copied;
    EXPECT_NE(copied.find("\r\nB\tA\t2\t"), std::string::npos) << copied;
}

TEST(AnalysesWindows, WhatIfPagesAreNamedEditedSavedAndRestored) {
    AnalysesFixture f;
    CSummaryMod* sum = f.Shops({{{"a", "1"}, {"b", "2"}}});
    {
        TYosokuDlg dialog;
        dialog.SetSummaryMod(sum);
        dialog.CreateBtnClick();
        dialog.CreateBtnClick();
        ASSERT_EQ(dialog.PageCount(), 2);
        EXPECT_EQ(dialog.Page(0)->Caption(), "a#1");
        EXPECT_EQ(dialog.Page(1)->Caption(), "a#2");
        TYosokuFrame* frame = dialog.Page(1)->Frame;
        frame->TotalBtn->SetDown(false);
        frame->TotalBtnClick(frame->TotalBtn);
        ASSERT_TRUE(frame->SetDispVal(1, 0, "40"));
        EXPECT_EQ(frame->Grid->Cells(2, 1), "40");
        dialog.FormClose();
        EXPECT_EQ(dialog.PageCount(), 0);
    }
    EXPECT_NE(f.Folder()->SimuId, 0u);
    TYosokuDlg dialog;
    dialog.SetSummaryMod(sum);
    ASSERT_EQ(dialog.PageCount(), 2);
    EXPECT_EQ(dialog.Page(1)->Caption(), "a#2");
    EXPECT_EQ(dialog.Page(1)->Frame->Grid->Cells(2, 1), "40");
    EXPECT_FALSE(dialog.Page(1)->Frame->TotalBtn->Down());
}

// The mark dialog's tool bar shows every action at its first size and widens with the dialog.
TEST(AnalysesWindows, TheMarkToolBarShowsEveryActionAndFollowsTheWidth) {
    TSumMarkDlg dialog;
    ShowAndWait(&dialog);
    for (TAction* a : {dialog.ActClose, dialog.ActCreate, dialog.ActSave, dialog.ActDelete, dialog.ActApply2,
                       dialog.ActApply, dialog.ActSenbeBack, dialog.ActSenbeFree}) {
        QWidget* button = dialog.ToolBar1->widgetForAction(a->QtAction());
        ASSERT_TRUE(button) << a->Caption().c_str();
        EXPECT_TRUE(button->isVisible()) << a->Caption().c_str();
        EXPECT_LE(button->geometry().right(), dialog.ToolBar1->width()) << a->Caption().c_str();
    }
    const int before = dialog.ToolBar1->width();
    dialog.resize(dialog.width() + 200, dialog.height());
    QApplication::processEvents();
    EXPECT_EQ(dialog.ToolBar1->width(), before + 200);
    dialog.close();
}

// The mark list's マーク内容 column reaches the list's right edge when shown, and again after a resize.
TEST(AnalysesWindows, TheMarkContentsColumnFillsTheList) {
    TSumMarkDlg dialog;
    ShowAndWait(&dialog);
    TStringGridEx* list = dialog.StringGrid1;
    auto rightGap = [&] {
        return list->ClientWidth() - (list->ColWidths(0) + list->ColWidths(1) + list->ColWidths(2));
    };
    EXPECT_GE(rightGap(), 0);
    EXPECT_LE(rightGap(), 8) << "shown: the contents column fills the list";
    dialog.resize(dialog.width() + 150, dialog.height());
    QApplication::processEvents();
    EXPECT_GE(rightGap(), 0);
    EXPECT_LE(rightGap(), 8) << "widened";
    dialog.close();
}

// The change-class table's kind values and subtotals are figures: drawn at the right of their cells, the
// class labels at the left.
TEST(AnalysesWindows, TheChangeClassFiguresStandRightAligned) {
    AnalysesFixture f;
    CSummaryMod* sum = f.Shops({{{"a", "100"}, {"b", "100"}, {"c", "100"}}, {{"a", "190"}, {"b", "160"}, {"c", "50"}}});
    TSumViewDlg dialog;
    ASSERT_TRUE(dialog.SetSummaryMod(sum));
    ShowAndWait(&dialog);
    TStringGridEx* grid = dialog.SvgFrame1->Grid;
    ASSERT_EQ(grid->Cells(1, 2), "1");
    const QImage shot = grid->grab().toImage();
    // The ink of a cell: its leftmost and rightmost dark columns.
    auto ink = [&](int c, int r) {
        const TRect cell = grid->CellRect(c, r);
        int lo = cell.Right, hi = cell.Left;
        for (int x = cell.Left + 1; x < cell.Right - 1; ++x)
            for (int y = cell.Top + 2; y < cell.Bottom - 2; ++y)
                if (qGray(shot.pixel(x, y)) < 110) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return std::pair{lo - cell.Left, cell.Right - hi};  // room left of the text, room right of it
    };
    for (int c : {1, 2}) {
        SCOPED_TRACE(c);
        int r = 2;  // a filled cell off the current row
        while (r < grid->RowCount() - 1 && (grid->Cells(c, r).IsEmpty() || r == grid->Row())) ++r;
        ASSERT_FALSE(grid->Cells(c, r).IsEmpty());
        const auto [left, right] = ink(c, r);
        ASSERT_GE(left, 0) << "no text drawn";
        EXPECT_LT(right, left) << "a figure stands at the right";
    }
    const auto [left, right] = ink(0, grid->Row() == 2 ? 3 : 2);
    EXPECT_LT(left, right) << "the class label stands at the left";
    dialog.close();
}

// The step and the threshold are read in their read-only fields; their up-downs are bare arrows with no
// number of their own beside the field. A click on the step's upper arrow makes the step 25 (ten class rows),
// the lower arrow twice makes it 10; the threshold's upper arrow makes it 1.
TEST(AnalysesWindows, TheStepAndThresholdArrowsStepTheirFieldsAndShowNoNumber) {
    AnalysesFixture f;
    CSummaryMod* sum = f.Shops({{{"a", "100"}, {"b", "100"}, {"c", "100"}}, {{"a", "190"}, {"b", "160"}, {"c", "50"}}});
    TSumViewDlg dialog;
    ASSERT_TRUE(dialog.SetSummaryMod(sum));
    ShowAndWait(&dialog);
    TStringGridEx* grid = dialog.SvgFrame1->Grid;
    ASSERT_EQ(dialog.Edit1->Text(), "20");
    auto upper = [](TUpDown* u) { return QPoint(u->width() / 2, u->height() / 4); };
    auto lower = [](TUpDown* u) { return QPoint(u->width() / 2, u->height() * 3 / 4); };
    dialog.UpDown1->setFocus();
    QTest::keyClicks(dialog.UpDown1, "0");
    EXPECT_EQ(dialog.Edit1->Text(), "20") << "no number to type into";
    QTest::mouseClick(dialog.UpDown1, Qt::LeftButton, Qt::NoModifier, upper(dialog.UpDown1));
    EXPECT_EQ(dialog.Edit1->Text(), "25");
    EXPECT_EQ(grid->RowCount(), 1 + 10 + 3);
    QTest::mouseClick(dialog.UpDown1, Qt::LeftButton, Qt::NoModifier, lower(dialog.UpDown1));
    QTest::mouseClick(dialog.UpDown1, Qt::LeftButton, Qt::NoModifier, lower(dialog.UpDown1));
    EXPECT_EQ(dialog.Edit1->Text(), "10");
    EXPECT_EQ(grid->RowCount(), 1 + 22 + 3);
    // Nothing but the arrows is drawn: the up-down's picture holds no text of the position.
    EXPECT_TRUE(dialog.UpDown1->ArrowsOnly());
    EXPECT_TRUE(dialog.UpDown2->ArrowsOnly());
    QTest::mouseClick(dialog.PageControl1->tabBar(), Qt::LeftButton, Qt::NoModifier,
                      dialog.PageControl1->tabBar()->tabRect(1).center());
    ASSERT_TRUE(Eventually([&] { return dialog.UpDown2->isVisible(); }));
    QTest::mouseClick(dialog.UpDown2, Qt::LeftButton, Qt::NoModifier, upper(dialog.UpDown2));
    EXPECT_EQ(dialog.Edit2->Text(), "1");
    dialog.close();
}

// The basket analysis opens on its 単品 page, the pages in their order.
TEST(AnalysesWindows, TheBasketAnalysisOpensOnItsSingleItemsPage) {
    TBasketDlg dialog;
    ShowAndWait(&dialog);
    QTabBar* bar = dialog.PageControl1->tabBar();
    std::vector<AnsiString> tabs;
    for (int i = 0; i < bar->count(); ++i) tabs.push_back(ToAnsi(bar->tabText(i)));
    EXPECT_EQ(tabs, (std::vector<AnsiString>{"テキスト", "単品", "組合数２", "組合数３", "組合数４"}));
    EXPECT_EQ(ToAnsi(bar->tabText(bar->currentIndex())), AnsiString("単品"));
    dialog.close();
}
