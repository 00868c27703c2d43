// TQvBcLabel: the bar-code label over TLabel.
#include "cards/QvBcLabel.h"

#include <QPaintEvent>
#include <QPainter>

// Shows the caption as a bar code, on screen through the label's own canvas and stretched onto
// other canvases through Draw. SetText and paintEvent both go through Barcode(), which copies the
// label's current font to canvas_ before a code is measured or printed. Draw shares neither
// canvas_ nor barcode_: it builds its own surface and painter on the target canvas for the one
// call.
TQvBcLabel::TQvBcLabel(QWidget* parent) : TLabel(parent) {
    SetAutoSize(false);  // the code, not the caption's text, gives the size
    Font().SetSize(8);
    SetColor(clWhite);
}

TQvBarcode& TQvBcLabel::Barcode() {
    if (!barcode_) barcode_ = std::make_unique<TQvBarcode>(&surface_);
    barcode_->ShowText = true;
    canvas_.Font().Assign(Font());
    return *barcode_;
}

void TQvBcLabel::FitToCode() {
    int w = 0, h = 0;
    Barcode().GetSize(Caption(), w, h);
    if (w != Width() || h != Height()) resize(w, h);
}

void TQvBcLabel::SetText(const AnsiString& text) {
    SetCaption(text);
    Barcode();
    if (AutoFit) FitToCode();
    update();
}

void TQvBcLabel::SetBarcodeMode(bool value) {
    if (value == BarcodeMode) return;
    BarcodeMode = value;
    update();
}

void TQvBcLabel::paintEvent(QPaintEvent* e) {
    if (!BarcodeMode) {
        TLabel::paintEvent(e);
        return;
    }
    TQvBarcode& bc = Barcode();
    // The caption or font can change without SetText, so the size is checked again here; FitToCode
    // resizes only on a difference, so painting does not keep triggering itself.
    if (AutoFit) FitToCode();
    QPainter painter(this);
    canvas_.SetPainter(&painter);
    canvas_.Brush().Style = bsSolid;
    canvas_.Brush().Color = Color();
    canvas_.FillRect(TRect{0, 0, Width(), Height()});
    bc.Print(0, 0, Caption());
    canvas_.SetPainter(nullptr);
}

void TQvBcLabel::Draw(TCanvas& canvas, const TRect& rect) {
    // The label's font at the target's resolution, so the glyphs keep their size in points.
    const int ppi = canvas.PixelsPerInch();
    canvas.Font().Assign(Font());
    canvas.Font().SetPixelsPerInch(ppi);
    canvas.Font().SetSize(Font().Size());
    TQvCanvasBarSurface surface(&canvas);
    TQvBarcode bc(&surface);
    int w = 0, h = 0;
    bc.GetSize(Caption(), w, h);
    // A code measuring 100 x 40 in a 200 x 60 rect gets ratios 2.0 and 1.5; a zero measure sets no
    // ratio, which avoids dividing by zero.
    if (w > 0 && h > 0) bc.SetRatio(static_cast<double>(rect.Width()) / w, static_cast<double>(rect.Height()) / h);
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = Color();
    canvas.FillRect(rect);
    bc.Print(rect.Left, rect.Top, Caption());
}
