// The summary-column, chart panel and column-to-folder commands of the main window on the bundled sample:
// aggregates added behind the column under the mouse (while exchanged, the column of the grid row), an
// inherited summary column list left as it was, the delete question, copy and repeated paste, the cross
// levels stored in the folder, the change right asked; the chart panel mirroring the settings window; a
// derived date column, a value turned into a condition (a new folder under a table folder, joined by AND in a
// condition folder, nothing on cancel or without the add right) and a column heading dropped on the tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SampleWindowFixture.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/commands/ChartPanel.h"
#include "app/commands/CondDlgRunner.h"
#include "app/flow/CondText.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/tree/TreeNodeData.h"
#include "app/views/GridCaps.h"
#include "charts/ChartEditDlg.h"
#include "editors/conditions/CondDlg.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "summary/SummaryMod.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "vcl/Menus.h"
#include "vcl/QtText.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

namespace {

struct SumCommands : SampleWindow {
    bool yes = true;  // boxes with two buttons answered with the first (ＯＫ), else closed
    void SetUp() override {
        SampleWindow::SetUp();
        answerer = std::make_unique<QTimer>();
        QObject::connect(answerer.get(), &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(top); d && d->isVisible() && d->ButtonList) {
                    boxes.push_back(ToAnsi(d->Label1->text()).str());
                    if (yes && d->ButtonList->Count() > 1)
                        QTest::mouseClick(static_cast<TButton*>(d->ButtonList->Objects(0)), Qt::LeftButton);
                    else
                        QTest::keyClick(d, Qt::Key_Escape);
                }
        });
        answerer->start(5);
        Node("売上")->Expand(false);
        QApplication::processEvents();
    }
    void TearDown() override {
        CondDlgRunner = nullptr;
        if (QvUser) QvUser->SetDenyAccess(0);
        SampleWindow::TearDown();
    }
    CRuleFolder* Def(const char* text) { return NodeRuleFolder(Node(text)); }
    CCapInfo* ListCap(const char* dbName) {
        const int i = w->ResultCaps->GetByDbName(dbName);
        return i >= 0 ? w->ResultCaps->Get(i) : nullptr;
    }
    // The sales table folder sums the amounts by clerk; its child 大口取引 inherits that list and is shown
    // in the summary view.
    void SalesSummary() {
        List("売上");
        CRuleFolder* sales = Def("売上");
        sales->SumCapInfoList = std::make_unique<CCapInfoList>();
        for (const char* column : {"売上.担当者", "売上.金額"})
            sales->SumCapInfoList->Add(GridCaps::SummaryColumnOf(ListCap(column)));
        List("大口取引（10万円以上）");
        Tab(1);
    }
    int Heading(const char* text) {
        for (int c = 0; c < Grid()->ColCount(); ++c)
            if (Grid()->Cells(c, 0) == text) return c;
        return -1;
    }
    void MouseOn(int col, int row) {
        if (!w->GridExchanged) Grid()->SetLeftCol(std::max(Grid()->FixedCols(), std::min(col, Grid()->ColCount() - 1)));
        QApplication::processEvents();
        const QPoint p = Centre(col, row);
        w->MouseX = p.x();
        w->MouseY = p.y();
    }
    bool Saw(const std::string& text) {
        for (const std::string& b : boxes)
            if (b == text) return true;
        return false;
    }
};

TEST_F(SumCommands, AnAggregateGoesBehindTheColumnAndTheInheritedListStays) {
    SalesSummary();
    CRuleFolder* sales = Def("売上");
    CRuleFolder* large = Def("大口取引（10万円以上）");
    ASSERT_EQ(large->SumCapInfoList, nullptr);
    ASSERT_GE(Heading("金額の合計"), 0);
    EXPECT_TRUE(w->SCapAddSum->OnExecute);
    struct {
        int code;
        const char* heading;
    } cases[] = {{5, "金額の平均"}, {1, "金額の最小"}, {0, "件数"}, {8, "順位"}};
    for (const auto& c : cases) {
        const int col = Heading("金額の合計");
        ASSERT_GE(col, 0);
        MouseOn(col, Grid()->FixedRows());
        w->SCapAddExecute(nullptr, c.code);
        EXPECT_EQ(Heading(c.heading), col + 1) << c.heading;
    }
    // The child got a list of its own; the table folder's list is as it was.
    ASSERT_NE(large->SumCapInfoList, nullptr);
    EXPECT_EQ(large->SumCapInfoList->Count(), 6);
    ASSERT_EQ(sales->SumCapInfoList->Count(), 2);
    EXPECT_EQ(CapAccess::Name(sales->SumCapInfoList->Get(1)), "金額の合計");
    EXPECT_EQ(w->SumCapList, large->SumCapInfoList.get());
}

TEST_F(SumCommands, WhileExchangedTheColumnComesFromTheGridRow) {
    SalesSummary();
    w->ExchColRow = true;
    w->SetListViewData();
    ASSERT_TRUE(w->GridExchanged);
    TStringGridEx* g = Grid();
    int row = -1;
    for (int r = g->FixedRows(); r < g->RowCount(); ++r)
        if (g->Cells(0, r) == "金額の合計") row = r;
    ASSERT_GE(row, 0);
    MouseOn(g->FixedCols(), row);
    EXPECT_EQ(w->MouseToCapIndex(), row - g->FixedRows() + g->FixedDatRows());
    EXPECT_EQ(w->GetMouseCap(w.get()), static_cast<CCapInfo*>(g->Objects(0, row)));
    w->SCapAddExecute(nullptr, 4);
    // A sum of the amounts right behind the one under the mouse (its heading made unique).
    CCapInfoList* own = Def("大口取引（10万円以上）")->SumCapInfoList.get();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->Count(), 3);
    EXPECT_EQ(CapAccess::DbName(own->Get(2)), "売上.金額");
}

TEST_F(SumCommands, DeleteAsksCopyPastesAgainAndARefusedRightChangesNothing) {
    SalesSummary();
    const int col = Heading("金額の合計");
    MouseOn(col, Grid()->FixedRows());
    const int before = w->SumMod->GetCaps()->Count();
    yes = false;
    w->SCapDeleteExecute(nullptr);
    EXPECT_TRUE(Saw("削除します。よろしいですか？"));
    EXPECT_EQ(w->SumMod->GetCaps()->Count(), before);
    // Copy once, paste twice: the copy stays.
    w->SCapCopyExecute(nullptr);
    ASSERT_NE(w->CopyCapInfo, nullptr);
    w->SCapPasteExecute(nullptr);
    w->SCapPasteExecute(nullptr);
    EXPECT_EQ(w->SumMod->GetCaps()->Count(), before + 2);
    EXPECT_NE(w->CopyCapInfo, nullptr);
    // Without the change right nothing is added.
    QvUser->SetDenyAccess(AccEditFolder);
    w->SCapAddExecute(nullptr, 5);
    EXPECT_TRUE(Saw("変更するアクセス権がありません。"));
    EXPECT_EQ(w->SumMod->GetCaps()->Count(), before + 2);
    QvUser->SetDenyAccess(0);
    // Answered ＯＫ, the column under the mouse goes.
    yes = true;
    MouseOn(Heading("金額の合計"), Grid()->FixedRows());
    w->SCapDeleteExecute(nullptr);
    EXPECT_EQ(w->SumMod->GetCaps()->Count(), before + 1);
    // In the list view the summary commands do nothing.
    Tab(0);
    w->SCapAddExecute(nullptr, 5);
    EXPECT_EQ(w->SumMod->GetCaps()->Count(), before + 1);
}

TEST_F(SumCommands, CrossLevelsStayBetweenTwoAndEightAndGoIntoTheFolder) {
    SalesSummary();
    CRuleFolder* large = Def("大口取引（10万円以上）");
    w->SumMod->SetCrossNum(8);
    w->OpeCrossIncExecute(nullptr);
    EXPECT_EQ(w->SumMod->GetCrossNum(), 8);
    w->SumMod->SetCrossNum(0);
    w->OpeCrossIncExecute(nullptr);
    EXPECT_EQ(w->SumMod->GetCrossNum(), 2);
    EXPECT_EQ(large->CrossNum, 2);
    w->SumMod->SetCrossNum(1);
    w->OpeCrossDecExecute(nullptr);
    EXPECT_EQ(w->SumMod->GetCrossNum(), 1);
    w->SumMod->SetCrossNum(3);
    w->OpeCrossDecExecute(nullptr);
    EXPECT_EQ(w->SumMod->GetCrossNum(), 2);
}

TEST_F(SumCommands, TheChartPanelAndTheSettingsWindowMirrorEachOther) {
    SalesSummary();
    Tab(3);
    ASSERT_NE(w->ChartEditDlg, nullptr);
    ASSERT_NE(w->Panel3, nullptr);
    for (int i = 0; i < 200 && w->Panel3->KindBox->ItemCount() != w->ChartEditDlg->KindBox->ItemCount(); ++i)
        QTest::qWait(10);
    EXPECT_EQ(w->Panel3->KindBox->ItemCount(), w->ChartEditDlg->KindBox->ItemCount());
    EXPECT_EQ(w->Panel3->SumBox->ItemCount(), w->ChartEditDlg->SumBox->ItemCount());
    // A panel check box clicks the window's; while the panel is being filled its handlers stay out.
    ASSERT_TRUE(w->ChartEditDlg->CheckBox6->isEnabled());
    const bool threeD = w->ChartEditDlg->CheckBox6->Checked();
    w->Panel3->CheckBox1->click();
    EXPECT_NE(w->ChartEditDlg->CheckBox6->Checked(), threeD);
    w->Panel3->ChartUpdating = true;
    w->Panel3->CheckBox1->click();
    EXPECT_NE(w->ChartEditDlg->CheckBox6->Checked(), threeD);
    w->Panel3->ChartUpdating = false;
    // The menu's tenth kind goes through the panel to the window and checks its item.
    w->ChartKindActClick(10);
    EXPECT_EQ(w->Panel3->KindBox->ItemIndex(), 9);
    EXPECT_EQ(w->ChartEditDlg->KindBox->ItemIndex(), 9);
    EXPECT_TRUE(w->ChartKindItems[9]->Checked());
}

TEST_F(SumCommands, AListHeadingOnTheChartsValueBoxReplacesTheFirstAggregate) {
    SalesSummary();
    CCapInfo* clerk = ListCap("売上.担当者");
    CCapInfo* quantity = ListCap("売上.数量");
    ASSERT_NE(quantity, nullptr);
    Tab(3);
    ASSERT_NE(w->ChartEditDlg, nullptr);
    CCapInfoList* list = w->ResultCaps;
    list->ListKind = CCapInfoList::KindDisplay;
    CSummaryMod* sum = w->SumMod.get();
    // A text column is refused on a value axis, a number taken; nothing changes without the drop.
    EXPECT_FALSE(w->ChartDragFunc_a(false, 1, list, clerk, sum, false));
    EXPECT_TRUE(w->ChartDragFunc_a(false, 1, list, quantity, sum, false));
    EXPECT_FALSE(w->ChartDragFunc_a(false, 2, list, quantity, sum, false));
    ASSERT_EQ(Def("大口取引（10万円以上）")->SumCapInfoList, nullptr);
    // Dropped: the charted sum now adds up the quantities, in the folder's own list.
    EXPECT_TRUE(w->ChartDragFunc_a(false, 1, list, quantity, sum, true));
    CRuleFolder* large = Def("大口取引（10万円以上）");
    ASSERT_NE(large->SumCapInfoList, nullptr);
    EXPECT_EQ(CapAccess::DbName(large->SumCapInfoList->Get(1)), "売上.数量");
    EXPECT_EQ(CapAccess::DbName(Def("売上")->SumCapInfoList->Get(1)), "売上.金額");
}

TEST_F(SumCommands, AYearMonthColumnFollowsTheDate) {
    List("売上");
    const int date = w->ResultCaps->GetByDbName("売上.売上日");
    ASSERT_GE(date, 0);
    w->PopupCapInfo = w->ResultCaps->Get(date);
    w->OpeColToDateExecute(nullptr, 4);
    QApplication::processEvents();
    const int at = w->ResultCaps->GetByDbName("売上.売上日");
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, w->ResultCaps->Count());
    EXPECT_EQ(CapAccess::Name(w->ResultCaps->Get(at + 1)), "売上日の年月");
    ASSERT_GT(w->ResultList->Count(), 0);
    EXPECT_FALSE(w->ResultList->Get(0, at + 1).IsEmpty());
    EXPECT_EQ(w->PopupCapInfo, nullptr);
}

TEST_F(SumCommands, FiscalYearAndQuarterColumnsFromTheHeadingPopupBeginInApril) {
    // 「年度」 and 「四半期」 chosen in the pop-up of the sales date's heading: each date of the listed rows
    // shows the fiscal year beginning on 1 April and its quarter counted from April.
    List("売上");
    Activate(w.get());
    for (const char* item : {"「四半期」カラムを追加", "「年度」カラムを追加"}) {
        ASSERT_TRUE(ChoosePopupItem(Grid()->viewport(), Centre(Column("売上日"), 0), item)) << item;
        QApplication::processEvents();
    }
    const std::vector<std::string> dates = Cells("売上.売上日");
    const std::vector<std::string> years = Cells("__拡張項目__.売上日の年度");
    const std::vector<std::string> quarters = Cells("__拡張項目__.売上日の四半期");
    ASSERT_FALSE(dates.empty());
    ASSERT_EQ(years.size(), dates.size());
    ASSERT_EQ(quarters.size(), dates.size());
    bool sawJanuaryToMarch = false;
    for (size_t i = 0; i < dates.size(); ++i) {
        const int year = std::stoi(dates[i].substr(0, 4)), month = std::stoi(dates[i].substr(5, 2));
        const int fiscal = month >= 4 ? year : year - 1;
        sawJanuaryToMarch = sawJanuaryToMarch || month < 4;
        EXPECT_EQ(years[i], std::to_string(fiscal) + AnsiString("年度").str()) << dates[i];
        EXPECT_EQ(quarters[i], std::to_string(fiscal) + "Q" + std::to_string((month + 8) % 12 / 3 + 1)) << dates[i];
    }
    EXPECT_TRUE(sawJanuaryToMarch);
}

TEST_F(SumCommands, AValueBecomesAConditionOrNothing) {
    List("売上");
    CRuleFolder* sales = Def("売上");
    const int clerk = w->ResultCaps->GetByDbName("売上.担当者");
    ASSERT_GE(clerk, 0);
    const int col = Heading(CapAccess::Name(w->ResultCaps->Get(clerk)).c_str());
    ASSERT_GE(col, 0);
    MouseOn(col, Grid()->FixedRows());
    const int children = sales->Children.Count();
    // Cancelled: nothing.
    CondDlgRunner = [](TCondDlg*) { return 2; };
    w->PopupCapInfo = w->ResultCaps->Get(clerk);
    w->OpeColToFolExecute(nullptr);
    EXPECT_EQ(sales->Children.Count(), children);
    // A table folder takes no condition: a new search folder, named by its condition, after a note.
    AnsiString value;
    CondDlgRunner = [](TCondDlg*) { return 1; };
    w->PopupCapInfo = w->ResultCaps->Get(clerk);
    MouseOn(col, Grid()->FixedRows());
    w->OpeColToFolExecute(nullptr);
    EXPECT_TRUE(Saw("選択中のフォルダに検索条件を加える事はできません。\n検索用のフォルダを新規作成します。"));
    ASSERT_EQ(sales->Children.Count(), children + 1);
    CRuleFolder* made = sales->Children.Get(children);
    EXPECT_EQ(made->Type, CRuleFolder::TypeCondition);
    const AnsiString expected = "売上.担当者 = '" + w->ResultList->Get(0, clerk) + "'";
    EXPECT_EQ(made->Cond, expected);
    EXPECT_EQ(made->Name, CondPrintStr(made->Cond));
    // Without the add right nothing is made.
    QvUser->SetDenyAccess(AccAddFolder);
    w->PopupCapInfo = w->ResultCaps->Get(clerk);
    w->OpeColToFolExecute(nullptr);
    EXPECT_TRUE(Saw("追加するアクセス権がありません。"));
    EXPECT_EQ(sales->Children.Count(), children + 1);
    QvUser->SetDenyAccess(0);
}

TEST_F(SumCommands, AConditionFolderJoinsTheValueWithAnd) {
    List("大口取引（10万円以上）");
    CRuleFolder* large = Def("大口取引（10万円以上）");
    const AnsiString first = large->Cond;
    const int clerk = w->ResultCaps->GetByDbName("売上.担当者");
    ASSERT_GE(clerk, 0);
    MouseOn(Heading(CapAccess::Name(w->ResultCaps->Get(clerk)).c_str()), Grid()->FixedRows());
    CondDlgRunner = [](TCondDlg*) { return 1; };
    w->PopupCapInfo = w->ResultCaps->Get(clerk);
    const AnsiString value = w->ResultList->Get(0, clerk);
    w->OpeColToFolExecute(nullptr);
    EXPECT_EQ(large->Cond, "(" + first + ") AND 売上.担当者 = '" + value + "'");
}

TEST_F(SumCommands, AHeadingDroppedBesideAFolderIsWrappedInAConditionFolder) {
    List("売上");
    CRuleFolder* sales = Def("売上");
    CRuleFolder* large = Def("大口取引（10万円以上）");
    CCapInfo* clerk = ListCap("売上.担当者");
    ASSERT_NE(clerk, nullptr);
    w->MakeEnumFol(NodeFolder(Node("大口取引（10万円以上）")), clerk, 1);
    const int at = sales->Children.IndexOf(large);
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, sales->Children.Count());
    CRuleFolder* wrapper = sales->Children.Get(at + 1);
    EXPECT_EQ(wrapper->Type, CRuleFolder::TypeCondition);
    EXPECT_TRUE(wrapper->Cond.IsEmpty());
    ASSERT_EQ(wrapper->Children.Count(), 1);
    CRuleFolder* enumeration = wrapper->Children.Get(0);
    EXPECT_EQ(enumeration->Type, CRuleFolder::TypeEnum);
    EXPECT_EQ(enumeration->EnumCol, "売上.担当者");
    EXPECT_EQ(wrapper->Name, enumeration->Name);
}

}  // namespace
