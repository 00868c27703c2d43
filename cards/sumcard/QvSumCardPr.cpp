// The summary-card printer: every card's pages counted under the page limit, the printable items of a card
// walked over the page breaks, and the band of the card that falls on each page drawn.
#include "cards/sumcard/QvSumCardPr.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QWidget>
#include <algorithm>

#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvStrGrid.h"
#include "cards/sumcard/SumCardDlg.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "vcl/Application.h"
#include "vcl/Bitmap.h"
#include "vcl/Printer.h"
#include "views/StringGridEx.h"

// Turns the cards of a summary dialog into printed pages, a preview or a clipboard picture. For
// each card the visible controls become items in printer dots, which are then sized, split into
// pages and counted. Print works out from CurPage which card and which band of it to draw, and
// moves the card source when that card is not the current one. PageList, CurCard and CtrlList must
// therefore stay in step with the source's position. The picture takes the same path, at screen
// scale and with one very large page.
int MaxSumCardPrint = 5000;

namespace {

// Cuts towards zero: 10.9 gives 10 and -0.5 gives 0.
int Trunc(double v) { return static_cast<int>(v); }

// The screen cursor becomes the hourglass while counting.
struct HourGlass {
    // Initialised before the constructor body runs, so it holds the cursor from before the
    // hourglass. The destructor puts it back on early returns and exceptions too.
    TCursor saved = Screen ? Screen->Cursor() : crDefault;
    HourGlass() {
        if (Screen) Screen->SetCursor(crHourGlass);
    }
    ~HourGlass() {
        if (Screen) Screen->SetCursor(saved);
    }
};

}  // namespace

int TQvSumCardPr::GetPageCount() { return SumCardDlg ? PageCount : TQvCardPr::GetPageCount(); }

int TQvSumCardPr::PageHeight() const { return printer_->PageHeight() - PrtMargin.Top - PrtMargin.Bottom; }

void TQvSumCardPr::SetUp(TBitmap* pvBMP) {
    // Reset before the preview is sized, so that printing, which skips that step, draws its dots
    // unscaled.
    FpvRatioX = FpvRatioY = 1.0;
    SetTargetGrid(SumCardDlg->Grid);
    UpdatePrinterFor(pvBMP);
    if (pvBMP) {
        SizePreview(pvBMP);
    } else {
        devicePpi_ = printer_->Resolution;
        Canvas = &printer_->Canvas();
    }
}

void TQvSumCardPr::SetControls(TPrCtrlList& list, TQvCardBox* box) {
    if (!box) return;
    // The scroll position is added so that places count from the card's origin, not from the
    // visible part. With sx 30, x 10 and Xratio 2, Left is 80; a width of 100 then makes Right
    // 280.
    const int sx = box->HorzPosition(), sy = box->VertPosition();
    int index = 0;
    for (QObject* child : box->Content()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        // Counts skipped widgets as well, so the index reflects the order among all child widgets
        // and can restore it later.
        const int at = index++;
        if (!w->isVisibleTo(box->Content())) continue;
        // A grid frame's surface lies under its grid, which is an item of its own.
        if (TQvCardMemo* frame = FrameOfPaintBox(box, w))
            if (ShownByCompanion(frame)) continue;
        TPrCtrl item;
        item.Control = TControl::FromWidget(w);
        if (!item.Control || item.Control->Widget() != w) continue;
        item.Rect.Left = Trunc((sx + w->x()) * Xratio);
        item.Rect.Top = Trunc((sy + w->y()) * Yratio);
        // The width is cut on its own and then added to Left, so equal controls keep equal sizes
        // wherever they stand.
        item.Rect.Right = Trunc(w->width() * Xratio) + item.Rect.Left;
        item.Rect.Bottom = Trunc(w->height() * Yratio) + item.Rect.Top;
        item.Index = at;
        if (auto* grid = dynamic_cast<TQvStrGrid*>(w)) {
            // Row heights are recorded in screen pixels so that a grid can be split at row ends.
            // MakeEnds comes last because it needs the complete list of heights.
            auto rows = std::make_shared<TPrGridRows>();
            rows->LineWidth = grid->GridLineWidth();
            rows->Heights.reserve(static_cast<size_t>(grid->RowCount()));
            for (int r = 0; r < grid->RowCount(); ++r) rows->Heights.push_back(grid->RowHeights(r));
            rows->MakeEnds();
            item.Rows = std::move(rows);
        }
        list.push_back(std::move(item));
    }
}

// Compares the height of all rows with the widget's height and passes on the difference in printer
// dots. Three rows of 20 with line width 1 and one fixed row need 3 + 1 + 2 + 60 = 66; a grid 50
// high is 16 short, or 32 dots at Yratio 2. A grid taller than its rows gives a negative
// difference.
void TQvSumCardPr::CheckGridHeight(TPrCtrlList& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        auto* grid = dynamic_cast<TStringGridEx*>(list[i].Control->Widget());
        if (!grid) continue;
        int content = grid->RowCount() * grid->GridLineWidth() + grid->FixedRows() + 2;
        for (int r = 0; r < grid->RowCount(); ++r) content += grid->RowHeights(r);
        const int d = content - grid->height();
        if (d != 0) PrCtrlPages::GrowDown(list, i, Trunc(d * Yratio));
    }
}

void TQvSumCardPr::CheckGridWidth(TPrCtrlList& list) {
    for (TPrCtrl& item : list) {
        auto* grid = dynamic_cast<TStringGridEx*>(item.Control->Widget());
        if (!grid) continue;
        int content = grid->ColCount() * grid->GridLineWidth() + grid->FixedCols() + 2;
        for (int c = 0; c < grid->ColCount(); ++c) content += grid->ColWidths(c);
        // Only the right edge moves; items beside the grid keep their places.
        item.Rect.Right += Trunc((content - grid->width()) * Xratio);
    }
}

// The order of steps matters: items are sorted by top before grids push down what lies below, and
// sizes must be final before pages are broken. The last sort brings back the child order for
// drawing. Of area, only the height is used.
void TQvSumCardPr::SetPrCtrlList_b(const TRect& area) {
    CtrlList.clear();
    SetControls(CtrlList, SumCardDlg->CardBox1);
    PrCtrlPages::SortByTop(CtrlList);
    CheckGridHeight(CtrlList);
    CheckGridWidth(CtrlList);
    PrCtrlPages::BreakPages(CtrlList, area.Height(), Yratio);
    PrCtrlPages::SortByIndex(CtrlList);
}

void TQvSumCardPr::SetPrCtrlList() {
    SetPrCtrlList_b(TRect{PrtMargin.Left, PrtMargin.Top, printer_->PageWidth() - PrtMargin.Right,
                          printer_->PageHeight() - PrtMargin.Bottom});
}

// Leaves CtrlList filled for the card just counted.
int TQvSumCardPr::CountPrPage() {
    SetPrCtrlList();
    return PrCtrlPages::PageCount(CtrlList, PageHeight());
}

bool TQvSumCardPr::CountPages(bool limit) {
    CurCard = CurPage = PageCount = 0;
    PageList.clear();
    CtrlList.clear();
    if (!SumCardDlg->RewindPrCard()) return false;
    {
        HourGlass hourGlass;
        do {
            const int pages = CountPrPage();
            PageList.push_back(pages);
            PageCount += pages;
            // Checked after each card, so counting ends as soon as the limit is passed: cards of
            // 3000 and 2500 pages stop at the second with a limit of 5000.
            if (limit && PageCount > MaxSumCardPrint) {
                QvMessageBox(CFormat("ページ数が制限数(%d)を越えました。", MaxSumCardPrint), "集計カード印刷", MB_OK);
                PageCount = 0;
                PageList.clear();
                CtrlList.clear();
                return false;
            }
        } while (AllCards && SumCardDlg->MovePrCard(1) == 1);
    }
    // Counting leaves the source and CtrlList at the last card visited. Both go back to the first,
    // so that CurCard = 1 is true when Print starts.
    SumCardDlg->RewindPrCard();
    SetPrCtrlList();
    CurCard = 1;
    CurPage = 1;
    return true;
}

void TQvSumCardPr::BeginPreview(TBitmap* pvBMP) {
    if (!SumCardDlg) {
        TQvCardPr::BeginPreview(pvBMP);
        return;
    }
    if (!pvBMP) return;
    RepeatNum = 1;
    SkipNum = 0;
    SplitX = SplitY = 1;
    // Cleared before anything can fail, so a failed preview does not keep the page count of an
    // earlier one.
    CurCard = CurPage = PageCount = 0;
    PageList.clear();
    try {
        SetUp(pvBMP);
        if (!CountPages(true)) return;
        Print();
    } catch (...) {
        // The page drawn so far stays.
    }
}

void TQvSumCardPr::DrawPreviewPage() {
    try {
        Canvas = &pvBmp_->Canvas();
        ErasePV();
        Print();
    } catch (...) {
    }
}

bool TQvSumCardPr::PreviewNextPage() {
    if (!SumCardDlg) return TQvCardPr::PreviewNextPage();
    if (!pvBmp_ || CurPage >= PageCount) return false;
    // Only the page number changes here; Print finds the matching card from it.
    ++CurPage;
    DrawPreviewPage();
    return true;
}

bool TQvSumCardPr::PreviewPriorPage() {
    if (!SumCardDlg) return TQvCardPr::PreviewPriorPage();
    if (!pvBmp_ || CurPage <= 1) return false;
    --CurPage;
    DrawPreviewPage();
    return true;
}

void TQvSumCardPr::GoPrint() {
    if (!SumCardDlg) {
        TQvCardPr::GoPrint();
        return;
    }
    printFailed_ = false;
    try {
        pvBmp_ = nullptr;
        SetUp(nullptr);
        // A first page below 1 prints nothing.
        if (!CountPages(false) || FFromPage < 1) return;
        // With 12 pages, a last page of 0 or 99 both give 12, while 5 gives 5. A first page beyond
        // the last leaves the loop without printing.
        const int last = FToPage >= 1 && FToPage <= PageCount ? FToPage : PageCount;
        for (CurPage = FFromPage; CurPage <= last; ++CurPage) {
            // The first page goes on the sheet already begun, so a new one is asked for only from
            // the second on.
            if (CurPage > FFromPage) printer_->NewPage();
            Print();
        }
    } catch (...) {
        printFailed_ = true;
    }
}

void TQvSumCardPr::Print() {
    if (!SumCardDlg) {
        TQvCardPr::Print();
        return;
    }
    if (CurPage < 1 || !Canvas) return;
    // With PageList 2, 3, 1 and CurPage 4, the loop passes the first card (before = 2) and stops
    // at the second, as 2 + 3 is not below 4. The page is then k = 2 of that card, and its band
    // starts at H.
    int card = 0, before = 0;
    while (card < static_cast<int>(PageList.size()) && before + PageList[static_cast<size_t>(card)] < CurPage)
        before += PageList[static_cast<size_t>(card++)];
    if (card >= static_cast<int>(PageList.size())) return;
    ++card;  // from 1
    if (card != CurCard) {
        const int want = card - CurCard;
        const int moved = SumCardDlg->MovePrCard(want);
        // Adds the steps really made, so CurCard still matches the source after a short move; in
        // that case nothing is drawn.
        CurCard += moved;
        if (moved != want) return;
        SetPrCtrlList();
    }
    const int H = PageHeight();
    const int k = CurPage - before;
    const int bandTop = (k - 1) * H;
    // Subtracting bandTop brings the band to the top margin: an item at H + 100 on the second page
    // is drawn 100 dots below the margin.
    for (const TPrCtrl& item : CtrlList)
        if (PrCtrlPages::InBand(item, bandTop, bandTop + H)) PrintPrCtrl(PrtMargin.Left, PrtMargin.Top - bandTop, item);
}

void TQvSumCardPr::PrintPrCtrl(int offsetX, int offsetY, const TPrCtrl& item) {
    if (!item.Control || !Canvas) return;
    const TRect out{Trunc((offsetX + item.Rect.Left) * FpvRatioX), Trunc((offsetY + item.Rect.Top) * FpvRatioY),
                    Trunc((offsetX + item.Rect.Right) * FpvRatioX), Trunc((offsetY + item.Rect.Bottom) * FpvRatioY)};
    QWidget* w = item.Control->Widget();
    if (auto* grid = dynamic_cast<TQvStrGrid*>(w)) {
        // Draws just the rows belonging to this part of the grid; the other parts are items of
        // their own.
        PrintStrGrid(out, grid, item.FirstRow, item.RowCount);
        return;
    }
    PrintControl(w, out, SumCardDlg->CardBox1);
}

bool TQvSumCardPr::MakePicture(QByteArray& svg, QImage& png) {
    if (!SumCardDlg) return false;
    // Set before the items are built, because their rectangles are multiplied by these ratios.
    Xratio = Yratio = 1.0;
    FpvRatioX = FpvRatioY = 1.0;
    Scale = 100;
    SetPrCtrlList_b(TRect{0, 0, MaxPictureSize, MaxPictureSize});
    const int W = std::min(MaxPictureSize, PrCtrlPages::Right(CtrlList));
    const int H = std::min(MaxPictureSize, PrCtrlPages::Bottom(CtrlList));
    if (W <= 0 || H <= 0) return false;
    auto draw = [&](QPainter& painter) {
        TCanvas canvas;
        canvas.SetPainter(&painter);
        // The canvas is local to this call, so the member must get its old value back before the
        // lambda returns.
        TCanvas* saved = Canvas;
        Canvas = &canvas;
        for (const TPrCtrl& item : CtrlList)
            if (PrCtrlPages::InBand(item, 0, MaxPictureSize)) PrintPrCtrl(0, 0, item);
        Canvas = saved;
        canvas.SetPainter(nullptr);
    };
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(W, H));
    generator.setViewBox(QRect(0, 0, W, H));
    {
        // The inner block ends the painter before the buffer is closed, so the SVG is written out
        // completely.
        QPainter painter(&generator);
        draw(painter);
    }
    buffer.close();
    // The generator states the size in millimetres; readers want it in pixels.
    static const QRegularExpression size(R"(<svg width="[^"]*" height="[^"]*")");
    // Only the start of the text is searched, since the size stands in the opening tag. A picture
    // of 640 by 480 gets width="640" height="480"; without a match the SVG stays as generated.
    const QRegularExpressionMatch m = size.match(QString::fromUtf8(svg.left(200)));
    if (m.hasMatch())
        svg.replace(m.capturedStart(), m.capturedLength(), QString("<svg width=\"%1\" height=\"%2\"").arg(W).arg(H).toUtf8());
    png = QImage(W, H, QImage::Format_RGB32);
    // A new QImage has undefined contents, so the background must be filled before drawing.
    png.fill(Qt::white);
    {
        QPainter painter(&png);
        draw(painter);
    }
    return true;
}

bool TQvSumCardPr::CopyToClipboard() {
    QByteArray svg;
    QImage png;
    // On failure the clipboard keeps what it had.
    if (!MakePicture(svg, png)) return false;
    auto* data = new QMimeData;
    data->setData("image/svg+xml", svg);
    data->setImageData(png);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}
