// Printing summary cards and record cards: the summary-card page limit with its message and an empty
// preview, the sample's summary cards printed to a PDF through the window's print command (its log row only
// for a print that reached its file, a settings text that is no numbers refused), and three record cards of
// the sample's sales printed with the card printer, each card's slip number in the PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

#include "cards/CardDlg.h"
#include "cards/PrCardSource.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvCardPr.h"
#include "cards/QvStrGrid.h"
#include "cards/sumcard/QvSumCardPr.h"
#include "cards/sumcard/SumCardDlg.h"
#include "folders/defs/FolderHooks.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CFormat.h"
#include "tests/QtTestSupport.h"
#include "tests/cards/sumcard/SumCardFixture.h"
#include "vcl/Bitmap.h"
#include "vcl/Printer.h"
#include "vcl/QtText.h"
#include "vcl/controls/Label.h"

using namespace sumcard;

namespace {

AnsiString TempPdf(const char* name) {
    return AnsiString(QStandardPaths::writableLocation(QStandardPaths::TempLocation).toUtf8().constData()) +
           CFormat("/%s_%d.pdf", name, static_cast<int>(getpid()));
}

// The text of a PDF in Shift_JIS, its pages joined, without blanks.
std::string PdfText(const AnsiString& file) {
    std::string text;
    for (const AnsiString& page : PdfPageTexts(file)) text += page.str();
    return text;
}

// A name as the PDF gives it back: without blanks.
std::string Unspaced(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// Answers the next print dialog with a file and all pages.
void AnswerPrintDialog(const AnsiString& file) {
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != "PrintDialog" || !w->isVisible()) continue;
            w->findChild<QLineEdit*>("FileName")->setText(ToQString(file));
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        }
    });
}

// A summary card source of n cards, each a small label on one page.
struct FakeSum : TSumCardDlg {
    int count, cur = 0;
    explicit FakeSum(int n) : count(n) {
        auto* label = new TLabel(CardBox1->Content());
        label->SetBounds(10, 10, 100, 16);
        label->SetCaption("card");
    }
    int GetPrCardCount() override { return count; }
    bool RewindPrCard() override {
        cur = 0;
        return count > 0;
    }
    int MovePrCard(int n) override {
        const int target = std::clamp(cur + n, 0, std::max(0, count - 1));
        const int moved = target - cur;
        cur = target;
        return moved;
    }
};

}  // namespace

TEST(QvSumCardPr, MorePagesThanTheLimitShowTheMessageAndNoPages) {
    const int saved = MaxSumCardPrint;
    MaxSumCardPrint = 20;
    for (int cards : {20, 21}) {
        BoxCapture boxes;
        FakeSum source(cards);
        TPrinter printer;
        printer.Resolution = 96;
        TQvSumCardPr pr(&printer);
        pr.SumCardDlg = &source;
        pr.SplitX = 3;
        pr.RepeatNum = 2;
        TBitmap bmp;
        pr.BeginPreview(&bmp);
        EXPECT_EQ(pr.SplitX, 1);
        EXPECT_EQ(pr.RepeatNum, 1);
        if (cards == 20) {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(pr.GetPageCount(), 20);
            int pages = 1;
            while (pr.PreviewNextPage()) ++pages;
            EXPECT_EQ(pages, 20);
        } else {
            EXPECT_EQ(Boxes(), std::vector<std::string>{"集計カード印刷|ページ数が制限数(20)を越えました。"});
            EXPECT_EQ(pr.GetPageCount(), 0);
            EXPECT_TRUE(pr.PageList.empty());
            EXPECT_FALSE(pr.PreviewNextPage());
            // Printing counts without the limit.
            printer.FileName = TempPdf("sumlimit");
            ASSERT_TRUE(printer.BeginDoc());
            pr.GoPrint();
            ASSERT_TRUE(printer.EndDoc());
            EXPECT_EQ(pr.GetPageCount(), 21);
            QFile::remove(ToQString(printer.FileName));
        }
    }
    MaxSumCardPrint = saved;
}

TEST(QvSumCardPr, AGridTallerThanAPageRunsOnAndWhatIsBelowFollowsIt) {
    FakeSum source(1);
    TQvStrGrid* grid = nullptr;
    {
        auto* g = new TQvStrGrid(source.CardBox1->Content());
        g->SetColCount(2);
        g->SetRowCount(150);
        for (int r = 0; r < 150; ++r) g->SetCells(1, r, CFormat("row%d", r));
        g->SetBounds(10, 40, 200, 100);
        grid = g;
    }
    auto* below = new TLabel(source.CardBox1->Content());
    below->SetBounds(10, 150, 100, 16);
    below->SetCaption("below");
    TPrinter printer;
    printer.Resolution = 96;
    TQvSumCardPr pr(&printer);
    pr.SumCardDlg = &source;
    TBitmap bmp;
    pr.BeginPreview(&bmp);
    ASSERT_GE(pr.GetPageCount(), 2);
    int pieces = 0, gridEnd = 0, labelTop = 0;
    for (const TPrCtrl& item : pr.CtrlList) {
        if (item.Control->Widget() == static_cast<QWidget*>(grid)) {
            ++pieces;
            gridEnd = std::max(gridEnd, item.Rect.Bottom);
        }
        if (item.Control->Widget() == below) labelTop = item.Rect.Top;
    }
    EXPECT_GE(pieces, 2);
    EXPECT_GE(labelTop, gridEnd);
    // Each page's band holds whole items only, and every grid row is printed once.
    int rows = 0;
    for (const TPrCtrl& item : pr.CtrlList)
        if (item.Control->Widget() == static_cast<QWidget*>(grid)) rows += item.RowCount;
    EXPECT_EQ(rows, 150);
}

TEST(QvSumCardPr, ThePictureOfACardIsCutAt8000Pixels) {
    struct Case {
        int rows;
        bool cut;
    };
    for (const Case& c : {Case{20, false}, Case{600, true}}) {
        FakeSum source(1);
        auto* grid = new TQvStrGrid(source.CardBox1->Content());
        grid->SetColCount(2);
        grid->SetRowCount(c.rows);
        grid->SetDefaultRowHeight(18);
        grid->SetBounds(10, 40, 200, 100);
        TQvSumCardPr pr;
        pr.SumCardDlg = &source;
        QByteArray svg;
        QImage png;
        ASSERT_TRUE(pr.MakePicture(svg, png));
        const int content = 40 + c.rows * (18 + grid->GridLineWidth()) + grid->FixedRows() + 2;
        EXPECT_EQ(png.height(), c.cut ? 8000 : content) << c.rows;
        EXPECT_EQ(png.width(), 10 + 2 * grid->GridLineWidth() + grid->FixedCols() + 2 + grid->ColWidths(0) + grid->ColWidths(1));
        EXPECT_TRUE(svg.contains(QString("height=\"%1\"").arg(png.height()).toUtf8()));
        EXPECT_TRUE(pr.CopyToClipboard());
        EXPECT_EQ(QApplication::clipboard()->image().height(), png.height());
    }
}

TEST(QvSumCardPr, TheSampleSummaryCardsPrintThroughTheWindow) {
    Fixture f({"担当者", "得意先コード"});
    BoxCapture boxes;
    std::vector<std::string> log;
    FolderHooks().OperationLog = [&](const AnsiString&, const AnsiString&, const AnsiString& op, const AnsiString&) {
        log.push_back(op.str());
    };
    TSumCardDlg dlg;
    dlg.SetItems(&f.node, &f.grid, f.sum.GetGridCaps(), f.sum.GetGridData());
    dlg.SetSummaryMod(&f.sum);
    dlg.show();
    QApplication::processEvents();
    const std::vector<std::string> staff = f.Distinct("担当者");
    ASSERT_GE(staff.size(), 2u);

    // Every card through the printer: each card's 担当者 in the PDF.
    {
        TPrinter printer;
        TQvSumCardPr pr(&printer);
        pr.SumCardDlg = &dlg;
        printer.FileName = TempPdf("sumcards");
        ASSERT_TRUE(printer.BeginDoc());
        pr.GoPrint();
        EXPECT_FALSE(pr.PrintFailed());
        ASSERT_TRUE(printer.EndDoc());
        EXPECT_GE(pr.GetPageCount(), static_cast<int>(staff.size()));
        const std::string text = PdfText(printer.FileName);
        for (const std::string& s : staff) EXPECT_NE(text.find(Unspaced(s)), std::string::npos) << s;
        QFile::remove(ToQString(printer.FileName));
        // A detail grid's frame surface stays under its grid: only the grid is an item.
        for (const TPrCtrl& item : pr.CtrlList)
            if (TQvCardMemo* frame = TQvCardPr::FrameOfPaintBox(dlg.CardBox1, item.Control->Widget())) {
                EXPECT_NE(frame->GetShowMode(), cmGrid);
            }
    }

    // The main window's direct print: the current card (back at the first), with its log row.
    dlg.RewindPrCard();
    const AnsiString good = TempPdf("sumdirect");
    AnswerPrintDialog(good);
    dlg.OpePrintExecute(&dlg);
    const std::string one = PdfText(good);
    EXPECT_EQ(std::count_if(staff.begin(), staff.end(),
                            [&](const std::string& s) { return one.find(Unspaced(s)) != std::string::npos; }),
              1);
    EXPECT_EQ(log, std::vector<std::string>{"集計カード印刷"});
    QFile::remove(ToQString(good));

    // A file that cannot be written: reported, no log row.
    AnswerPrintDialog(TempPdf("no/such/dir/sum"));
    dlg.OpePrintExecute(&dlg);
    EXPECT_EQ(log.size(), 1u);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_NE(Boxes().back().find("に印刷できません。"), std::string::npos);

    // A stored settings text that is no numbers: its message, nothing printed.
    Boxes().clear();
    AnsiString settings = "x,10";
    EXPECT_FALSE(dlg.PrintThroughPreview(false, settings));
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(log.size(), 1u);
    FolderHooks() = TFolderHooks();
    dlg.Close();
}

// The printer moves the window from card to card (RewindPrCard, MovePrCard: the layout saved, then the next
// card laid out); each card's detail grids stay below their block's value boxes, overlapping none of them.
TEST(QvSumCardPr, EveryPrintedCardKeepsItsDetailGridsBelowTheirBlocks) {
    Fixture f({"担当者", "得意先コード"});
    TSumCardDlg dlg;
    dlg.SetItems(&f.node, &f.grid, f.sum.GetGridCaps(), f.sum.GetGridData());
    dlg.SetSummaryMod(&f.sum);
    dlg.show();
    QApplication::processEvents();
    ASSERT_GE(dlg.GetPrCardCount(), 2);
    TPrinter printer;
    printer.Resolution = 96;
    TQvSumCardPr pr(&printer);
    pr.SumCardDlg = &dlg;
    TBitmap bmp;
    pr.BeginPreview(&bmp);
    ASSERT_GE(pr.PageList.size(), 2u);
    auto overlap = [](const TRect& a, const TRect& b) {
        return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    };
    std::vector<int> cards;
    do {
        if (!cards.empty() && cards.back() == pr.CurCard) continue;
        cards.push_back(pr.CurCard);
        int grids = 0;
        for (const TPrCtrl& g : pr.CtrlList) {
            if (!dynamic_cast<TQvStrGrid*>(g.Control->Widget())) continue;
            ++grids;
            EXPECT_GT(g.Rect.Top, 0) << "card " << pr.CurCard;
            for (const TPrCtrl& other : pr.CtrlList)
                if (&other != &g && !dynamic_cast<TQvStrGrid*>(other.Control->Widget())) {
                    EXPECT_FALSE(overlap(g.Rect, other.Rect)) << "card " << pr.CurCard;
                }
        }
        EXPECT_GT(grids, 0) << "card " << pr.CurCard;
    } while (pr.PreviewNextPage() && cards.size() < 3);
    EXPECT_GE(cards.size(), 2u);
    // The window itself, moved on a card by its own step, lays out the same way.
    dlg.RewindPrCard();
    ASSERT_TRUE(dlg.NextExecute(nullptr));
    for (int i = 0; i < dlg.CardBox1->Columns.Count(); ++i) {
        TQvCardMemo* memo = dlg.CardBox1->Columns.GetItem(i)->Memo();
        if (memo->GetText() != AnsiString("__DetailGrid__")) continue;
        const QRect grid = memo->geometry();
        for (int j = 0; j < dlg.CardBox1->Columns.Count(); ++j) {
            TQvCardColumn* col = dlg.CardBox1->Columns.GetItem(j);
            if (col->Memo()->GetText() == AnsiString("__DetailGrid__")) continue;
            EXPECT_FALSE(grid.intersects(col->Memo()->geometry())) << col->GetCaption().str();
        }
    }
    dlg.Close();
}

namespace {

// The card window as a card source: the rows from the first on.
struct CardSource : TPrCardSource {
    TCardDlg& card;
    int count, cur = 0;
    CardSource(TCardDlg& c, int n) : card(c), count(n) {}
    void Show() {
        card.CurrentRow = 1 + cur;
        card.SetItemText();
    }
    int GetPrCardCount() override { return count; }
    bool RewindPrCard() override {
        cur = 0;
        Show();
        return true;
    }
    int MovePrCard(int n) override {
        const int target = std::clamp(cur + n, 0, count - 1);
        const int moved = target - cur;
        cur = target;
        if (moved) Show();
        return moved;
    }
    TQvCardBox* PrCardBox() override { return card.CardBox1; }
    TStringGridEx* PrGrid() override { return card.Grid; }
};

}  // namespace

TEST(QvCardPr, ThreeSalesCardsOfTheSamplePrintWithTheirSlipNumbers) {
    Sales sales = ReadSales();
    CRuleFolder top(nullptr);
    top.CapInfoList = std::make_unique<CCapInfoList>();
    BuildCardCaps(sales.columns, *top.CapInfoList);
    auto* def = new CRuleFolder(&top);
    top.AddChild(def);
    CDbFolder node(nullptr);
    node.RuleFolder = def;
    CStringsList rows;
    for (size_t i = 0; i < 3; ++i) {
        auto* row = new TStringList;
        for (const std::string& cell : sales.rows[i]) row->Add(AnsiString(cell));
        rows.Add(row);
    }
    CCapInfoList* caps = def->SearchCapInfoList();
    TStringGridEx grid;
    grid.SetColCount(1 + caps->Count());
    grid.SetRowCount(1 + rows.Count());
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    for (int c = 0; c < caps->Count(); ++c) grid.SetObjects(1 + c, 0, caps->Get(c));
    TCardDlg card;
    card.SetItems(&node, &grid, caps, &rows);
    card.show();
    QApplication::processEvents();

    CardSource source(card, 3);
    TPrinter printer;
    TQvCardPr pr(&printer);
    pr.CardDlg = &source;
    pr.SplitY = 2;
    printer.FileName = TempPdf("salescards");
    ASSERT_TRUE(printer.BeginDoc());
    pr.GoPrint();
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_EQ(pr.GetPageCount(), 2);
    const std::string text = PdfText(printer.FileName);
    const size_t slip = static_cast<size_t>(
        std::find(sales.columns.begin(), sales.columns.end(), std::string("伝票番号")) - sales.columns.begin());
    ASSERT_LT(slip, sales.columns.size());
    for (size_t i = 0; i < 3; ++i) EXPECT_NE(text.find(sales.rows[i][slip]), std::string::npos) << sales.rows[i][slip];
    QFile::remove(ToQString(printer.FileName));
    card.hide();
    card.ClearItems();
}
