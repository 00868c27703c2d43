// TControlCanvas as a transparent child widget over the control's drawing area, painting an image that
// the canvas draws into.
#include "vcl/ControlCanvas.h"

#include <QEvent>
#include <QPainter>

#include "vcl/Bitmap.h"
#include "vcl/Control.h"

// Child widget whose Image holds the marks: Fit keeps it as large as the parent, and paintEvent
// copies it to the screen. Mouse events pass through it to the widget beneath.
class TControlCanvas::Layer : public QWidget {
public:
    explicit Layer(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        parent->installEventFilter(this);
        Fit();
        show();
        raise();
    }
    QImage Image;

    void Fit() {
        setGeometry(parentWidget()->rect());
        // A new size gets a clear image with the old pixels copied in at the top left, so marks
        // survive a resize; shrinking cuts off what lies outside.
        if (Image.size() != size()) {
            QImage next(size(), QImage::Format_ARGB32_Premultiplied);
            next.fill(Qt::transparent);
            QPainter p(&next);
            p.drawImage(0, 0, Image);
            Image = next;
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, Image);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == parentWidget() && e->type() == QEvent::Resize) Fit();
        return false;
    }
};

TControlCanvas::TControlCanvas() = default;

TControlCanvas::~TControlCanvas() {
    Flush();
    delete layer_.data();
}

void TControlCanvas::Flush() {
    if (!painter_) return;
    // canvas_ lets go of the painter before it is destroyed; the next Canvas() call makes a new
    // one.
    canvas_.SetPainter(nullptr);
    painter_->end();
    painter_.reset();
    if (layer_) layer_->update();
}

void TControlCanvas::SetControl(TControl* control) {
    Flush();
    // QPointer is already null if the area widget destroyed the layer as its child, and deleting
    // null does nothing.
    delete layer_.data();
    control_ = control;
    if (!control) return;
    // The drawing area: the widget mouse positions are relative to (a scroll area's viewport).
    QWidget* area = control->Widget();
    if (auto* scroll = area->findChild<QWidget*>("qt_scrollarea_viewport", Qt::FindDirectChildrenOnly)) area = scroll;
    layer_ = new Layer(area);
}

TCanvas& TControlCanvas::Canvas() {
    if (!painter_ && layer_) {
        painter_ = std::make_unique<QPainter>(&layer_->Image);
        canvas_.SetPainter(painter_.get());
    }
    return canvas_;
}

void TControlCanvas::SaveRect(const TRect& r, TBitmap& picture) {
    // Ends the open painter, so that the copy holds everything drawn so far.
    Flush();
    if (!layer_) return;
    picture.SetImage(layer_->Image.copy(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
}

void TControlCanvas::RestoreRect(const TBitmap& picture, const TRect& r) {
    Flush();
    if (!layer_) return;
    QPainter p(&layer_->Image);
    // Source mode replaces pixels, alpha included; the default blending would leave old marks
    // visible wherever the saved picture is clear.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(r.Left, r.Top, const_cast<TBitmap&>(picture).Image());
    p.end();
    layer_->update();
}
