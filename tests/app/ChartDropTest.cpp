// Grid headings dropped on the main window's chart, on the bundled sample: the part under the pointer
// decides (a number on a value axis, any other column on the category axis, the title, the legend or the
// plot), the part is marked while the drop is taken and the plus cursor shows while Ctrl adds a viewpoint;
// a list heading changes the folder's own summary columns, a summary heading exchanges the charted column,
// and a folder whose condition reads the summary gets a new child for the change (the add right asked
// first). Also the chart written to the file of -o in batch mode, and what the condition test counts as
// reading the summary.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include <memory>
#include <string>
#include <unistd.h>

#include "SampleWindowFixture.h"
#include "app/commands/ChartDropRules.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/tree/TreeNodeData.h"
#include "app/views/GridCaps.h"
#include "charts/ChartCalc.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "summary/SummaryMod.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/ComboBox.h"
#include "views/CapInfoAccess.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"

namespace {

TEST(ChartDropRules, OnlyANameOfTheSummaryTableReadsTheSummary) {
    const struct {
        const char* cond;
        bool reads;
    } cases[] = {
        {"__集計表__.件数 > 100", true},
        {"売上.金額 >= 1 AND __集計表__.金額の合計 < 5", true},
        {"売上.担当者 = '__集計表__.件数'", false},
        {"売上.金額 >= 100000", false},
        {"", false},
        {"'unterminated", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ChartDropRules::ReadsSummaryTable(c.cond), c.reads) << c.cond;
}

struct ChartDrops : SampleWindow {
    std::unique_ptr<TStringGridEx> source;  // the grid drags start from: one heading per column of a list

    void SetUp() override {
        SampleWindow::SetUp();
        Node("売上")->Expand(false);
        QApplication::processEvents();
    }
    void TearDown() override {
        CommandMode = false;
        if (QvUser) QvUser->SetDenyAccess(0);
        source.reset();
        SampleWindow::TearDown();
    }
    CRuleFolder* Def(const char* text) { return NodeRuleFolder(Node(text)); }
    CCapInfo* ListCap(const char* dbName) {
        const int i = w->ResultCaps->GetByDbName(dbName);
        return i >= 0 ? w->ResultCaps->Get(i) : nullptr;
    }
    // The sales table folder sums the amounts by clerk (columns given: more of them); folder is listed and
    // its chart shown, drawn and laid out.
    void SalesChart(const char* folder, std::vector<const char*> columns = {"売上.担当者", "売上.金額"}) {
        List("売上");
        CRuleFolder* sales = Def("売上");
        sales->SumCapInfoList = std::make_unique<CCapInfoList>();
        for (const char* column : columns) sales->SumCapInfoList->Add(GridCaps::SummaryColumnOf(ListCap(column)));
        List(folder);
        Tab(1);
        Tab(3);
        ASSERT_NE(w->ChartEditDlg, nullptr);
        for (int i = 0; i < 300 && (w->Chart2->SeriesCount() == 0 || w->Chart2->ChartRect.Right <= 0); ++i)
            QTest::qWait(10);
        ASSERT_GT(w->Chart2->SeriesCount(), 0);
    }
    // A grid whose headings are the columns of caps, as the result grids keep them.
    void Headings(CCapInfoList* caps) {
        source = std::make_unique<TStringGridEx>();
        source->SetColCount(caps->Count() + 1);
        source->SetRowCount(2);
        source->SetFixedRows(1);
        source->SetFixedCols(1);
        source->Tag = reinterpret_cast<intptr_t>(caps);
        for (int c = 0; c < caps->Count(); ++c) {
            source->SetCells(c + 1, 0, CapAccess::Name(caps->Get(c)));
            source->SetObjects(c + 1, 0, caps->Get(c));
        }
    }
    // A drag of the heading of caps' column at index.
    void Drag(TQvDragObject& object, int index) {
        object.SourceControl = source.get();
        object.DragCol = index + 1;
        object.DragRow = 0;
    }
    // The middle of the chart's part, and its rectangle.
    QPoint PartPoint(int part, TRect* bounds = nullptr) {
        TQvChart* chart = w->Chart2;
        for (int y = 1; y < chart->height(); y += 3)
            for (int x = 1; x < chart->width(); x += 3) {
                TChartRect r;
                if (ChartCalc::CalcPart(*chart, x, y, r) != part) continue;
                const QPoint middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
                TChartRect again;
                if (ChartCalc::CalcPart(*chart, middle.x(), middle.y(), again) != part) continue;
                if (bounds) *bounds = TRect{r.Left, r.Top, r.Right, r.Bottom};
                return middle;
            }
        ADD_FAILURE() << "no part " << part;
        return QPoint(-1, -1);
    }
    bool Over(TQvDragObject& object, int part, TDragState state = dsDragMove) {
        const QPoint p = PartPoint(part);
        bool accept = false;
        w->Chart2DragOver(w->Chart2, &object, p.x(), p.y(), state, accept);
        return accept;
    }
    void DropOn(TQvDragObject& object, int part) {
        const QPoint p = PartPoint(part);
        w->Chart2DragDrop(w->Chart2, &object, p.x(), p.y());
        QApplication::processEvents();
    }
    static std::vector<std::string> DbNames(const CCapInfoList* caps) {
        std::vector<std::string> names;
        for (int i = 0; caps && i < caps->Count(); ++i) names.push_back(CapAccess::DbName(caps->Get(i)).str());
        return names;
    }
    bool Saw(const std::string& text) { return std::find(boxes.begin(), boxes.end(), text) != boxes.end(); }
};

TEST_F(ChartDrops, AHeadingIsMarkedOnlyOnThePartsThatTakeIt) {
    SalesChart("大口取引（10万円以上）");
    CCapInfoList* list = w->ResultCaps;
    list->ListKind = CCapInfoList::KindDisplay;
    Headings(list);
    TQvDragObject quantity, clerk;
    Drag(quantity, list->GetByDbName("売上.数量"));
    Drag(clerk, list->GetByDbName("売上.担当者"));
    // A number goes on the first value axis, marked there; a text is refused there and leaves no mark.
    TRect axis;
    PartPoint(1, &axis);
    EXPECT_TRUE(Over(quantity, 1));
    EXPECT_NE(quantity.OverCanvas, nullptr);
    EXPECT_EQ(quantity.OverRect, axis);
    EXPECT_FALSE(Over(clerk, 1));
    EXPECT_EQ(clerk.OverCanvas, nullptr);
    // The other way round on the category axis; the plot takes a text.
    EXPECT_FALSE(Over(quantity, 2));
    EXPECT_EQ(quantity.OverCanvas, nullptr);
    EXPECT_TRUE(Over(clerk, 2));
    EXPECT_EQ(clerk.DragCursor, crDrag);
    EXPECT_TRUE(Over(clerk, 7));
    // Leaving the chart takes the mark away; nothing changed without a drop.
    Over(clerk, 7, dsDragLeave);
    EXPECT_EQ(clerk.OverCanvas, nullptr);
    EXPECT_EQ(Def("大口取引（10万円以上）")->SumCapInfoList, nullptr);
}

TEST_F(ChartDrops, ListHeadingsChangeTheFoldersOwnSummaryByPart) {
    SalesChart("大口取引（10万円以上）");
    CCapInfoList* list = w->ResultCaps;
    list->ListKind = CCapInfoList::KindDisplay;
    Headings(list);
    TQvDragObject quantity;
    Drag(quantity, list->GetByDbName("売上.数量"));
    // The first value axis: the charted sum adds up the quantities, in the folder's own list; the
    // inherited list stays as it was, and the window charts the new sum.
    DropOn(quantity, 1);
    CRuleFolder* large = Def("大口取引（10万円以上）");
    ASSERT_NE(large->SumCapInfoList, nullptr);
    EXPECT_EQ(DbNames(large->SumCapInfoList.get()), (std::vector<std::string>{"売上.担当者", "売上.数量"}));
    EXPECT_EQ(DbNames(Def("売上")->SumCapInfoList.get()), (std::vector<std::string>{"売上.担当者", "売上.金額"}));
    EXPECT_EQ(w->ChartEditDlg->SumBox->Text(), CapAccess::Name(w->SumMod->GetCaps()->Get(1)));
    // The plot: a text becomes a viewpoint right after the charted one.
    list = w->ResultCaps;
    list->ListKind = CCapInfoList::KindDisplay;
    Headings(list);
    TQvDragObject product;
    Drag(product, list->GetByDbName("売上.商品コード"));
    DropOn(product, 7);
    EXPECT_EQ(DbNames(large->SumCapInfoList.get()),
              (std::vector<std::string>{"売上.担当者", "売上.商品コード", "売上.数量"}));
}

TEST_F(ChartDrops, CtrlOnTheCategoryAxisShowsThePlusAndAddsAViewpointBeforeTheChartedOne) {
    SalesChart("大口取引（10万円以上）");
    CCapInfoList* list = w->ResultCaps;
    list->ListKind = CCapInfoList::KindDisplay;
    Headings(list);
    TQvDragObject product;
    Drag(product, list->GetByDbName("売上.商品コード"));
    QTest::keyPress(w->Chart2, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(Over(product, 2));
    EXPECT_EQ(product.DragCursor, crDragPlus);
    DropOn(product, 2);
    QTest::keyRelease(w->Chart2, Qt::Key_Control);
    CRuleFolder* large = Def("大口取引（10万円以上）");
    ASSERT_NE(large->SumCapInfoList, nullptr);
    EXPECT_EQ(DbNames(large->SumCapInfoList.get()),
              (std::vector<std::string>{"売上.商品コード", "売上.担当者", "売上.金額"}));
    // Without Ctrl the same heading over the axis shows no plus.
    list = w->ResultCaps;
    list->ListKind = CCapInfoList::KindDisplay;
    Headings(list);
    TQvDragObject again;
    Drag(again, list->GetByDbName("売上.商品コード"));
    EXPECT_TRUE(Over(again, 2));
    EXPECT_EQ(again.DragCursor, crDrag);
}

TEST_F(ChartDrops, ASummaryHeadingExchangesTheChartedColumn) {
    SalesChart("大口取引（10万円以上）", {"売上.担当者", "売上.金額", "売上.数量"});
    CCapInfoList* caps = w->SumMod->GetCaps();
    ASSERT_EQ(caps->Count(), 3);
    caps->ListKind = CCapInfoList::KindSummary;
    Headings(caps);
    const AnsiString quantitySum = CapAccess::Name(caps->Get(2));
    ASSERT_NE(w->ChartEditDlg->SumBox->Text(), quantitySum);
    TQvDragObject sum, clerk;
    Drag(sum, 2);
    Drag(clerk, 0);
    EXPECT_FALSE(Over(clerk, 1));
    EXPECT_TRUE(Over(sum, 1));
    DropOn(sum, 1);
    EXPECT_EQ(w->ChartEditDlg->SumBox->Text(), quantitySum);
    // The summary's columns stay as they were.
    EXPECT_EQ(Def("大口取引（10万円以上）")->SumCapInfoList, nullptr);
    EXPECT_EQ(DbNames(Def("売上")->SumCapInfoList.get()),
              (std::vector<std::string>{"売上.担当者", "売上.金額", "売上.数量"}));
}

TEST_F(ChartDrops, AFolderReadingTheSummaryTakesTheDropInANewChildWhenItMayGetOne) {
    // A folder that picks the clerks by their summed amounts.
    CRuleFolder* sales = Def("売上");
    CRuleFolder* picked = sales->CreateChild();
    picked->Type = CRuleFolder::TypeCondition;
    picked->Name = "合計で選ぶ";
    picked->Cond = "__集計表__.金額の合計 > 0";
    w->RuleFolderChange(picked);
    QApplication::processEvents();
    ASSERT_NE(Node("合計で選ぶ"), nullptr);
    SalesChart("合計で選ぶ");
    ASSERT_EQ(w->ListedFolder()->RuleFolder, picked);
    // Without the add right nothing is made and nothing changes.
    QvUser->SetDenyAccess(AccAddFolder);
    CCapInfoList* list = w->ResultCaps;
    list->ListKind = CCapInfoList::KindDisplay;
    Headings(list);
    TQvDragObject quantity;
    Drag(quantity, list->GetByDbName("売上.数量"));
    DropOn(quantity, 1);
    EXPECT_TRUE(Saw("追加するアクセス権がありません。"));
    EXPECT_EQ(picked->Children.Count(), 0);
    EXPECT_EQ(picked->SumCapInfoList, nullptr);
    // With it, a child named after the column takes the change and is listed; the folder stays.
    QvUser->SetDenyAccess(0);
    DropOn(quantity, 1);
    ASSERT_EQ(picked->Children.Count(), 1);
    CRuleFolder* child = picked->Children.Get(0);
    EXPECT_EQ(child->Name, CapAccess::Name(ListCap("売上.数量")));
    EXPECT_EQ(child->Type, CRuleFolder::TypeCondition);
    EXPECT_TRUE(child->Cond.IsEmpty());
    ASSERT_NE(w->ListedFolder(), nullptr);
    EXPECT_EQ(w->ListedFolder()->RuleFolder, child);
    ASSERT_NE(child->SumCapInfoList, nullptr);
    EXPECT_EQ(DbNames(child->SumCapInfoList.get()), (std::vector<std::string>{"売上.担当者", "売上.数量"}));
    EXPECT_EQ(picked->SumCapInfoList, nullptr);
    EXPECT_EQ(DbNames(sales->SumCapInfoList.get()), (std::vector<std::string>{"売上.担当者", "売上.金額"}));
}

TEST_F(ChartDrops, InBatchTheChartGoesToTheFileOfMinusOOnlyWithTheRight) {
    SalesChart("大口取引（10万円以上）");
    const AnsiString file = AnsiString(dir.path().toStdString().c_str()) + "/chart-" + AnsiString(int(getpid())) + ".png";
    CommandMode = true;
    // Without -o nothing is written.
    w->Command.CmdOutput = AnsiString();
    EXPECT_FALSE(w->FileSaveChartExecute());
    // Without the output right nothing is written and no box shows.
    w->Command.CmdOutput = file;
    QvUser->SetDenyAccess(AccPrintOutput);
    EXPECT_FALSE(w->FileSaveChartExecute());
    EXPECT_FALSE(FileExists(file));
    QvUser->SetDenyAccess(0);
    // With both, the picture.
    EXPECT_TRUE(w->FileSaveChartExecute());
    CommandMode = false;
    QFile png(QString::fromLocal8Bit(file.c_str()));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_TRUE(png.read(8).startsWith("\x89PNG"));
    png.close();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.empty());
    DeleteFile(file);
}

}  // namespace
