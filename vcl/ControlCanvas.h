// TControlCanvas: a canvas on a control's surface outside its painting, for marks drawn over it while the
// mouse moves (drop targets). It is a layer over the control's drawing area: what is drawn on it covers the
// control, and pixels copied back from a saved picture restore what was there, the control's own drawing
// showing through where the layer is clear.
#pragma once
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "vcl/Canvas.h"

class QPainter;
class TBitmap;
class TControl;

class TControlCanvas : public TObject {
public:
    TControlCanvas();
    ~TControlCanvas() override;

    // Binds the canvas to a control's drawing area (null: unbound).
    void SetControl(TControl* control);
    TControl* Control() const { return control_; }
    // The canvas that draws onto the layer.
    TCanvas& Canvas();
    // The same canvas without starting to draw (to tell canvases apart).
    TCanvas* CanvasObject() { return &canvas_; }
    // Copies the layer's pixels at r into picture, and picture back onto the layer at r.
    void SaveRect(const TRect& r, TBitmap& picture);
    void RestoreRect(const TBitmap& picture, const TRect& r);

    // Shows what was drawn through Canvas() so far.
    void Flush();

private:
    class Layer;
    TControl* control_ = nullptr;
    QPointer<Layer> layer_;
    std::unique_ptr<QPainter> painter_;
    TCanvas canvas_;
};
