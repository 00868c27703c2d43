// The print preview window.
#include "cards/PreviewForm.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <exception>

#include "cards/core/PrInfo.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "vcl/Align.h"
#include "vcl/Application.h"
#include "vcl/Bitmap.h"
#include "vcl/PrintDialog.h"
#include "vcl/Printer.h"
#include "vcl/PrinterSetupDialog.h"
#include "vcl/QtText.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/PaintBox.h"
#include "vcl/controls/SpeedButton.h"
#include "vcl/controls/UpDown.h"
#include "views/MavoGridPr.h"

// Shows one page of a grid printer's output in a bitmap and lets the user change the print
// settings around it. A change goes into GridPr first; BeginPreview then lays the pages out again,
// returns to page 1 and repaints. Turning pages only steps GridPr and repaints. Updating is set
// while code fills the controls, so their change events do not start layouts of their own. GridPr
// must be set before the window is shown, as FormShow creates the bitmap the preview needs. This
// table holds the percentages of the scale box, row for row.
const int TPreviewForm::ScaleTable[12] = {30, 40, 50, 60, 70, 80, 90, 100, 125, 150, 175, 200};

namespace {
// The last preview window's place and size, for the rest of the run; a width of -321: none yet.
int gLeft = 0, gTop = 0, gWidth = -321, gHeight = 0;

constexpr int kMarginGrip = 2;  // pixels either side of a margin line that pick it up
constexpr int kScrollStep = 8;  // pixels per step of the page's scroll bars

// A group on a panel with its caption at the left.
TPanel* Group(QWidget* parent, const char* caption, int left, int width) {
    auto* panel = new TPanel(parent);
    panel->SetBevelOuter(bvLowered);
    panel->SetBounds(left, 4, width, 33);
    auto* label = new TLabel(panel);
    label->SetCaption(caption);
    label->SetBounds(6, 9, 70, 16);
    return panel;
}

// The printer's ten settings.
TPrInfo ReadPrInfo(const TMavoGridPr& pr) {
    TPrInfo info;
    info.LeftMargin = pr.LeftMargin;
    info.TopMargin = pr.TopMargin;
    info.RightMargin = pr.RightMargin;
    info.BottomMargin = pr.BottomMargin;
    info.Orientation = pr.Orientation;
    info.Scale = pr.Scale;
    info.SplitX = pr.SplitX;
    info.SplitY = pr.SplitY;
    info.SkipNum = pr.SkipNum;
    info.RepeatNum = pr.RepeatNum;
    return info;
}

TCursor MarginCursor(int line) {
    if (line == 0 || line == 1) return crSizeWE;
    if (line == 2 || line == 3) return crSizeNS;
    return crDefault;
}
}  // namespace

TPreviewForm::TPreviewForm(QWidget* owner) : TForm(owner) {
    SetCaption("印刷プレビュー");
    resize(760, 600);

    Panel1 = new TPanel(this);
    Panel1->SetAlign(alTop);
    Panel1->SetHeight(41);
    PrintBtn = new TButton(Panel1);
    PrintBtn->SetCaption("印刷");
    PrintBtn->SetBounds(8, 8, 60, 25);
    PrintSetup = new TButton(Panel1);
    PrintSetup->SetCaption("設定");
    PrintSetup->SetBounds(72, 8, 60, 25);
    CloseBtn = new TButton(Panel1);
    CloseBtn->SetCaption("閉じる");
    CloseBtn->SetBounds(136, 8, 60, 25);
    CloseBtn->SetCancel(true);
    Panel2 = Group(Panel1, " 用紙向き", 204, 140);
    PortraitBtn = new TSpeedButton(Panel2);
    PortraitBtn->SetCaption("縦");
    PortraitBtn->SetGroupIndex(1);
    PortraitBtn->SetBounds(72, 5, 28, 23);
    PortraitBtn->SetDown(true);
    LandscapeBtn = new TSpeedButton(Panel2);
    LandscapeBtn->SetCaption("横");
    LandscapeBtn->SetGroupIndex(1);
    LandscapeBtn->SetBounds(104, 5, 28, 23);
    Panel3 = Group(Panel1, " ページ", 348, 150);
    PagenumUD = new TUpDown(Panel3);
    PagenumUD->SetBounds(56, 5, 88, 23);
    // A placeholder until BeginPreview knows the number of pages.
    PagenumUD->SetRange(1, 1);
    Panel4 = Group(Panel1, " 拡大/縮小", 502, 170);
    ScaleBox = new TComboBox(Panel4);
    ScaleBox->setEditable(false);
    ScaleBox->SetBounds(86, 5, 78, 23);
    // The rows follow the table's order, so the box's ItemIndex can be used directly as an index
    // into ScaleTable.
    for (int percent : ScaleTable) ScaleBox->AddItem(CFormat("%d%%", percent));
    ScaleBox->SetItemIndex(7);  // 100%

    Panel1B = new TPanel(this);
    Panel1B->SetAlign(alTop);
    Panel1B->SetHeight(41);
    SplitXPanel = Group(Panel1B, "縦分割", 8, 130);
    SplitYPanel = Group(Panel1B, "横分割", 142, 130);
    SkipPanel = Group(Panel1B, "スキップ", 276, 130);
    RepeatPanel = Group(Panel1B, "繰り返し", 410, 130);
    SplitXUD = new TUpDown(SplitXPanel);
    SplitYUD = new TUpDown(SplitYPanel);
    SkipUD = new TUpDown(SkipPanel);
    RepeatUD = new TUpDown(RepeatPanel);
    for (TUpDown* box : {SplitXUD, SplitYUD, SkipUD, RepeatUD}) {
        // Wider than what is taken, so that a refused value is put back rather than never offered.
        box->SetRange(-1, 100);
        box->SetBounds(72, 4, 50, 24);
    }
    // These starting values are set before the change handlers are connected further down, so they
    // trigger no layout.
    SplitXUD->SetPosition(1);
    SplitYUD->SetPosition(1);
    SkipUD->SetPosition(0);
    RepeatUD->SetPosition(1);
    Panel1B->Hide();

    ScrollBox1 = new TScrollBox(this);
    ScrollBox1->SetAlign(alClient);
    PaintBox1 = new TPaintBox();
    ScrollBox1->SetContent(PaintBox1);
    // The scroll bars step 8 pixels, so that a wheel notch (two steps) moves the page 16 pixels.
    ScrollBox1->verticalScrollBar()->setSingleStep(kScrollStep);
    ScrollBox1->horizontalScrollBar()->setSingleStep(kScrollStep);
    RealignChildren(this);

    PrintDialog = std::make_unique<TPrintDialog>(this);
    PrinterSetupDialog = std::make_unique<TPrinterSetupDialog>(this);

    // The window's own area is stored and restored: the frame the window manager adds is not yet known
    // here, so placing the frame would move each new preview down by its title bar.
    if (gWidth != -321) setGeometry(gLeft, gTop, gWidth, gHeight);

    OnShow = [this](TObject*) { FormShow(); };
    PrintBtn->OnClick = [this](TObject*) { PrintBtnClick(); };
    PrintSetup->OnClick = [this](TObject*) { PrintSetupBtnClick(); };
    CloseBtn->OnClick = [this](TObject*) { CloseBtnClick(); };
    PortraitBtn->OnClick = [this](TObject*) { PortraitBtnClick(); };
    // Both buttons share one handler, which finds the orientation by looking at whether
    // PortraitBtn is down.
    LandscapeBtn->OnClick = [this](TObject*) { PortraitBtnClick(); };
    ScaleBox->OnChange = [this](TObject*) { ScaleBoxChange(); };
    // The check runs while lastPage_ still holds the old page, which it needs to count the steps.
    WireUpDown(PagenumUD, lastPage_, [this](int v) { return PagenumUDChangingEx(v); });
    WireUpDown(SplitXUD, lastSplitX_, [this](int v) { return SplitXUDChangingEx(SplitXUD, v); });
    WireUpDown(SplitYUD, lastSplitY_, [this](int v) { return SplitXUDChangingEx(SplitYUD, v); });
    WireUpDown(SkipUD, lastSkip_, [this](int v) { return SkipUDChangingEx(v); });
    WireUpDown(RepeatUD, lastRepeat_, [this](int v) { return RepeatUDChangingEx(v); });
    PaintBox1->OnPaint = [this](TObject*) { PaintBox1Paint(); };
    PaintBox1->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { PaintBox1MouseDown(b, s, x, y); };
    PaintBox1->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { PaintBox1MouseMove(s, x, y); };
    PaintBox1->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { PaintBox1MouseUp(b, s, x, y); };
    // The wheel is handled the same way whether the event reaches the scroll box or the page
    // inside it.
    for (TControl* c : std::initializer_list<TControl*>{ScrollBox1, PaintBox1}) {
        c->OnMouseWheelDown = [this](TObject*, TShiftState, const TPoint&, bool& handled) { FormMouseWheelDown(handled); };
        c->OnMouseWheelUp = [this](TObject*, TShiftState, const TPoint&, bool& handled) { FormMouseWheelUp(handled); };
    }
}

TPreviewForm::~TPreviewForm() { FormDestroy(); }

// The box already holds the new value when OnChange runs, so a refused value has to be put back
// from last. With the split at 1, a step down to 0 fails the check and the box returns to 1. The
// handler keeps a reference to last, so last must live as long as the box; the callers pass
// members of the form.
void TPreviewForm::WireUpDown(TUpDown* box, int& last, std::function<bool(int)> check) {
    box->OnChange = [this, box, &last, check](TObject*) {
        const int v = box->Position();
        // A value set by code is taken over without a check, so last stays in step with the box.
        if (Updating) {
            last = v;
            return;
        }
        if (v == last) return;
        if (check(v)) {
            last = v;
            return;
        }
        // Keeps the change event of this correction from being checked as if the user had typed
        // it.
        Updating = true;
        box->SetPosition(last);
        Updating = false;
    };
}

// Sets a box from code without running its check. The earlier Updating flag is put back instead of
// cleared, so a caller that has it on, such as FormShow, keeps it on.
void TPreviewForm::SetBox(TUpDown* box, int& last, int value) {
    const bool was = Updating;
    Updating = true;
    box->SetPosition(value);
    // Read back from the box, so last matches what the box really took if it limited the value to
    // its range.
    last = box->Position();
    Updating = was;
}

void TPreviewForm::SetSplitVisible(bool v) {
    Panel1B->SetVisible(v);
    // Showing or hiding the second row changes the room left for the scroll box, so the children
    // are laid out again.
    RealignChildren(this);
}

AnsiString TPreviewForm::GetPrInfo() const { return GridPr ? ReadPrInfo(*GridPr).ToText() : AnsiString(); }

// Changes only the grid printer's settings; the boxes and the page follow when FormShow or
// BeginPreview runs.
void TPreviewForm::SetPrInfo(const AnsiString& text) {
    if (text.IsEmpty() || !GridPr) return;
    // Starts from the current settings, so whatever FromText leaves alone keeps its present value.
    TPrInfo info = ReadPrInfo(*GridPr);
    info.FromText(text);
    GridPr->LeftMargin = info.LeftMargin;
    GridPr->TopMargin = info.TopMargin;
    GridPr->RightMargin = info.RightMargin;
    GridPr->BottomMargin = info.BottomMargin;
    GridPr->Orientation = info.Orientation;
    GridPr->Scale = info.Scale;
    GridPr->SplitX = info.SplitX;
    GridPr->SplitY = info.SplitY;
    GridPr->SkipNum = info.SkipNum;
    GridPr->RepeatNum = info.RepeatNum;
}

void TPreviewForm::FormShow() {
    PreviewBitmap.reset();
    if (!GridPr) return;
    // Filling the controls below would otherwise start a layout for each one; a single
    // BeginPreview at the end covers them all.
    Updating = true;
    HoverMargin = DragMargin = -1;
    for (int i = 0; i < 12; ++i)
        if (ScaleTable[i] == GridPr->Scale) ScaleBox->SetItemIndex(i);
    // A scale that is not in the table leaves the box's selection as it was, and that selection is
    // then written back. A scale of 110 with the box at 100% becomes 100, so box and printer
    // agree.
    if (ScaleBox->ItemIndex() >= 0) GridPr->Scale = ScaleTable[ScaleBox->ItemIndex()];
    SetBox(SplitXUD, lastSplitX_, GridPr->SplitX);
    SetBox(SplitYUD, lastSplitY_, GridPr->SplitY);
    SetBox(SkipUD, lastSkip_, GridPr->SkipNum);
    SetBox(RepeatUD, lastRepeat_, GridPr->RepeatNum);
    const bool landscape = GridPr->Orientation == 1;
    (landscape ? LandscapeBtn : PortraitBtn)->SetDown(true);
    GridPr->PrinterDevice()->Orientation = landscape ? poLandscape : poPortrait;
    // Must exist before BeginPreview, which returns at once without a bitmap.
    PreviewBitmap = std::make_unique<TBitmap>();
    BeginPreview();
    Updating = false;
}

// Runs from the destructor, while the window still has its geometry. The four values go to the
// file's statics, where the next form's constructor picks them up.
void TPreviewForm::FormDestroy() {
    PreviewBitmap.reset();
    const QRect area = geometry();
    gLeft = area.x();
    gTop = area.y();
    gWidth = area.width();
    gHeight = area.height();
}

// The common end of every settings change: lay out, count the pages, reset the page box and
// repaint. The count is asked for after the layout, since the new settings can change it.
void TPreviewForm::BeginPreview() {
    if (!GridPr || !PreviewBitmap) return;
    GridPr->BeginPreview(PreviewBitmap.get());
    pageCount_ = GridPr->GetPageCount();
    const bool was = Updating;
    Updating = true;
    // The range never drops below one page, even with a count of 0; the suffix still shows the
    // real count.
    PagenumUD->SetRange(1, std::max(1, pageCount_));
    PagenumUD->setSuffix(ToQString(CFormat("/%d", pageCount_)));
    // Back to page 1 through SetBox, so that no page steps are made for it.
    SetBox(PagenumUD, lastPage_, 1);
    Updating = was;
    (GridPr->PrinterDevice()->Orientation == poPortrait ? PortraitBtn : LandscapeBtn)->SetDown(true);
    Refresh();
}

void TPreviewForm::Refresh() {
    if (PreviewBitmap) {
        // The page is surrounded by a strip of desk, PageOffset pixels wide on each side. The
        // control is resized only when this total changes, and the scroll range is then renewed.
        const int w = PreviewBitmap->Width() + 2 * PageOffset, h = PreviewBitmap->Height() + 2 * PageOffset;
        if (PaintBox1->Width() != w || PaintBox1->Height() != h) {
            PaintBox1->SetBounds(PaintBox1->Left(), PaintBox1->Top(), w, h);
            ScrollBox1->UpdateRange();
        }
    }
    PaintBox1->Repaint();
}

AnsiString TPreviewForm::PageText() const { return CFormat("%d/%d", PagenumUD->Position(), pageCount_); }

// Works out the four lines from the current margins on each paint: 0 left, 1 right, 2 top, 3
// bottom. HitMargin and MovedLine rely on this order. GridPr and the bitmap must be set, which
// PaintBox1Paint checks first.
void TPreviewForm::UpdateMarginLines() {
    const int o = PageOffset, W = PreviewBitmap->Width(), H = PreviewBitmap->Height();
    int x = o + GridPr->printerPixelsX(GridPr->LeftMargin);
    // A margin that would put its line off the page is replaced in GridPr itself, not just on
    // screen. With an offset of 10 and a page 800 wide, a left margin of 790 pixels gives x = 800
    // and is reset to 10.
    if (x >= W) {
        GridPr->LeftMargin = 10;
        x = o + GridPr->printerPixelsX(GridPr->LeftMargin);
    }
    MarginLines[0] = {x, o, x, o + H};
    // Right and bottom margins are measured inward from the far edge of the page, so their lines
    // move the opposite way as the margin grows.
    x = o + W - GridPr->printerPixelsX(GridPr->RightMargin);
    if (o >= x) {
        GridPr->RightMargin = 10;
        x = o + W - GridPr->printerPixelsX(GridPr->RightMargin);
    }
    MarginLines[1] = {x, o, x, o + H};
    int y = o + GridPr->printerPixelsY(GridPr->TopMargin);
    if (y >= H) {
        GridPr->TopMargin = 10;
        y = o + GridPr->printerPixelsY(GridPr->TopMargin);
    }
    MarginLines[2] = {o, y, o + W, y};
    y = o + H - GridPr->printerPixelsY(GridPr->BottomMargin);
    if (o >= y) {
        GridPr->BottomMargin = 10;
        y = o + H - GridPr->printerPixelsY(GridPr->BottomMargin);
    }
    MarginLines[3] = {o, y, o + W, y};
}

void TPreviewForm::PaintBox1Paint() {
    if (!GridPr || !PreviewBitmap) return;
    TCanvas& canvas = PaintBox1->Canvas();
    // The page on a grey desk.
    canvas.Brush().Color = clGray;
    canvas.Brush().Style = bsSolid;
    canvas.FillRect(TRect{0, 0, PaintBox1->Width(), PaintBox1->Height()});
    // The page goes over the desk and under the margin lines, so this order must stay.
    if (QPainter* painter = canvas.Painter()) painter->drawImage(PageOffset, PageOffset, PreviewBitmap->Image());
    UpdateMarginLines();
    canvas.Pen().Color = clBlack;
    canvas.Pen().Style = psDot;
    canvas.Pen().Width = 1;
    canvas.Pen().Mode = pmCopy;
    auto draw = [&canvas](const TLine& l) {
        canvas.MoveTo(l.X1, l.Y1);
        canvas.LineTo(l.X2, l.Y2);
    };
    for (const TLine& l : MarginLines) draw(l);
    // The line being dragged, where it would go.
    if (DragMargin >= 0 && DragMargin < 4 && !(DragPoint.X == DragStart.X && DragPoint.Y == DragStart.Y))
        draw(MovedLine());
    // Puts the solid style back so that later drawing on this canvas is not dotted.
    canvas.Pen().Style = psSolid;
}

// Returns 0 to 3 for a line, 4 for none. A vertical line at x = 100 is hit from 98 to 102, as long
// as Y lies on the page. Where two lines cross, the lower index wins, so left and right come
// before top and bottom.
int TPreviewForm::HitMargin(int X, int Y) const {
    for (int i = 0; i < 4; ++i) {
        const TLine& l = MarginLines[i];
        if (i < 2 ? std::abs(X - l.X1) <= kMarginGrip && Y >= l.Y1 && Y < l.Y2
                  : std::abs(Y - l.Y1) <= kMarginGrip && X >= l.X1 && X < l.X2)
            return i;
    }
    return 4;
}

// Gives the dragged line at its new place without changing MarginLines. DragMargin must be 0 to 3,
// as it is used as an index.
TPreviewForm::TLine TPreviewForm::MovedLine() const {
    TLine l = MarginLines[DragMargin];
    const int o = PageOffset;
    const int W = PreviewBitmap ? PreviewBitmap->Width() : 0, H = PreviewBitmap ? PreviewBitmap->Height() : 0;
    const int dx = DragPoint.X - DragStart.X, dy = DragPoint.Y - DragStart.Y;
    int x = l.X1 + dx, y = l.Y1 + dy;
    switch (DragMargin) {
        // A line stops one pixel short of its partner and at the edge of the page. With the right
        // line at 700, dragging the left one to 750 leaves it at 699.
        case 0: x = std::max(std::min(x, MarginLines[1].X1 - 1), o); break;
        case 1: x = std::min(std::max(x, MarginLines[0].X1 + 1), o + W); break;
        case 2: y = std::max(std::min(y, MarginLines[3].Y1 - 1), o); break;
        default: y = std::min(std::max(y, MarginLines[2].Y1 + 1), o + H); break;
    }
    // Both ends get the same value, so the line stays straight, and movement along the line is
    // ignored.
    if (DragMargin < 2) l.X1 = l.X2 = x;
    else l.Y1 = l.Y2 = y;
    return l;
}

// Does not repaint; the callers do that. It also clears DragMargin, so anything that depends on it
// has to be read before this call.
void TPreviewForm::EndDrag() {
    DragMargin = -1;
    PaintBox1->SetCursor(crDefault);
    Screen->SetCursor(crDefault);
}

void TPreviewForm::PaintBox1MouseDown(TMouseButton Button, TShiftState, int X, int Y) {
    if (DragMargin >= 0) {
        // A press during a drag cancels it.
        EndDrag();
        Refresh();
        return;
    }
    // The line is picked by the last mouse move, not by this press; -1 and 4 both mean that none
    // is under the mouse.
    if (Button != mbLeft || HoverMargin < 0 || HoverMargin > 3) return;
    DragMargin = HoverMargin;
    // Start and current point are equal at first, so no moved line is drawn until the mouse moves.
    DragStart = DragPoint = TPoint{X, Y};
    Screen->SetCursor(MarginCursor(DragMargin));
    // Another drag can start only after a mouse move has found a line again.
    HoverMargin = -1;
}

void TPreviewForm::PaintBox1MouseMove(TShiftState, int X, int Y) {
    if (DragMargin >= 0) {
        DragPoint = TPoint{X, Y};
        // The whole page is repainted, which removes the moved line from its previous place.
        PaintBox1->Repaint();
        return;
    }
    HoverMargin = HitMargin(X, Y);
    const TCursor cursor = MarginCursor(HoverMargin);
    if (PaintBox1->Cursor() != cursor) {
        PaintBox1->SetCursor(cursor);
        // Waiting events are handled inside this call, so other handlers of the form can run
        // before it returns.
        Application->ProcessMessages();
    }
}

void TPreviewForm::PaintBox1MouseUp(TMouseButton, TShiftState, int, int) {
    if (DragMargin < 0) return;
    // Kept in a local because EndDrag resets DragMargin to -1.
    const int line = DragMargin;
    // Only movement across the line counts; sliding along it leaves the margin as it was.
    const int distance = line < 2 ? DragPoint.X - DragStart.X : DragPoint.Y - DragStart.Y;
    if (distance != 0 && GridPr && PreviewBitmap) {
        // Taken before EndDrag, while DragMargin still names the line.
        const TLine l = MovedLine();
        const int o = PageOffset, W = PreviewBitmap->Width(), H = PreviewBitmap->Height();
        switch (line) {
            case 0: GridPr->LeftMargin = GridPr->printerMmX(l.X1 - o); break;
            // The distance from the line to the page's right edge: with an offset of 10, a width
            // of 800 and the line at 760, that is 50 pixels, converted to the margin's unit.
            case 1: GridPr->RightMargin = GridPr->printerMmX(o + W - l.X1); break;
            case 2: GridPr->TopMargin = GridPr->printerMmY(l.Y1 - o); break;
            default: GridPr->BottomMargin = GridPr->printerMmY(o + H - l.Y1); break;
        }
        EndDrag();
        BeginPreview();
    } else {
        EndDrag();
        Refresh();
    }
}

void TPreviewForm::FormMouseWheelDown(bool& Handled) {
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    // Without a visible bar Handled is left alone, so the event is not claimed here.
    if (!bar->isVisible()) return;
    bar->setValue(bar->value() + 2 * bar->singleStep());
    Handled = true;
}

void TPreviewForm::FormMouseWheelUp(bool& Handled) {
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    if (!bar->isVisible()) return;
    bar->setValue(bar->value() - 2 * bar->singleStep());
    Handled = true;
}

bool TPreviewForm::PagenumUDChangingEx(int NewValue) {
    if (Updating) return true;
    if (!GridPr || NewValue < 1 || pageCount_ < NewValue) return false;
    // Pages are turned one at a time, and at most one of the two loops runs: from page 2 to 5
    // there are three steps forward. lastPage_ is updated by the change handler after this returns
    // true.
    for (int page = lastPage_; page < NewValue; ++page) GridPr->PreviewNextPage();
    for (int page = lastPage_; page > NewValue; --page) GridPr->PreviewPriorPage();
    Refresh();
    return true;
}

void TPreviewForm::PortraitBtnClick() {
    if (Updating || !GridPr) return;
    TPrinter* printer = GridPr->PrinterDevice();
    printer->Orientation = PortraitBtn->Down() ? poPortrait : poLandscape;
    GridPr->Orientation = printer->Orientation == poLandscape ? 1 : 0;
    BeginPreview();
}

void TPreviewForm::ScaleBoxChange() {
    // The index is checked before it is used on ScaleTable; with no selection it is negative.
    if (Updating || !GridPr || ScaleBox->ItemIndex() < 0) return;
    GridPr->Scale = ScaleTable[ScaleBox->ItemIndex()];
    BeginPreview();
}

// Serves both split boxes; Sender decides which setting is written. The boxes themselves offer -1
// to 100, so 0 and 100 arrive here, are refused and are put back.
bool TPreviewForm::SplitXUDChangingEx(TUpDown* Sender, int NewValue) {
    if (Updating) return true;
    if (!GridPr || NewValue < 1 || NewValue > 99) return false;
    (Sender == SplitYUD ? GridPr->SplitY : GridPr->SplitX) = NewValue;
    BeginPreview();
    return true;
}

bool TPreviewForm::SkipUDChangingEx(int NewValue) {
    if (Updating) return true;
    // Unlike the splits and the repeat count, 0 is accepted here.
    if (!GridPr || NewValue < 0 || NewValue > 99) return false;
    GridPr->SkipNum = NewValue;
    BeginPreview();
    return true;
}

bool TPreviewForm::RepeatUDChangingEx(int NewValue) {
    if (Updating) return true;
    if (!GridPr || NewValue < 1 || NewValue > 99) return false;
    GridPr->RepeatNum = NewValue;
    BeginPreview();
    return true;
}

void TPreviewForm::PrintBtnClick() {
    if (!GridPr) return;
    // Without output access the user gets a message, and the print dialog never opens.
    if (!OutAccess) {
        QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", MB_OK);
        return;
    }
    TPrinter* printer = GridPr->PrinterDevice();
    // The dialog offers the printer the set-up chose (or the file printed to last), not the default.
    PrintDialog->PrinterName = printer->PrinterName;
    PrintDialog->FileName = printer->FileName;
    PrintDialog->OfferPageRange();
    if (!PrintDialog->Execute()) return;
    const bool range = PrintDialog->PrintRange == prPageNums;
    // Both ends are set on every print, so a page range chosen earlier does not carry over.
    // Without a range the first page is 1 and -1 is passed in place of a last page.
    GridPr->SetFromPage(range ? PrintDialog->FromPage : 1);
    GridPr->SetToPage(range ? PrintDialog->ToPage : -1);
    printer->PrinterName = PrintDialog->PrinterName;
    printer->FileName = PrintDialog->FileName;
    // A print that does not reach its file whole is reported, its unfinished file removed, and not
    // passed on as printed (no OnPrint, so no log row).
    AnsiString reason;
    bool printed = false;
    try {
        // If BeginDoc fails, printed stays false and the message below is shown. A failed GoPrint
        // is aborted instead of ended, with the same result.
        if (printer->BeginDoc()) {
            GridPr->GoPrint();
            if (GridPr->PrintFailed()) printer->Abort();
            else printed = printer->EndDoc();
        }
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
    }
    if (!printed) {
        // An exception can leave the document open, so it is closed here; after the Abort above,
        // Printing tells whether anything is left to do.
        if (printer->Printing()) printer->Abort();
        AnsiString text = CFormat("%s に印刷できません。", printer->Destination().c_str());
        if (!reason.IsEmpty()) text += "\n" + reason;
        QvMessageBox(text, "エラー", MB_OK);
    } else if (OnPrint) {
        OnPrint(this);
    }
    // Printing ran through the same GridPr as the preview, so the page is laid out again whether
    // or not the print succeeded.
    BeginPreview();
}

void TPreviewForm::PrintSetupBtnClick() {
    if (!GridPr) return;
    TPrinter* printer = GridPr->PrinterDevice();
    TPrinterSetupDialog& setup = *PrinterSetupDialog;
    // The dialog is filled from the current settings on each click, and nothing is copied back
    // unless it is confirmed, so cancelling changes neither the printer nor the margins.
    setup.PrinterName = printer->PrinterName;
    setup.PaperSize = printer->PaperSize;
    setup.Orientation = printer->Orientation;
    setup.LeftMargin = GridPr->LeftMargin;
    setup.TopMargin = GridPr->TopMargin;
    setup.RightMargin = GridPr->RightMargin;
    setup.BottomMargin = GridPr->BottomMargin;
    if (!setup.Execute()) return;
    printer->PrinterName = setup.PrinterName;
    printer->PaperSize = setup.PaperSize;
    printer->Orientation = setup.Orientation;
    // GridPr stores the orientation as 1 or 0, so it is converted here and kept equal to the
    // printer's.
    GridPr->Orientation = setup.Orientation == poLandscape ? 1 : 0;
    GridPr->LeftMargin = setup.LeftMargin;
    GridPr->TopMargin = setup.TopMargin;
    GridPr->RightMargin = setup.RightMargin;
    GridPr->BottomMargin = setup.BottomMargin;
    // Paper and orientation may have changed: the page is laid out again.
    GridPr->UpdatePrinter();
    BeginPreview();
}

void TPreviewForm::CloseBtnClick() { Close(); }
