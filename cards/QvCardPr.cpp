// The card printer: the print plan, the pages of a print and of a preview, and each kind of control drawn
// at its place on a sheet.
#include "cards/FrameText.h"
#include "cards/QvCardPr.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "cards/PrCardSource.h"
#include "cards/PrScaled.h"
#include "cards/QvBcLabel.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvShape.h"
#include "cards/QvStrGrid.h"
#include "charts/QvChart.h"
#include "vcl/Bitmap.h"
#include "vcl/Printer.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PaintBox.h"

namespace {
// Truncation of a product of ratios, which may land a hair below the whole number it stands for.
int TruncRatio(double v) { return static_cast<int>(v + 1e-9); }
}  // namespace

// With a card source the answer is the count of the latest PlanCards, so a changed split, skip or
// repeat setting shows here once BeginPreview or GoPrint has planned again.
int TQvCardPr::GetPageCount() { return CardDlg ? PageCount : TQvGraphPr::GetPageCount(); }

// Works out the whole print from the settings as they stand now. Each setting is clamped to its
// least usable value: a split or repeat of 0 counts as 1, a negative skip as 0. Print then walks
// the pages by this Plan, so a setting changed later does not alter the page count halfway.
void TQvCardPr::PlanCards() {
    const bool any = CardDlg->RewindPrCard();
    // Print moves the source by the difference from CurCard, so this number must start again
    // together with the rewind above.
    CurCard = 1;
    Plan.SplitX = std::max(1, SplitX);
    Plan.SplitY = std::max(1, SplitY);
    Plan.SkipNum = std::max(0, SkipNum);
    Plan.RepeatNum = std::max(1, RepeatNum);
    Plan.Cards = !any ? 0 : AllCards ? std::max(0, CardDlg->GetPrCardCount()) : 1;
    // For example 5 cards with RepeatNum 2 and SkipNum 3 need 3 + 5 * 2 = 13 places; a sheet of 2
    // x 3 has 6, so the print takes 3 pages.
    PlaceCount = Plan.PlaceCount();
    PlacesPerPage = Plan.PlacesPerPage();
    PageCount = Plan.PageCount();
}

void TQvCardPr::SetUpPreview(TBitmap* pvBMP) {
    // Both ratios start from 1.0, so those left by an earlier preview do not carry over into this
    // one.
    FpvRatioX = FpvRatioY = 1.0;
    SetTargetGrid(CardDlg->PrGrid());
    UpdatePrinterFor(pvBMP);
    SizePreview(pvBMP);
}

void TQvCardPr::BeginPreview(TBitmap* pvBMP) {
    if (!CardDlg) {
        TQvGraphPr::BeginPreview(pvBMP);
        return;
    }
    if (!pvBMP) return;
    // If the setup below throws, both numbers stay 0: Print refuses a page below 1, and the next
    // and prior page calls return false.
    CurPage = PageCount = 0;
    try {
        SetUpPreview(pvBMP);
        PlanCards();
        CurPage = 1;
        Print();
    } catch (...) {
        // The page drawn so far stays.
    }
}

// Expects CurPage to be set already and the plan of BeginPreview to be still valid. An error while
// drawing is swallowed, so the page calls return true and CurPage keeps its new value even then.
void TQvCardPr::RedrawPreviewPage() {
    try {
        Canvas = &pvBmp_->Canvas();
        ErasePV();
        Print();
    } catch (...) {
        // The page drawn so far stays.
    }
}

bool TQvCardPr::PreviewNextPage() {
    if (!CardDlg) return TQvGraphPr::PreviewNextPage();
    if (!pvBmp_ || CurPage >= PageCount) return false;
    ++CurPage;
    RedrawPreviewPage();
    return true;
}

bool TQvCardPr::PreviewPriorPage() {
    if (!CardDlg) return TQvGraphPr::PreviewPriorPage();
    if (!pvBmp_ || CurPage <= 1) return false;
    --CurPage;
    RedrawPreviewPage();
    return true;
}

// Plans afresh and draws the asked pages straight on the printer's canvas. Any exception, from the
// setup as well as from a page, ends the loop and is reported through printFailed_ instead of
// reaching the caller.
void TQvCardPr::GoPrint() {
    if (!CardDlg) {
        TQvGraphPr::GoPrint();
        return;
    }
    printFailed_ = false;
    try {
        // Printing ends the preview: with no picture set, PreviewNextPage and PreviewPriorPage
        // return false until BeginPreview is called again.
        pvBmp_ = nullptr;
        FpvRatioX = FpvRatioY = 1.0;
        SetTargetGrid(CardDlg->PrGrid());
        UpdatePrinterFor(nullptr);
        devicePpi_ = printer_->Resolution;
        Canvas = &printer_->Canvas();
        PlanCards();
        // A first page below 1 prints nothing and does not count as a failure.
        if (FFromPage < 1) return;
        const int last = Plan.LastPage(FToPage);
        for (CurPage = FFromPage; CurPage <= last; ++CurPage) {
            // The caller has already opened the first page, so pages 3 to 5 take two NewPage
            // calls, before 4 and before 5.
            if (CurPage > FFromPage) printer_->NewPage();
            Print();
        }
    } catch (...) {
        printFailed_ = true;
    }
}

// Integer division drops the remainder, so the places have equal size and a few pixels may stay
// unused at the right and bottom. An area 1000 wide split by 3 gives places 333 wide starting at
// 0, 333 and 666 from its left edge.
TRect TQvCardPr::PlaceRect(int row, int col) const {
    const TRect area = PrintArea();
    const int W = area.Width(), H = area.Height();
    const int sx = std::max(1, SplitX), sy = std::max(1, SplitY);
    const int left = col * W / sx + area.Left, top = row * H / sy + area.Top;
    return TRect{left, top, left + W / sx, top + H / sy};
}

void TQvCardPr::Print() {
    if (!CardDlg || CurPage < 1 || !Canvas) return;
    // Places are numbered from 1 through the whole print. With 6 places a page, page 2 starts from
    // p = 6 and its first place is 7.
    int p = (CurPage - 1) * PlacesPerPage;
    for (int r = 0; r < Plan.SplitY; ++r)
        for (int c = 0; c < Plan.SplitX; ++c) {
            ++p;
            if (p > PlaceCount) return;
            const int card = Plan.CardAt(p);
            // A place without a card is left blank, but it still uses up its number.
            if (card == 0) continue;
            if (card != CurCard) {
                // The move is relative and may be negative, as when the preview goes back a page.
                // Copies of one card need no move. CurCard follows the distance really moved, so
                // it still matches the source when the move falls short.
                const int want = card - CurCard;
                const int moved = CardDlg->MovePrCard(want);
                CurCard += moved;
                if (moved != want) return;  // the source has no more cards
            }
            PrintCardAt(PlaceRect(r, c));
        }
}

// A scrolled box shifts its children by the scroll position, and adding that back undoes the
// shift: a control at y = -40 with the box scrolled by 100 lies at 60 on the card.
TRect TQvCardPr::OnCard(QWidget* control, TQvCardBox* box) {
    const int x = control->x() + box->HorzPosition(), y = control->y() + box->VertPosition();
    return TRect{x, y, x + control->width(), y + control->height()};
}

// A frame without a paint box cannot match, because the cast has already ruled out a null
// paintBox.
TQvCardMemo* TQvCardPr::FrameOfPaintBox(TQvCardBox* box, QWidget* paintBox) {
    if (!box || !dynamic_cast<TPaintBox*>(paintBox)) return nullptr;
    for (TQvCardMemo* frame : box->Frames())
        if (static_cast<QWidget*>(frame->PaintBox) == paintBox) return frame;
    return nullptr;
}

// The mode alone is not enough: a frame in grid mode whose Grid is null has nothing to stand in
// for it, so its own surface is printed.
bool TQvCardPr::ShownByCompanion(TQvCardMemo* frame) {
    switch (frame->GetShowMode()) {
        case cmGrid: return frame->Grid != nullptr;
        case cmBarcode: return frame->BcLabel != nullptr;
        case cmImage: return frame->Image != nullptr;
        case cmBalloon: return frame->QvShape != nullptr;
        default: return false;
    }
}

// Position and size are truncated separately, so controls of equal size print equally large
// wherever they lie. At a scale of 1.5 a control at 1 with width 1 covers 1 to 2, while its right
// edge scaled directly would fall on 3.
TRect TQvCardPr::ControlRect(const TPoint& origin, const TRect& onCard) const {
    const double a = ScaleX(), b = ScaleY();
    const int left = origin.X + TruncRatio(onCard.Left * a), top = origin.Y + TruncRatio(onCard.Top * b);
    return TRect{left, top, left + TruncRatio(onCard.Width() * a), top + TruncRatio(onCard.Height() * b)};
}

void TQvCardPr::PrintCardAt(const TRect& place) {
    TQvCardBox* box = CardDlg->PrCardBox();
    if (!box) return;
    const QObjectList children = box->Content()->children();
    // Qt keeps children in stacking order, so drawing them in list order puts upper controls over
    // lower ones on paper too.
    for (QObject* child : children) {
        auto* w = qobject_cast<QWidget*>(child);
        // Visibility is asked relative to the content, so a card box that is itself hidden still
        // prints.
        if (!w || !w->isVisibleTo(box->Content())) continue;
        PrintControl(w, ControlRect(TPoint{place.Left, place.Top}, OnCard(w, box)), box);
    }
}

// The first cast that fits decides, so a class derived from another one in this chain has to be
// tested before its base.
bool TQvCardPr::PrintControl(QWidget* w, const TRect& rect, TQvCardBox* box) {
    if (auto* bc = dynamic_cast<TQvBcLabel*>(w)) {
        PrintQvBcLabel(rect, bc);
    } else if (auto* shape = dynamic_cast<TQvShape*>(w)) {
        PrintQvShape(rect, shape);
    } else if (auto* memo = dynamic_cast<TMemo*>(w)) {
        PrintMemo(rect, memo);
    } else if (auto* label = dynamic_cast<TLabel*>(w)) {
        PrintLabel(rect, label);
    } else if (auto* image = dynamic_cast<TImage*>(w)) {
        PrintImage(rect, image);
    } else if (auto* chart = dynamic_cast<TQvChart*>(w)) {
        PrintChart(rect, chart);
    } else if (auto* grid = dynamic_cast<TQvStrGrid*>(w)) {
        PrintStrGrid(rect, grid);
    } else if (auto* paint = dynamic_cast<TPaintBox*>(w)) {
        TQvCardMemo* frame = FrameOfPaintBox(box, paint);
        if (!frame || ShownByCompanion(frame)) return false;
        PrintPaintBox(rect, paint, frame);
    } else {
        return false;
    }
    return true;
}

void TQvCardPr::PrintTextFrameRect(TCanvas& canvas, TRect r, const AnsiString& text, const TFont& font,
                                   const TBrush& brush, TAlignment alignment, bool wordBreak, bool singleLineBottom,
                                   int w, bool transparent) {
    if (w > 0) {
        // The frame as four black bands, so that a transparent frame stays transparent inside.
        canvas.Brush().Style = bsSolid;
        // Four filled bands leave the middle untouched, which a filled black rectangle would not.
        canvas.Brush().Color = clBlack;
        canvas.FillRect(TRect{r.Left, r.Top, r.Right, r.Top + w});
        canvas.FillRect(TRect{r.Left, r.Bottom - w, r.Right, r.Bottom});
        canvas.FillRect(TRect{r.Left, r.Top, r.Left + w, r.Bottom});
        canvas.FillRect(TRect{r.Right - w, r.Top, r.Right, r.Bottom});
        r = TRect{r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
    }
    canvas.Font().Assign(font);
    // The bands left the brush black, so the caller's brush must be set before the fill.
    canvas.Brush().Assign(brush);
    if (!transparent) canvas.FillRect(r);
    // A second inset keeps the text clear of the frame: with w = 1 a rectangle 40 wide is filled
    // from 1 to 39 and holds text from 2 to 38.
    if (w > 0) r = TRect{r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
    if (singleLineBottom) DrawFrameText(canvas, text, r, alignment, wordBreak, true);
    else DrawShownFrameText(canvas, text, r, alignment, wordBreak);
    canvas.Brush().Assign(brush);
}

void TQvCardPr::PrintMemo(const TRect& rect, TMemo* memo) {
    TPrScaled s(*Canvas, rect, memo->width(), memo->height());
    if (!s.Active()) return;
    TBrush brush;
    brush.Color = memo->Color();
    // A text frame brings its own alignment, word wrap and border; a plain memo prints
    // left-aligned, word-broken and without a border.
    if (auto* frame = dynamic_cast<TQvCardMemo*>(memo)) {
        PrintTextFrameRect(*Canvas, s.Area(), frame->Text(), frame->Font(), brush, frame->GetAlignment(),
                           frame->WordWrap, false, frame->GetBorderStyle() == bsSingle ? 1 : 0, false);
        return;
    }
    PrintTextFrameRect(*Canvas, s.Area(), memo->Text(), memo->Font(), brush, taLeftJustify, true, false, 0, false);
}

void TQvCardPr::PrintQvBcLabel(const TRect& rect, TQvBcLabel* label) {
    TPrScaled s(*Canvas, rect, label->width(), label->height());
    if (s.Active()) label->Draw(*Canvas, s.Area());
}

void TQvCardPr::PrintLabel(const TRect& rect, TLabel* label) {
    TPrScaled s(*Canvas, rect, label->width(), label->height());
    if (!s.Active()) return;
    TBrush brush;
    brush.Color = label->Color();
    Canvas->Font().Assign(label->Font());
    Canvas->Brush().Assign(brush);
    TRect r = s.Area();
    Canvas->FillRect(r);
    DrawFrameText(*Canvas, label->Caption(), r, label->Alignment(), label->wordWrap(), false);
}

// The picture is stretched to the rectangle without keeping its proportions, directly in output
// pixels.
void TQvCardPr::PrintImage(const TRect& rect, TImage* image) {
    const QPixmap picture = image->pixmap();
    if (picture.isNull() || !Canvas->Painter() || rect.Width() <= 0 || rect.Height() <= 0) return;
    Canvas->Painter()->drawPixmap(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), picture);
}

void TQvCardPr::PrintChart(const TRect& rect, TQvChart* chart) {
    TPrScaled s(*Canvas, rect, chart->width(), chart->height());
    if (!s.Active()) return;
    Canvas->Font().Assign(chart->Font());
    chart->Draw(*Canvas, s.Area());
}

void TQvCardPr::PrintStrGrid(const TRect& rect, TQvStrGrid* grid, int firstRow, int rowCount) {
    TPrScaled s(*Canvas, rect, ScaleX(), ScaleY());
    if (!s.Active()) return;
    // The scale is already held by s, so the grid gets 1.0 both ways; passing the scale here would
    // apply it twice. With 10 rows, firstRow 2 and no rowCount, rows 2 to 9 are printed.
    grid->Print(*Canvas, s.Area(), 1.0, 1.0, firstRow, rowCount > 0 ? rowCount : grid->RowCount() - firstRow);
}

void TQvCardPr::PrintPaintBox(const TRect& rect, TPaintBox* box, TQvCardMemo* frame) {
    // A frame in chart mode without a chart falls through and prints its text.
    if (frame->GetShowMode() == cmChart && frame->Chart) {
        TPrScaled s(*Canvas, rect, box->width(), box->height());
        if (!s.Active()) return;
        Canvas->Font().Assign(frame->Chart->Font());
        frame->Chart->Draw(*Canvas, s.Area());
        return;
    }
    TPrScaled s(*Canvas, rect, box->width(), box->height());
    if (!s.Active()) return;
    TBrush brush;
    brush.Color = frame->Color();
    PrintTextFrameRect(*Canvas, s.Area(), frame->Text(), frame->Font(), brush, frame->GetAlignment(), frame->WordWrap,
                       false, frame->GetBorderStyle() == bsSingle ? 1 : 0, frame->GetShowMode() == cmTransparent);
}

void TQvCardPr::PrintQvShape(const TRect& rect, TQvShape* shape) {
    TPrScaled s(*Canvas, rect, shape->width(), shape->height());
    if (!s.Active()) return;
    // The body's place within the control's bounds, which also hold the pointer's tip.
    const TRect body = shape->GetARect();
    // Drawing is relative to the control's top-left corner, not to the card. A control at x = 100
    // whose body starts at 108 gives dx = 8, which leaves room for the pointer on the left.
    const int dx = body.Left - shape->x(), dy = body.Top - shape->y();
    shape->Draw(*Canvas, TRect{dx, dy, dx + body.Width(), dy + body.Height()});
}
