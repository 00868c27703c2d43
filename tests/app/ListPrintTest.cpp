// List printing of the main window on a copy of the sample: 売上 printed to PDF and read back (a page per
// PageCount, each with the heading row and its footer), the scale, the print dialog's page range, the
// refused right (the command and the print itself), a print that fails, and the printed cell text (the
// total view's row labels included).
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <stdexcept>

#include "app/log/ErrorReporting.h"
#include "app/tree/TreeNodeData.h"
#include "cards/PreviewForm.h"
#include "rtl/CFormat.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "summary/SummaryMod.h"
#include "tests/QtTestSupport.h"
#include "tests/app/OutputWindowFixture.h"
#include "tests/app/ViewpointCaps.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "vcl/Printer.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/TabControl.h"
#include "views/CapInfoAccess.h"
#include "cards/QvGraphPr.h"

namespace {

struct ListPrint : OutputWindow {
    TQvGraphPr* pr() { return window->ListPrinter.get(); }
    AnsiString Pdf(const char* name) {
        const AnsiString file = out + "/" + name;
        pr()->PrinterDevice()->FileName = file;
        return file;
    }
    bool PrintRows() {
        for (const Records::value_type& row : Log())
            if (row[0].find("印刷|フォルダー ") != std::string::npos) return true;
        return false;
    }
    // Answers the print dialog: pages from..to (0: all pages) into file.
    void AnswerPrintDialog(const AnsiString& file, int from, int to) {
        QTimer::singleShot(0, [=] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != "PrintDialog" || !w->isVisible()) continue;
                w->findChild<QLineEdit*>("FileName")->setText(ToQString(file));
                if (from > 0) {
                    w->findChild<QRadioButton*>("PageNums")->setChecked(true);
                    w->findChild<QSpinBox*>("FromPage")->setValue(from);
                    w->findChild<QSpinBox*>("ToPage")->setValue(to);
                }
                w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            }
        });
    }
};

}  // namespace

TEST_F(ListPrint, SalesPrintToPdfWithHeadingAndFooterOnEveryPage) {
    List("売上");
    const AnsiString file = Pdf("sales.pdf");
    ASSERT_TRUE(window->FilePrintDo(1, -1));
    const std::vector<AnsiString> pages = PdfPageTexts(file);
    ASSERT_GT(pr()->PageCountY(), 1);
    ASSERT_EQ(int(pages.size()), pr()->PageCount());
    for (size_t i = 0; i < pages.size(); ++i) {
        const int down = int(i) % pr()->PageCountY() + 1;
        EXPECT_NE(pages[i].Pos("伝票番号"), 0) << i;
        EXPECT_NE(pages[i].Pos(AnsiString("－") + IntToStr(down) + "－"), 0) << pages[i].str();
    }
    EXPECT_TRUE(PrintRows());
    // The cells carry the rows' values.
    TStringGridEx* g = window->StringGridEx1;
    AnsiString first;
    bool line = true;
    window->GetCellString(first, line, g->FixedCols() + 1, g->FixedRows(), true);
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_NE(pages[0].Pos(first), 0) << first.str();

    // Scale 50 takes about twice the rows on a page.
    const int full = pr()->GetTatepageStartAt(2) - pr()->GetTatepageStartAt(1);
    pr()->Scale = 50;
    pr()->UpdatePrinter();
    const int half = pr()->PageCountY() > 1 ? pr()->GetTatepageStartAt(2) - pr()->GetTatepageStartAt(1)
                                            : window->StringGridEx1->RowCount() - 1;
    EXPECT_GE(double(half) / full, 1.8) << full << " " << half;
    EXPECT_LE(double(half) / full, 2.2) << full << " " << half;
}

TEST_F(ListPrint, PrintDialogChoosesPagesAndTheRightIsChecked) {
    List("売上");
    pr()->UpdatePrinter();
    ASSERT_GE(pr()->PageCountY(), 3);
    const AnsiString file = out + "/chosen.pdf";
    AnswerPrintDialog(file, 2, 3);
    window->FilePrintExecute();
    const std::vector<AnsiString> pages = PdfPageTexts(file);
    ASSERT_EQ(int(pages.size()), 2 * pr()->PageCountX());
    EXPECT_NE(pages[0].Pos("－2－"), 0);
    EXPECT_NE(pages[1].Pos("－3－"), 0);

    // Without the print right: the box, no dialog, no file; the print itself refuses as well.
    QvUser->SetDenyAccess(AccPrintOutput);
    window->FilePrintExecute();
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
    EXPECT_EQ(boxTexts, std::vector<AnsiString>{"外部出力のアクセス権がありません。"});
    EXPECT_FALSE(window->FilePrintDo(1, -1));
    QvUser->SetDenyAccess(0);
    EXPECT_FALSE(FileExists(out + "/refused.pdf"));
    EXPECT_FALSE(FileExists(Pdf("refused.pdf")));
}

TEST_F(ListPrint, FailedPrintLeavesNoFileAndNoLogRow) {
    List("売上");
    // An error on the second page: the unfinished file goes, nothing is logged as printed.
    const AnsiString file = Pdf("broken.pdf");
    int pages = 0;
    pr()->OnBeginPage = [&](TObject*) {
        if (++pages == 2) throw std::runtime_error("printer gone");
    };
    EXPECT_FALSE(window->FilePrintDo(1, -1));
    pr()->OnBeginPage = nullptr;
    EXPECT_FALSE(FileExists(file));
    // A file that cannot be made.
    ASSERT_TRUE(CreateDir(out + "/taken.pdf"));
    Pdf("taken.pdf");
    EXPECT_FALSE(window->FilePrintDo(1, -1));
    EXPECT_FALSE(PrintRows());
}

TEST_F(ListPrint, PrintedCellText) {
    List("売上");
    TStringGridEx* g = window->StringGridEx1;
    const int row = g->FixedRows();
    // A value stored over two lines prints on one line; the caption column numbers the rows.
    auto* cap = static_cast<CCapInfo*>(g->Objects(g->FixedCols(), 0));
    ASSERT_NE(cap, nullptr);
    window->ListRows()->Get(0)->Strings(CapAccess::Index(cap)) = "上の行\n下の行";
    AnsiString text;
    bool line = false;
    window->GetCellString(text, line, g->FixedCols(), row, true);
    EXPECT_EQ(text, AnsiString("上の行下の行"));
    EXPECT_TRUE(line);
    if (g->FixedCols() > 0) {
        window->GetCellString(text, line, 0, row + 4, false);
        EXPECT_EQ(text, AnsiString("5"));
    }
    window->GetCellString(text, line, g->FixedCols(), 0, false);
    EXPECT_EQ(text, g->Cells(g->FixedCols(), 0));
    window->GetCellString(text, line, g->ColCount(), row, false);
    EXPECT_TRUE(text.IsEmpty());
}

// Columns frozen with 列固定 stand on every page across and print the records' values there, as the other
// columns do; only the row-label column numbers the rows.
TEST_F(ListPrint, FrozenColumnsPrintTheirValuesOnEveryPageAcross) {
    List("売上");
    TStringGridEx* g = window->StringGridEx1;
    // 列固定 from the pop-up opened on a 売上日 cell: 伝票番号 and 売上日 frozen.
    const int date = g->FixedCols() + 1;
    ASSERT_EQ(g->Cells(date, 0), AnsiString("売上日"));
    const TRect cell = g->CellRect(date, g->FixedRows() + 1);
    window->MouseX = (cell.Left + cell.Right) / 2;  // where the pop-up was opened
    window->MouseY = (cell.Top + cell.Bottom) / 2;
    window->OpeFixColExecute();
    ASSERT_EQ(g->FixedDatCols(), 2);
    // At twice the size the columns take two pages across.
    pr()->Scale = 200;
    const AnsiString file = Pdf("frozen.pdf");
    ASSERT_TRUE(window->FilePrintDo(1, 1));
    ASSERT_EQ(pr()->PageCountX(), 2);
    const std::vector<AnsiString> pages = PdfPageTexts(file);
    ASSERT_EQ(pages.size(), 2u);
    TStringList* first = window->ListRows()->Get(0);
    auto value = [&](int col) {
        return CapAccess::Cooked(static_cast<CCapInfo*>(g->Objects(col, 0)),
                                 first->Strings(CapAccess::Index(static_cast<CCapInfo*>(g->Objects(col, 0)))), nullptr);
    };
    const AnsiString number = value(date - 1), day = value(date);
    ASSERT_FALSE(number.IsEmpty());
    for (const AnsiString& page : pages) {
        EXPECT_NE(page.Pos("売上日"), 0) << page.str();
        EXPECT_NE(page.Pos(number), 0) << page.str();
        EXPECT_NE(page.Pos(day), 0) << page.str();
    }
    pr()->Scale = 100;
}

TEST_F(ListPrint, PrintedRowLabelsOfTheTotalView) {
    // Sales by person and product: the grand total, then a row per person, each with its products.
    TTreeNode* root = window->TreeView1->Items()->GetFirstNode();
    for (int i = 0; root && i < root->Count(); ++i)
        if (root->Item(i)->Text() == "売上") {
            auto caps = ViewpointCaps({"売上.担当者", "売上.商品コード"});
            AddAggregateCap(caps.get(), "売上.金額", "金額", 4);
            NodeRuleFolder(root->Item(i))->SumCapInfoList = std::move(caps);
        }
    List("売上");
    window->TabControl1->SetTabIndex(2);
    QApplication::processEvents();
    TStringGridEx* g = window->StringGridEx1;
    const int first = g->FixedRows();
    ASSERT_GT(window->SumMod->GetGridData()->Count(), 2);
    // The first person's row label opens its products.
    const TRect r = g->CellRect(0, first + 1);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    QApplication::processEvents();
    ASSERT_EQ(g->RowCount(), first + window->SumMod->GetGridData()->Count());
    // The label column prints "－" for an open row, "＋" for a closed one, nothing for a row without children.
    const struct {
        int row;
        const char* text;
    } cases[] = {{first, "－"}, {first + 1, "－"}, {first + 2, ""}};
    for (const auto& c : cases) {
        AnsiString text = "x";
        bool line = false;
        window->GetCellString(text, line, 0, c.row, false);
        EXPECT_EQ(text, AnsiString(c.text)) << c.row;
    }
    AnsiString text;
    bool line = false;
    window->GetCellString(text, line, 0, g->RowCount() - 1, false);
    EXPECT_EQ(text, AnsiString("＋"));  // the last person, still closed
}

// The list in the print preview: its pages counted, printed from the window to a PDF with its log row;
// without the right the preview, which is output too, is refused with the right named, leaving no row.
TEST_F(ListPrint, PreviewShowsTheListAndPrintsUnderTheRight) {
    List("売上");
    const AnsiString file = out + "/previewed.pdf";
    AnsiString pageText;
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TPreviewForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        pageText = form->PageText();
        AnswerPrintDialog(file, 0, 0);
        form->PrintBtnClick();
        form->CloseBtnClick();
    });
    window->FilePreviewExecute();
    EXPECT_EQ(pageText, CFormat("1/%d", pr()->GetPageCount()));
    const std::vector<AnsiString> pages = PdfPageTexts(file);
    ASSERT_EQ(int(pages.size()), pr()->PageCount());
    EXPECT_NE(pages[0].Pos("伝票番号"), 0);
    EXPECT_TRUE(PrintRows());

    const size_t rows = Log().size();
    InstallErrorReporting();
    QvUser->SetDenyAccess(AccPrintOutput);
    bool shown = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* form = dynamic_cast<TPreviewForm*>(QApplication::activeModalWidget())) {
            shown = true;
            form->CloseBtnClick();
        }
    });
    look.start(5);
    window->FilePreviewExecute();
    look.stop();
    QvUser->SetDenyAccess(0);
    RemoveErrorReporting();
    EXPECT_FALSE(shown);
    EXPECT_EQ(boxTexts, std::vector<AnsiString>{"外部出力のアクセス権がありません。"});
    EXPECT_EQ(Log().size(), rows);
}

// The chart tab prints its chart on one page, through the preview and at once, with its log row; the list
// tabs print the grid again.
TEST_F(ListPrint, TheChartTabPrintsTheChartOnOnePage) {
    TTreeNode* root = window->TreeView1->Items()->GetFirstNode();
    for (int i = 0; root && i < root->Count(); ++i)
        if (root->Item(i)->Text() == "売上") {
            auto caps = ViewpointCaps({"売上.担当者"});
            AddAggregateCap(caps.get(), "売上.金額", "金額", 4);
            NodeRuleFolder(root->Item(i))->SumCapInfoList = std::move(caps);
        }
    List("売上");
    window->TabControl1->SetTabIndex(3);
    QApplication::processEvents();
    EXPECT_TRUE(window->FilePrint->Enabled());
    EXPECT_TRUE(window->FilePreview->Enabled());
    const AnsiString file = out + "/chart.pdf";
    AnsiString pageText;
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TPreviewForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        pageText = form->PageText();
        AnswerPrintDialog(file, 0, 0);
        form->PrintBtnClick();
        form->CloseBtnClick();
    });
    window->FilePreviewExecute();
    EXPECT_EQ(pageText, AnsiString("1/1"));
    EXPECT_EQ(PdfPageTexts(file).size(), 1u);
    EXPECT_TRUE(PrintRows());
    EXPECT_TRUE(window->FilePrintDo(1, -1));

    window->TabControl1->SetTabIndex(1);
    QApplication::processEvents();
    ASSERT_TRUE(window->PrepareListPrinter());
    EXPECT_EQ(window->ListPrinter->Chart, nullptr);
}
