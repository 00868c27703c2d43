// TBitmap: a picture in memory with a canvas to draw on, saved as PNG or BMP; drag images, chart pictures
// and drawing checks use it.
#pragma once
#include <QImage>
#include <memory>

#include "rtl/AnsiString.h"
#include "vcl/Canvas.h"

class QPainter;

class TBitmap : public TObject {
public:
    TBitmap();
    ~TBitmap() override;

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // Resizes to width x height, filled white.
    void SetSize(int width, int height);
    // The canvas that draws into the picture.
    TCanvas& Canvas();
    // The picture as drawn so far.
    const QImage& Image();
    // Takes a copy of a picture (the drag images and saved screen pixels); keeps its transparency.
    void SetImage(const QImage& image);
    // The colour of one pixel.
    TColor Pixel(int x, int y);
    // Writes the picture; the file type follows the extension (.png, .bmp, .jpg). False on failure.
    bool SaveToFile(const AnsiString& fileName);

private:
    void EndPaint();

    QImage image_;
    std::unique_ptr<QPainter> painter_;
    TCanvas canvas_;
};
