// Heading clicks on the bundled sample, as the user makes them: a sort of the list keeps the records the
// user chose selected in their new places and no other row, so that Ctrl+C copies and Delete removes just
// those (read back from the table); a click on a summary heading orders the summary rows by that column,
// a second click the other way, in the main window and in a result frame dragged out of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "SampleWindowFixture.h"
#include "app/frame/GridChartFrame.h"
#include "app/frame/QvFloatForm.h"
#include "query/handle/DbHandle.h"
#include "summary/SummaryMod.h"
#include "vcl/Clipboard.h"
#include "vcl/controls/TabControl.h"

namespace {

struct HeadingSort : SampleWindow {
    // The invoice numbers stored in 売上, read afresh.
    std::vector<std::string> StoredInvoices() {
        CDbHandle handle;
        EXPECT_TRUE(handle.AddFile(AnsiString(dir.path().toStdString().c_str()) + "/売上.oxr", "売上"));
        handle.ListStart("", "売上.伝票番号");
        std::vector<std::string> numbers;
        for (TStringList row; handle.ListNext(&row);) numbers.push_back(row.Count() > 0 ? row[0].str() : std::string());
        handle.ListEnd();
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    // The grid row of the invoice's record (the grid writes only the rows in view).
    int RowOf(const char* invoice) {
        const std::vector<std::string> numbers = Cells("売上.伝票番号");
        for (int r = Grid()->FixedRows(); r < Grid()->RowCount(); ++r) {
            const int index = w->GridRowToDataIndex(Grid(), r);
            if (index >= 0 && index < static_cast<int>(numbers.size()) && numbers[size_t(index)] == invoice) return r;
        }
        return -1;
    }
    // A click on the invoice's row, with the keys given, the row scrolled into view first.
    void ClickInvoice(const char* invoice, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const int row = RowOf(invoice);
        ASSERT_GT(row, 0) << invoice;
        if (row < Grid()->TopRow() || row >= Grid()->TopRow() + Grid()->VisibleRowCount())
            Grid()->SetTopRow(std::max(Grid()->FixedRows(), row - 2));
        QApplication::processEvents();
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, keys, Centre(Column("伝票番号"), row));
        QApplication::processEvents();
        w->ClickState.Tick = 0;
    }
    // The invoice numbers of the records of the rows marked as selected, sorted.
    std::vector<std::string> MarkedInvoices() {
        const std::vector<std::string> numbers = Cells("売上.伝票番号");
        std::vector<std::string> marked;
        for (int r = Grid()->FixedRows(); r < Grid()->RowCount(); ++r) {
            const int index = w->GridRowToDataIndex(Grid(), r);
            if (Grid()->RowSelects(r) && index >= 0 && index < static_cast<int>(numbers.size()))
                marked.push_back(numbers[size_t(index)]);
        }
        std::sort(marked.begin(), marked.end());
        return marked;
    }
    // Ctrl+C in the grid; the clipboard's text.
    std::string CopiedText() {
        Clipboard()->SetAsText("前");
        Grid()->setFocus();
        TypeKey(Qt::Key_C, Qt::ControlModifier);
        QApplication::processEvents();
        return Clipboard()->AsText().str();
    }
    // The cells of a column of the summary grid's rows, top to bottom, without the grand-total row at the
    // end (its label in the first column is "総計"), which stays last whatever the order.
    static std::vector<std::string> FirstCells(TStringGridEx* g, int column) {
        std::vector<std::string> out;
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
            if (g->Cells(g->FixedCols(), r).str().find(AnsiString("総計").str()) == std::string::npos)
                out.push_back(g->Cells(column, r).str());
        return out;
    }
    // The tab pressed (selecting it), pressed again and dragged out of the window: the floating view.
    TQvFloatForm* DragOut(int tab) {
        QWidget* bar = w->TabControl1->TabBar();
        QPoint at;
        for (int y = 0; y < bar->height() && at.isNull(); ++y)
            for (int x = 0; x < bar->width() && at.isNull(); ++x)
                if (w->TabControl1->IndexOfTabAt(x, y) == tab) at = QPoint(x + 10, y + bar->height() / 2);
        const QPoint out = bar->mapFromGlobal(w->mapToGlobal(QPoint(100, 100)));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(bar, at + QPoint(20, -30));
        QTest::mouseMove(bar, out);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, out);
        QApplication::processEvents();
        for (QObject* o : w->TabControl1->children())
            if (auto* f = dynamic_cast<TQvFloatForm*>(o)) return f;
        for (QWidget* top : QApplication::allWidgets())
            if (auto* f = dynamic_cast<TQvFloatForm*>(top)) return f;
        return nullptr;
    }
    // A click on a heading of a grid (a release on a heading is never taken for a double click).
    static void ClickHeadingOf(TStringGridEx* g, const char* heading) {
        const int c = ColumnIn(g, heading);
        ASSERT_GE(c, 0) << heading;
        const TRect rc = g->CellRect(c, 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2));
        QApplication::processEvents();
    }
    static int ColumnIn(TStringGridEx* g, const char* heading) {
        for (int c = 0; c < g->ColCount(); ++c)
            if (g->Cells(c, 0) == heading) return c;
        return -1;
    }
};

long Number(const std::string& text) {
    std::string digits;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '-') digits += c;
    return digits.empty() ? 0 : std::stol(digits);
}

}  // namespace

TEST_F(HeadingSort, ASortKeepsTheChosenRecordsAndDeleteRemovesOnlyThem) {
    List("売上");
    const std::vector<std::string> before = StoredInvoices();
    Activate(w.get());
    // One record chosen: after the sort it alone is marked, wherever it went.
    ClickInvoice("10044");
    EXPECT_EQ(MarkedInvoices(), std::vector<std::string>{"10044"});
    ClickHeading("数量");
    EXPECT_EQ(MarkedInvoices(), std::vector<std::string>{"10044"});
    {
        const std::string copied = CopiedText();
        EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 1) << copied;
        EXPECT_NE(copied.find("10044"), std::string::npos) << copied;
    }
    // A second record added with Ctrl, then a sort by two keys and a reversed one: the same two stay marked.
    ClickInvoice("10010", Qt::ControlModifier);
    ASSERT_EQ(MarkedInvoices(), (std::vector<std::string>{"10010", "10044"}));
    ClickHeading("金額", Qt::ControlModifier);
    EXPECT_EQ(MarkedInvoices(), (std::vector<std::string>{"10010", "10044"}));
    ClickHeading("数量");
    EXPECT_EQ(MarkedInvoices(), (std::vector<std::string>{"10010", "10044"}));
    {
        const std::string copied = CopiedText();
        EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 2) << copied;
        for (const char* invoice : {"10010", "10044"}) EXPECT_NE(copied.find(invoice), std::string::npos) << copied;
    }
    // Delete, the question answered ＯＫ: exactly the two records left the table.
    answers = {Qt::Key_Return};
    Grid()->setFocus();
    TypeKey(Qt::Key_Delete);
    for (int i = 0; i < 50 && StoredInvoices().size() == before.size(); ++i) QTest::qWait(10);
    std::vector<std::string> expected = before;
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [](const std::string& n) { return n == "10010" || n == "10044"; }),
                   expected.end());
    ASSERT_EQ(expected.size(), before.size() - 2);
    EXPECT_EQ(StoredInvoices(), expected);
}

TEST_F(HeadingSort, ASummaryHeadingClickSortsTheSummaryBothWays) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    List("売上15件以上の得意先");
    Tab(1);
    TStringGridEx* g = Grid();
    const int total = ColumnIn(g, "合計");
    const int customer = ColumnIn(g, "得意先コード");
    ASSERT_GE(total, 0);
    ASSERT_GE(customer, 0);
    const std::vector<std::string> customers = FirstCells(g, customer);
    ASSERT_GT(customers.size(), 2u);
    std::vector<long> totals;
    for (const std::string& t : FirstCells(g, total)) totals.push_back(Number(t));
    std::vector<long> ascending = totals;
    std::sort(ascending.begin(), ascending.end());
    ASSERT_NE(totals, ascending) << "the sample's summary must not be in order by 合計 already";

    const auto shownTotals = [&] {
        std::vector<long> out;
        for (const std::string& t : FirstCells(g, ColumnIn(g, "合計"))) out.push_back(Number(t));
        return out;
    };
    ClickHeading("合計");
    EXPECT_EQ(shownTotals(), ascending);
    ClickHeading("合計");
    std::vector<long> descending(ascending.rbegin(), ascending.rend());
    EXPECT_EQ(shownTotals(), descending);
    // Back to the customers' order by their heading.
    ClickHeading("得意先コード");
    std::vector<std::string> byCustomer = customers;
    std::sort(byCustomer.begin(), byCustomer.end());
    EXPECT_EQ(FirstCells(g, ColumnIn(g, "得意先コード")), byCustomer);
}

TEST_F(HeadingSort, ASummaryHeadingClickSortsTheFloatingFrameToo) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    List("売上15件以上の得意先");
    Tab(1);
    TQvFloatForm* view = DragOut(1);
    ASSERT_NE(view, nullptr);
    TGridChartFrame* frame = view->GetGcf();
    ASSERT_NE(frame, nullptr);
    TStringGridEx* g = frame->StringGridEx1;
    (void)QTest::qWaitForWindowExposed(view);
    const auto totals = [&] {
        std::vector<long> out;
        for (const std::string& t : FirstCells(g, ColumnIn(g, "合計"))) out.push_back(Number(t));
        return out;
    };
    std::vector<long> ascending = totals();
    ASSERT_GT(ascending.size(), 2u);
    std::sort(ascending.begin(), ascending.end());
    ClickHeadingOf(g, "合計");
    EXPECT_EQ(totals(), ascending);
    ClickHeadingOf(g, "合計");
    EXPECT_EQ(totals(), std::vector<long>(ascending.rbegin(), ascending.rend()));
    delete view;
}

// The same in a list frame dragged out of the window: the clicked record alone stays marked after a sort,
// and Ctrl+C in the frame copies it alone.
TEST_F(HeadingSort, AFramesListSortKeepsTheChosenRecord) {
    List("売上");
    TQvFloatForm* view = DragOut(0);
    ASSERT_NE(view, nullptr);
    TGridChartFrame* frame = view->GetGcf();
    ASSERT_NE(frame, nullptr);
    (void)QTest::qWaitForWindowExposed(view);
    Activate(view);
    TStringGridEx* g = frame->StringGridEx1;
    const int number = ColumnIn(g, "伝票番号");
    ASSERT_GE(number, 0);
    const auto marked = [&] {
        std::vector<std::string> out;
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
            if (g->RowSelects(r)) out.push_back(g->Cells(number, r).str());
        return out;
    };
    const int row = g->FixedRows() + 3;
    const std::string chosen = g->Cells(number, row).str();
    const TRect rc = g->CellRect(number, row);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2));
    QApplication::processEvents();
    ASSERT_EQ(marked(), std::vector<std::string>{chosen});
    ClickHeadingOf(g, "数量");
    ClickHeadingOf(g, "数量");
    EXPECT_EQ(marked(), std::vector<std::string>{chosen});
    Clipboard()->SetAsText("前");
    g->setFocus();
    TypeKey(Qt::Key_C, Qt::ControlModifier);
    const std::string copied = Clipboard()->AsText().str();
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 1) << copied;
    EXPECT_NE(copied.find(chosen), std::string::npos) << copied;
    delete view;
}

// Rows nobody chose never join the selection: 行番号表示 keeps the chosen record alone marked, and after a
// delete has left no row marked, a right click and 削除 from its pop-up delete nothing.
TEST_F(HeadingSort, ARightClickOrRowNumbersMarkNoRowTheUserDidNotChoose) {
    List("売上");
    Activate(w.get());
    ClickInvoice("10044");
    ASSERT_EQ(MarkedInvoices(), std::vector<std::string>{"10044"});
    ASSERT_TRUE(ChoosePopupPath(Grid()->viewport(), Centre(Column("金額"), RowOf("10044")), {"表示", "行番号表示"}));
    ASSERT_TRUE(w->ShowGridNum);
    Picture(Grid()->viewport());  // painted
    EXPECT_EQ(MarkedInvoices(), std::vector<std::string>{"10044"});
    {
        const std::string copied = CopiedText();
        EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 1) << copied;
        EXPECT_NE(copied.find("10044"), std::string::npos) << copied;
    }
    // Deleted: no row is marked any more.
    const std::vector<std::string> before = StoredInvoices();
    answers = {Qt::Key_Return};
    Grid()->setFocus();
    TypeKey(Qt::Key_Delete);
    for (int i = 0; i < 50 && StoredInvoices().size() == before.size(); ++i) QTest::qWait(10);
    const std::vector<std::string> left = StoredInvoices();
    ASSERT_EQ(left.size(), before.size() - 1);
    Picture(Grid()->viewport());
    EXPECT_TRUE(MarkedInvoices().empty());
    // A right click on another row, then 削除 from the pop-up, the question answered ＯＫ: nothing goes.
    const int row = Grid()->TopRow() + 1;
    answers = {Qt::Key_Return};
    ChoosePopupPath(Grid()->viewport(), Centre(Column("金額"), row), {"削除"});
    Picture(Grid()->viewport());
    EXPECT_TRUE(MarkedInvoices().empty());
    QTest::qWait(50);
    EXPECT_EQ(StoredInvoices(), left);
}
