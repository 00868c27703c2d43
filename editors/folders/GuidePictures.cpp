// Guide panel pictures: small drawings on a 32-unit grid, scaled to the size asked for.
#include "editors/folders/GuidePictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Paints one of six small pictures with QPainter and returns it as a pixmap. GuidePicture clears a
// square pixmap, scales the painter so that a 32-unit grid covers it, and passes that painter to
// the routine chosen by the enum value. The routines draw in grid units and know nothing of the
// pixel size. Pen and brush stay set on the painter from one shape to the next, and later shapes
// cover earlier ones, so the order of the calls is part of each picture.
const QColor Ink(60, 60, 70);
const QColor Paper(255, 255, 250);

// A sheet of paper with ruled lines, the frame of most pictures.
void DrawSheet(QPainter& p, const QRectF& r, int lines) {
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(Paper);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 150, 160), 1.2));
    for (int i = 1; i <= lines; ++i) {
        // Dividing by lines + 1 leaves the same gap above the first line and below the last: 4
        // lines on a sheet 26 high from y = 3 are 5.2 apart, at 8.2, 13.4, 18.6 and 23.8.
        const double y = r.top() + r.height() * i / (lines + 1);
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    }
}

// The darker back with its tab goes first, because the front panel then covers its lower 68 %. All
// proportions come from r, so the folder fits a rectangle of any shape.
void DrawFolder(QPainter& p, const QRectF& r, const QColor& colour) {
    p.setPen(QPen(colour.darker(170), 1.2));
    p.setBrush(colour.darker(115));
    QPainterPath back;
    back.moveTo(r.left(), r.top());
    back.lineTo(r.left() + r.width() * 0.4, r.top());
    back.lineTo(r.left() + r.width() * 0.5, r.top() + r.height() * 0.18);
    back.lineTo(r.right(), r.top() + r.height() * 0.18);
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(colour);
    p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.32, r.width(), r.height() * 0.68));
}

void DrawBasic(QPainter& p) {
    DrawSheet(p, QRectF(4, 3, 22, 26), 4);
    DrawFolder(p, QRectF(16, 17, 14, 12), QColor(240, 200, 80));
}

void DrawBehaviour(QPainter& p) {
    DrawFolder(p, QRectF(2, 6, 16, 14), QColor(90, 150, 230));
    // A window opening beside the folder.
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(Paper);
    p.drawRect(QRectF(16, 14, 14, 14));
    p.setBrush(QColor(90, 150, 230));
    p.drawRect(QRectF(16, 14, 14, 3.5));
    // The arrow's two head strokes meet at (14.5, 24), just past the end of the shaft.
    p.setPen(QPen(QColor(200, 60, 50), 2));
    p.drawLine(QPointF(9, 24), QPointF(14, 24));
    p.drawLine(QPointF(12, 21.5), QPointF(14.5, 24));
    p.drawLine(QPointF(12, 26.5), QPointF(14.5, 24));
}

void DrawFormats(QPainter& p) {
    const QRectF r(3, 5, 26, 22);
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(Paper);
    p.drawRect(r);
    p.setBrush(QColor(110, 190, 110));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 5));
    p.setPen(QPen(QColor(150, 150, 160), 1));
    // Drawn after the green header, so that the column lines cross it too.
    for (double x : {11.0, 20.0}) p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    for (double y : {15.5, 21.0}) p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
}

void DrawSearchScript(QPainter& p) {
    DrawSheet(p, QRectF(3, 3, 20, 25), 5);
    // A magnifying glass over the lines.
    p.setPen(QPen(Ink, 2.2));
    // Alpha 200 of 255 lets the ruled lines show through the lens.
    p.setBrush(QColor(200, 225, 255, 200));
    p.drawEllipse(QPointF(20, 17), 6, 6);
    p.setPen(QPen(QColor(150, 100, 50), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24.5, 21.5), QPointF(29.5, 26.5));
}

void DrawSumScript(QPainter& p) {
    // Bars of totals with a sum sign above them.
    const QColor bars(230, 110, 100);
    p.setPen(QPen(bars.darker(160), 1));
    p.setBrush(bars);
    // Each bar's top and height add up to 29, the y of the base line drawn last; change both
    // together.
    p.drawRect(QRectF(14, 18, 4.5, 11));
    p.drawRect(QRectF(20, 12, 4.5, 17));
    p.drawRect(QRectF(26, 7, 4.5, 22));
    p.setPen(QPen(Ink, 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // Without this the open path would be filled with the bar colour.
    p.setBrush(Qt::NoBrush);
    QPainterPath sigma;
    sigma.moveTo(11, 4);
    sigma.lineTo(3, 4);
    sigma.lineTo(8, 11);
    sigma.lineTo(3, 18);
    sigma.lineTo(11, 18);
    p.drawPath(sigma);
    p.setPen(QPen(Ink, 1.4));
    p.drawLine(QPointF(2, 29), QPointF(31, 29));
}

void DrawAccess(QPainter& p) {
    // A padlock.
    p.setPen(QPen(Ink, 2.6));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the ellipse. It
    // ends at y = 11, where the two straight lines go on down; the body drawn later covers their
    // lower ends.
    p.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
    p.drawLine(QPointF(9, 11), QPointF(9, 15));
    p.drawLine(QPointF(23, 11), QPointF(23, 15));
    p.setPen(QPen(QColor(170, 120, 20), 1.2));
    p.setBrush(QColor(240, 190, 60));
    p.drawRoundedRect(QRectF(5, 14, 22, 15), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(16, 20), 2.2, 2.2);
    p.drawRect(QRectF(15, 20, 2, 5));
}

}  // namespace

QPixmap GuidePicture(TGuidePicture which, int size) {
    QPixmap picture(size, size);
    // A new pixmap's content is undefined until it is filled.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The floating divisor keeps fractions: size 48 scales by 1.5.
    p.scale(size / 32.0, size / 32.0);
    switch (which) {
        case TGuidePicture::Basic: DrawBasic(p); break;
        case TGuidePicture::Behaviour: DrawBehaviour(p); break;
        case TGuidePicture::Formats: DrawFormats(p); break;
        case TGuidePicture::SearchScript: DrawSearchScript(p); break;
        case TGuidePicture::SumScript: DrawSumScript(p); break;
        case TGuidePicture::Access: DrawAccess(p); break;
    }
    return picture;
}
