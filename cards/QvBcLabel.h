// TQvBcLabel: a label that shows its caption as a bar code (NW-7 unless its painter is set otherwise),
// sized to the code while AutoFit, and drawn stretched into any rectangle of another canvas for designers
// and printing.
#pragma once

#include <memory>

#include "cards/CanvasBarSurface.h"
#include "cards/core/QvBarcode.h"
#include "vcl/controls/Label.h"

class TQvBcLabel : public TLabel {
public:
    explicit TQvBcLabel(QWidget* parent = nullptr);

    // The caption; with AutoFit the label takes the measured size of its code.
    void SetText(const AnsiString& text);
    AnsiString GetText() const { return Caption(); }
    void SetBarcodeMode(bool value);
    bool GetBarcodeMode() const { return BarcodeMode; }
    // Draws the code so that it spans rect of canvas, at that canvas's resolution; the glyphs keep the
    // label's font size.
    void Draw(TCanvas& canvas, const TRect& rect);
    // The painter on the label's own canvas, made on first use.
    TQvBarcode& Barcode();

    bool AutoFit = true;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void FitToCode();

    bool BarcodeMode = true;
    TCanvas canvas_;
    TQvCanvasBarSurface surface_{&canvas_};
    std::unique_ptr<TQvBarcode> barcode_;
};
