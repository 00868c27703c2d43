// Folder pictures drawn in code, so the program needs no picture files.
#include "app/main/FolderImages.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "vcl/controls/ImageList.h"

namespace {
// Paints one folder as two outlines, the back with its tab and then the front over it, on a
// transparent image. AddBuiltInFolderImages calls it twice per colour, closed and open, at the
// list's own picture size.
QImage FolderPicture(const QColor& colour, bool open, int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(170), 1));
    // The tab and the back of the folder.
    p.setBrush(colour.darker(115));
    QPainterPath back;
    // Most corners lie on half pixels, so the one pixel wide pen fills whole pixels. At 16 by 16
    // the back runs from 1.5 to 14.5 across and down to 13.5.
    back.moveTo(1.5, 3.5);
    back.lineTo(6.5, 3.5);
    back.lineTo(8, 5);
    back.lineTo(w - 1.5, 5);
    back.lineTo(w - 1.5, h - 2.5);
    back.lineTo(1.5, h - 2.5);
    back.closeSubpath();
    p.drawPath(back);
    // The front: flat when closed, tilted forward when open.
    p.setBrush(colour);
    QPainterPath front;
    if (open) {
        front.moveTo(3.5, 7.5);
        front.lineTo(w - 0.5, 7.5);
        front.lineTo(w - 3.5, h - 2.5);
        front.lineTo(0.5, h - 2.5);
    } else {
        front.moveTo(1.5, 6.5);
        front.lineTo(w - 1.5, 6.5);
        front.lineTo(w - 1.5, h - 2.5);
        front.lineTo(1.5, h - 2.5);
    }
    front.closeSubpath();
    p.drawPath(front);
    return img;
}
}  // namespace

void AddBuiltInFolderImages(TImageList* images) {
    const QColor colours[] = {QColor(240, 200, 80), QColor(90, 150, 230), QColor(110, 190, 110),
                              QColor(230, 110, 100), QColor(170, 170, 170), QColor(170, 120, 210)};
    // The order sets the picture numbers: in an empty list colour n gets 2n closed and 2n + 1
    // open, so the third colour has 4 and 5.
    for (const QColor& c : colours) {
        images->Add(FolderPicture(c, false, images->Width(), images->Height()));
        images->Add(FolderPicture(c, true, images->Width(), images->Height()));
    }
}
