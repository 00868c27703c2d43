// TBitmap over a QImage; the painter lives while the canvas is drawn on and ends before the picture is read.
#include "vcl/Bitmap.h"

#include <QPainter>

#include "vcl/QtText.h"

// Holds a picture that is drawn through a canvas and read as a QImage. Canvas starts a painter
// when none is active; reading, replacing or saving the image ends it, so call Canvas again before
// drawing further.
TBitmap::TBitmap() = default;
TBitmap::~TBitmap() { EndPaint(); }

void TBitmap::EndPaint() {
    if (!painter_) return;
    // The canvas lets go of the painter before it is destroyed.
    canvas_.SetPainter(nullptr);
    painter_->end();
    painter_.reset();
}

void TBitmap::SetSize(int width, int height) {
    EndPaint();
    // The old picture is dropped; a zero or negative side gives a null image, for which Canvas
    // starts no painter.
    image_ = QImage(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    image_.fill(Qt::white);
}

TCanvas& TBitmap::Canvas() {
    if (!painter_ && !image_.isNull()) {
        painter_ = std::make_unique<QPainter>(&image_);
        canvas_.SetPainter(painter_.get());
    }
    return canvas_;
}

const QImage& TBitmap::Image() {
    EndPaint();
    return image_;
}

void TBitmap::SetImage(const QImage& image) {
    EndPaint();
    image_ = image;
}

TColor TBitmap::Pixel(int x, int y) {
    EndPaint();
    if (!image_.valid(x, y)) return clNone;
    return FromQColor(image_.pixelColor(x, y));
}

bool TBitmap::SaveToFile(const AnsiString& fileName) {
    EndPaint();
    return image_.save(ToQString(fileName));
}
