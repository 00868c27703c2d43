// The result views as the user switches them on the bundled sample, read from the grid as it shows them:
// the exchanged list's headings whole, the total view of a summary without viewpoints, the cross tables of
// a folder that stores no cross count, the ratio display of a plain summary with its total row, one
// chart kind ticked in the グラフ menu, and figures too wide for their column shown as # marks, never cut.
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

#include <initializer_list>
#include <string>
#include <vector>

#include "SampleWindowFixture.h"
#include "SumEditorSteps.h"
#include "app/commands/ChartPanel.h"
#include "summary/SummaryMod.h"
#include "vcl/Menus.h"
#include "vcl/controls/ComboBox.h"

namespace {

// A cell's text as it shows: without the cell style escapes (ESC, a delimiter, the body, the delimiter).
std::string Shown(const AnsiString& cell) {
    std::string out;
    const std::string& s = cell.str();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 27 && i + 1 < s.size()) {
            const size_t end = s.find(s[i + 1], i + 2);
            if (end != std::string::npos) {
                i = end;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

struct SummaryViews : SampleWindow {
    // The sales listed by person, as the tree shows them once 売上 is open.
    void ListByPerson() {
        Node("売上")->Expand(false);
        QApplication::processEvents();
        List("担当者別");
    }
    // A click on the result tab with the caption.
    void ClickTab(const char* caption) {
        auto* bar = qobject_cast<QTabBar*>(w->TabControl1->TabBar());
        ASSERT_NE(bar, nullptr);
        int index = -1;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == ToQString(AnsiString(caption))) index = i;
        ASSERT_GE(index, 0) << caption;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        QApplication::processEvents();
        ASSERT_EQ(w->TabControl1->TabIndex(), index) << caption;
    }
    // 集計書式編集 with the columns of the sales table added as viewpoints, OK.
    void AddViewpoints(std::initializer_list<const char*> columns) {
        ChooseMenu(w->MainMenu2, "集計", "集計書式編集", [&] {
            auto* editor = WaitForModal<TFormSumCapEdit>();
            ASSERT_NE(editor, nullptr);
            for (const char* column : columns) {
                QTest::mouseClick(editor->FreeColBtn, Qt::LeftButton);
                sumedit::Choose(editor->SumColFrm->DbNameCBox, column);
                sumedit::Click(editor->SumColFrm->SumKindRg->Button(0));  // 視点
            }
            QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        });
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // 集計書式編集: the amount summed and the person as a viewpoint.
    void AddAmountByPerson() {
        ChooseMenu(w->MainMenu2, "集計", "集計書式編集", [&] {
            auto* editor = WaitForModal<TFormSumCapEdit>();
            ASSERT_NE(editor, nullptr);
            sumedit::AddTotalThenClerkViewpoint(editor);
        });
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // The grid row whose cells show the text in some column; -1 when none does.
    int RowShowing(const char* text) {
        for (int r = 0; r < Grid()->RowCount(); ++r)
            for (int c = 0; c < Grid()->ColCount(); ++c)
                if (Shown(Grid()->Cells(c, r)) == text) return r;
        return -1;
    }
    // The heading texts of the grid's heading rows.
    std::vector<std::string> Headings() {
        std::vector<std::string> out;
        for (int r = 0; r < Grid()->FixedRows(); ++r)
            for (int c = 0; c < Grid()->ColCount(); ++c) out.push_back(Shown(Grid()->Cells(c, r)));
        return out;
    }
    // The width a fixed cell's text takes in its column's heading font, with the margins the grid draws.
    int FixedTextWidth(int col, const AnsiString& text) {
        TCanvas& canvas = Grid()->Canvas();
        TFont saved;
        saved.Assign(canvas.Font());
        canvas.Font().Assign(Grid()->GridColumns()->Items(col)->FixCellFont());
        const int width = canvas.TextWidth(text);
        canvas.Font().Assign(saved);
        return width;
    }
};

bool Contains(const std::vector<std::string>& texts, const char* text) {
    return std::find(texts.begin(), texts.end(), std::string(text)) != texts.end();
}

}  // namespace

TEST_F(SummaryViews, TheExchangedListShowsEveryColumnNameWhole) {
    List("売上");
    ChooseMenu(w->MainMenu2, "表示", "転置表示");
    ASSERT_TRUE(w->GridExchanged);
    ASSERT_EQ(Grid()->FixedCols(), 1);
    int names = 0;
    for (int r = Grid()->FixedRows(); r < Grid()->RowCount(); ++r) {
        const AnsiString name = Grid()->Cells(0, r);
        if (name.IsEmpty()) continue;
        ++names;
        // The text and the margins on either side of it fit the heading column.
        EXPECT_LE(FixedTextWidth(0, name) + 10, Grid()->ColWidths(0)) << name.str();
    }
    EXPECT_EQ(names, 7);
    EXPECT_EQ(Grid()->Cells(0, RowShowing("得意先コード")), AnsiString("得意先コード"));
    // Back: the list is as it was.
    ChooseMenu(w->MainMenu2, "表示", "転置表示");
    EXPECT_FALSE(w->GridExchanged);
    EXPECT_EQ(Grid()->Cells(Column("担当者"), 0), AnsiString("担当者"));
}

TEST_F(SummaryViews, TheTotalViewOfASummaryWithoutViewpointsShowsItsTotal) {
    ListByPerson();
    ClickTab("集計");
    const int counts = Column("件数");
    const std::string total = Shown(Grid()->Cells(counts, Grid()->FixedRows()));
    ASSERT_EQ(total, std::to_string(w->ResultList->Count()));
    ClickTab("伸縮");
    EXPECT_EQ(Shown(Grid()->Cells(Column("件数"), Grid()->FixedRows())), total);
    EXPECT_EQ(RowShowing("総合計"), -1);
    // With a viewpoint the label stands in its column above the groups' rows.
    ClickTab("集計");
    AddAmountByPerson();
    ClickTab("伸縮");
    const int top = Grid()->FixedRows();
    EXPECT_EQ(Shown(Grid()->Cells(Column("担当者"), top)), "総合計");
    EXPECT_EQ(Shown(Grid()->Cells(Column("件数"), top)), total);
}

TEST_F(SummaryViews, CrossTablesShowAtOnceOnAFolderThatStoresNoCrossCount) {
    ListByPerson();
    ClickTab("集計");
    AddViewpoints({"売上.担当者", "売上.商品コード"});
    ASSERT_TRUE(Contains(Headings(), "商品コード"));
    const int plainCols = Grid()->ColCount();
    ASSERT_LT(w->SumMod->GetCrossNum(), 1);  // as the sample's folders store it
    for (const char* command : {"クロス集計A", "クロス集計B"}) {
        ChooseMenu(w->MainMenu2, "集計", command);
        // The product codes head the columns, the persons stay as rows.
        const std::vector<std::string> headings = Headings();
        EXPECT_TRUE(Contains(headings, "P01")) << command;
        EXPECT_TRUE(Contains(headings, "P08")) << command;
        EXPECT_FALSE(Contains(headings, "商品コード")) << command;
        EXPECT_GT(Grid()->ColCount(), plainCols) << command;
        EXPECT_GE(RowShowing("伊藤 誠"), Grid()->FixedRows()) << command;
    }
    // Off again: the plain summary.
    ChooseMenu(w->MainMenu2, "集計", "クロス集計B");
    EXPECT_TRUE(Contains(Headings(), "商品コード"));
    EXPECT_EQ(Grid()->ColCount(), plainCols);
}

TEST_F(SummaryViews, TheRatioDisplayOfAPlainSummaryComparesEveryCellAndItsTotal) {
    ListByPerson();
    ClickTab("集計");
    AddAmountByPerson();
    const int person = Column("担当者"), counts = Column("件数"), amounts = Column("金額の合計");
    const int ito = RowShowing("伊藤 誠");
    ASSERT_GE(ito, Grid()->FixedRows());
    const std::string itoCount = Shown(Grid()->Cells(counts, ito)), itoAmount = Shown(Grid()->Cells(amounts, ito));
    int total = -1;
    for (int r = Grid()->FixedRows(); r < Grid()->RowCount(); ++r)
        if (Shown(Grid()->Cells(person, r)).find("計") != std::string::npos) total = r;
    ASSERT_GE(total, 0);
    ASSERT_EQ(Shown(Grid()->Cells(counts, total)), std::to_string(w->ResultList->Count()));

    ChooseMenu(w->MainMenu2, "集計", "比率表示");
    // Without a comparison column every numeric cell compares with itself, the total row's as well.
    for (int r = Grid()->FixedRows(); r < Grid()->RowCount(); ++r)
        for (int c : {counts, amounts})
            EXPECT_EQ(Shown(Grid()->Cells(c, r)), "1.000") << "row " << r << " " << Shown(Grid()->Cells(person, r));
    EXPECT_EQ(Shown(Grid()->Cells(person, ito)), "伊藤 誠");

    ChooseMenu(w->MainMenu2, "集計", "比率表示");
    EXPECT_EQ(Shown(Grid()->Cells(counts, RowShowing("伊藤 誠"))), itoCount);
    EXPECT_EQ(Shown(Grid()->Cells(amounts, RowShowing("伊藤 誠"))), itoAmount);
    EXPECT_EQ(Shown(Grid()->Cells(counts, total)), std::to_string(w->ResultList->Count()));
}

TEST_F(SummaryViews, TheChartMenuTicksTheOneKindChosen) {
    ListByPerson();
    ClickTab("集計");
    AddAmountByPerson();
    ClickTab("グラフ");
    QMenu* chartMenu = nullptr;
    for (QAction* a : w->MainMenu2->actions())
        if (PlainCaption(a) == ToQString(AnsiString("グラフ"))) chartMenu = a->menu();
    ASSERT_NE(chartMenu, nullptr);
    auto ticked = [&] {
        std::vector<std::string> out;
        for (QAction* a : chartMenu->actions())
            if (a->isChecked()) out.push_back(ToAnsi(PlainCaption(a)).str());
        return out;
    };
    ChooseMenu(w->MainMenu2, "グラフ", "パレート図");
    EXPECT_EQ(ticked(), std::vector<std::string>{"パレート図"});
    ChooseMenu(w->MainMenu2, "グラフ", "折れ線");
    EXPECT_EQ(ticked(), std::vector<std::string>{"折れ線"});
    // The panel's kind box chooses alike.
    ASSERT_NE(w->Panel3, nullptr);
    sumedit::Choose(w->Panel3->KindBox, "パレート図");
    QApplication::processEvents();
    EXPECT_EQ(ticked(), std::vector<std::string>{"パレート図"});
    sumedit::Choose(w->Panel3->KindBox, "棒（縦）");
    QApplication::processEvents();
    EXPECT_EQ(ticked(), std::vector<std::string>{"棒（縦）"});
}

TEST_F(SummaryViews, FiguresTooWideForTheirColumnShowAsMarksNeverCut) {
    List("売上");
    const int amounts = Column("金額");
    // Two rows below the selected one whose amounts have as many digits and differ in the last ones
    // (14,700 and 39,200).
    const int a = RowShowing("10005"), b = RowShowing("10008");
    ASSERT_GT(a, Grid()->FixedRows());
    ASSERT_GT(b, a);
    ASSERT_NE(Grid()->Cells(amounts, a), Grid()->Cells(amounts, b));
    auto cellPicture = [&](int r) {
        const TRect rc = Grid()->CellRect(amounts, r);
        return Picture(Grid()->viewport()).copy(QRect(rc.Left, rc.Top, rc.Width(), rc.Height()));
    };
    ASSERT_NE(cellPicture(a), cellPicture(b));
    // The column's right border dragged leftwards in the heading, to three quarters of the figures' width
    // (a cut figure would show its last digits).
    const TRect head = Grid()->CellRect(amounts, 0);
    const int narrow = Grid()->Canvas().TextWidth(Grid()->Cells(amounts, a)) * 3 / 4;
    const QPoint from(head.Right - 1, (head.Top + head.Bottom) / 2);
    QTest::mousePress(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(Grid()->viewport(), QPoint(head.Left + narrow, from.y()));
    QTest::mouseRelease(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(head.Left + narrow, from.y()));
    QApplication::processEvents();
    ASSERT_LT(Grid()->ColWidths(amounts), Grid()->Canvas().TextWidth(Grid()->Cells(amounts, a)));
    // Both show the same marks: no part of either figure. (The text's dark pixels are compared: the rows
    // may lie on different stripes of the grid.)
    const QImage shownA = cellPicture(a);
    const auto ink = [](const QImage& img) {
        std::vector<bool> dark;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) dark.push_back(IsDark(img.pixelColor(x, y)));
        return dark;
    };
    EXPECT_EQ(ink(shownA), ink(cellPicture(b)));
    EXPECT_GT(CountPixels(shownA, shownA.rect(), IsDark), 0);
}
