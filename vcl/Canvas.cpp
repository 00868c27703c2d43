// TCanvas drawing on a QPainter, and the platform's DrawText and DrawEdge over it.
#include "vcl/Canvas.h"

#include <QLinearGradient>

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>

#include "vcl/QtText.h"

namespace {

// Draws shapes and text on a QPainter that the canvas borrows, turning its own pen, brush and font
// into Qt's on the way. Shape methods save the painter, apply pen and brush, draw and restore, so
// that a pen's raster mode does not leak into later drawing. TextOut, TextOutAngle and the
// measuring methods share one cached font with its metrics, which needs no painter. LineTo starts
// from the pen position that MoveTo, TextOut or an earlier LineTo left. DrawText and DrawEdge
// stand outside the class and reach the painter through the canvas.
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// CR LF and lone CR become LF, the only line break Qt's layout knows.
QString NormalisedText(const AnsiString& text) {
    QString t = ToQString(text);
    // The pairs must go first: with lone CRs replaced before them, "a CR LF b" would end up with
    // two line breaks instead of one.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// Where flags compete, the first one tested wins: DT_CENTER over DT_RIGHT, DT_VCENTER over
// DT_BOTTOM. Left and top are what remains when none is set.
int QtFlags(unsigned flags) {
    int f = 0;
    if (flags & DT_CENTER)
        f |= Qt::AlignHCenter;
    else if (flags & DT_RIGHT)
        f |= Qt::AlignRight;
    else
        f |= Qt::AlignLeft;
    // Vertical placement counts for a single line only; in the other branch the text starts at the
    // top, and only there can words wrap.
    if (flags & DT_SINGLELINE) {
        f |= Qt::TextSingleLine;
        if (flags & DT_VCENTER)
            f |= Qt::AlignVCenter;
        else if (flags & DT_BOTTOM)
            f |= Qt::AlignBottom;
        else
            f |= Qt::AlignTop;
    } else {
        f |= Qt::AlignTop;
        if (flags & DT_WORDBREAK) f |= Qt::TextWordWrap;
    }
    if (flags & DT_EXPANDTABS) f |= Qt::TextExpandTabs;
    // The sense is reversed: an ampersand marks the underlined letter unless DT_NOPREFIX asks for
    // it to be drawn as it is.
    if (!(flags & DT_NOPREFIX)) f |= Qt::TextShowMnemonic;
    return f;
}

// Characters that a vertical Japanese face turns on their side: long vowel marks, dashes, waves and
// brackets; every other wide character stands upright.
bool TurnsInVerticalText(char32_t c) {
    switch (c) {
        case 0x30FC: case 0x2015: case 0x2014: case 0x2026: case 0x2025: case 0xFF5E: case 0x301C:
        case 0xFF0D: case 0xFF08: case 0xFF09: case 0xFF3B: case 0xFF3D: case 0xFF5B: case 0xFF5D:
        case 0xFF1C: case 0xFF1E: case 0xFF1D:
            return true;
        default:
            return (c >= 0x3008 && c <= 0x3011) || (c >= 0x3014 && c <= 0x301B);
    }
}

bool StandsUpright(char32_t c) {
    // Latin, Greek, Cyrillic and other scripts below the Hangul Jamo block are written sideways,
    // as are the half-width katakana below.
    if (c < 0x1100) return false;
    if (c >= 0xFF61 && c <= 0xFF9F) return false;  // half-width katakana
    return !TurnsInVerticalText(c);
}

// Writes one line downwards from (x, top) in a column of the font's height to the left of x.
void DrawVertical(QPainter& p, const QFont& font, const QString& text, int x, int top, bool uprightWide) {
    QFontMetrics fm(font);
    const int h = fm.height();
    double y = top;
    p.save();
    p.setFont(font);
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text.at(i).unicode();
        qsizetype n = 1;
        // A surrogate pair is taken as one character, so that it is measured and drawn whole; a
        // lone high surrogate at the end of the text passes as a single unit.
        if (QChar::isHighSurrogate(static_cast<char16_t>(c)) && i + 1 < text.size()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            n = 2;
        }
        QString ch = text.mid(i, n);
        double adv = fm.horizontalAdvance(ch);
        if (uprightWide && StandsUpright(c)) {
            p.drawText(QRectF(x - h, y, h, adv), Qt::AlignCenter, ch);
        } else {
            // The inner save and restore undo the turn for each character, so the next one starts
            // again from unturned coordinates.
            p.save();
            p.translate(x, y);
            p.rotate(90);
            // After the quarter turn local y runs leftwards: the glyph's top faces right, at x.
            p.drawText(QPointF(0, fm.ascent()), ch);
            p.restore();
        }
        y += adv;
        i += n;
    }
    p.restore();
}

}  // namespace

// Leaves the painter with a changed pen and, unless the pen is clear, a changed composition mode.
// Callers therefore put it between save and restore.
void TCanvas::ApplyPen(QPainter& p) const {
    if (pen_.Style == psClear) {
        p.setPen(Qt::NoPen);
        return;
    }
    QPen qp(ToQColor(pen_.Color));
    // Qt takes a width of 0 as a cosmetic pen, so widths below 1 are raised to a real width of 1.
    qp.setWidth(pen_.Width < 1 ? 1 : pen_.Width);
    switch (pen_.Style) {
        case psDash: qp.setStyle(Qt::DashLine); break;
        case psDot: qp.setStyle(Qt::DotLine); break;
        case psDashDot: qp.setStyle(Qt::DashDotLine); break;
        case psDashDotDot: qp.setStyle(Qt::DashDotDotLine); break;
        default: qp.setStyle(Qt::SolidLine); break;
    }
    // Qt's default square cap would lengthen a line by half its width at each end, and its bevel
    // join would cut off the corners of rectangles.
    qp.setCapStyle(Qt::FlatCap);
    qp.setJoinStyle(Qt::MiterJoin);
    p.setPen(qp);
    switch (pen_.Mode) {
        case pmXor: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
        // not (pen xor picture): a black pen inverts what it crosses.
        case pmNotXor: p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
        case pmNot: p.setCompositionMode(QPainter::RasterOp_NotDestination); break;
        default: p.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    }
}

void TCanvas::ApplyBrush(QPainter& p) const {
    if (brush_.Style == bsClear)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(ToQColor(brush_.Color));
}

void TCanvas::FillRect(const TRect& r) {
    if (!painter_ || brush_.Style == bsClear || r.Width() <= 0 || r.Height() <= 0) return;
    painter_->fillRect(ToQRect(r), ToQColor(brush_.Color));
}

void TCanvas::FrameRect(const TRect& r) {
    if (!painter_ || r.Width() <= 0 || r.Height() <= 0) return;
    QColor c = ToQColor(brush_.Color);
    // The four strips lie inside r, since Right and Bottom are exclusive: for 0 to 10 they fill
    // columns 0 and 9. The brush style is not looked at, so a clear brush still gives a frame in
    // its colour.
    painter_->fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
    painter_->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
    painter_->fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
    painter_->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void TCanvas::Rectangle(const TRect& r) {
    if (!painter_) return;
    painter_->save();
    // The fill comes before ApplyPen, so the pen's raster mode acts on the outline alone. Ellipse,
    // RoundRect and Polygon draw both in one call, where the mode acts on the fill as well.
    FillRect(r);
    ApplyPen(*painter_);
    painter_->setBrush(Qt::NoBrush);
    // The half-pixel shift puts a thin line on pixel centres: a rectangle from 10 to 20 is drawn
    // from 10.5 to 19.5 and covers pixels 10 to 19.
    if (pen_.Style != psClear) painter_->drawRect(QRectF(r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1));
    painter_->restore();
}

void TCanvas::Ellipse(const TRect& r) {
    if (!painter_) return;
    painter_->save();
    ApplyPen(*painter_);
    ApplyBrush(*painter_);
    painter_->drawEllipse(QRectF(r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1));
    painter_->restore();
}

void TCanvas::RoundRect(const TRect& r, int ew, int eh) {
    if (!painter_) return;
    painter_->save();
    ApplyPen(*painter_);
    ApplyBrush(*painter_);
    painter_->drawRoundedRect(QRectF(r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1), ew / 2.0, eh / 2.0);
    painter_->restore();
}

void TCanvas::LineTo(int x, int y) {
    // A line of no length is left out; it would also make len zero in the division further down.
    if (painter_ && pen_.Style != psClear && (x != penPos_.X || y != penPos_.Y)) {
        painter_->save();
        // This is needed for the filled rectangle too: fillRect takes its colour from the call but
        // follows the painter's composition mode, so xor lines work.
        ApplyPen(*painter_);
        const int w = pen_.Width < 1 ? 1 : pen_.Width;
        if ((x == penPos_.X || y == penPos_.Y) && pen_.Style == psSolid) {
            // Straight lines cover exactly the pixels from the start up to, not including, the end.
            QRect r = x == penPos_.X
                          ? QRect(x - (w - 1) / 2, std::min(y + 1, penPos_.Y), w, std::abs(y - penPos_.Y))
                          : QRect(std::min(x + 1, penPos_.X), y - (w - 1) / 2, std::abs(x - penPos_.X), w);
            painter_->fillRect(r, ToQColor(pen_.Color));
        } else {
            QPointF d(x - penPos_.X, y - penPos_.Y);
            // Dividing by the longer side makes one pixel step along the line, which is taken off
            // the end: from (0, 0) to (10, 5), len is 10 and the line stops at (9, 4.5).
            double len = std::max(std::abs(d.x()), std::abs(d.y()));
            painter_->drawLine(QPointF(penPos_.X, penPos_.Y), QPointF(x, y) - d / len);
        }
        painter_->restore();
    }
    // The position moves even when nothing was drawn, so the next line starts in the right place
    // without a painter or with a clear pen.
    penPos_ = TPoint{x, y};
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    if (!painter_ || points.empty()) return;
    QPolygon poly;
    for (const TPoint& pt : points) poly << QPoint(pt.X, pt.Y);
    painter_->save();
    ApplyPen(*painter_);
    ApplyBrush(*painter_);
    painter_->drawPolygon(poly);
    painter_->restore();
}

// Since LineTo leaves out its end point, each corner is painted once, by the segment that starts
// there, and the very last point stays unpainted. The pen position ends on that point.
void TCanvas::Polyline(const std::vector<TPoint>& points) {
    if (points.empty()) return;
    MoveTo(points[0].X, points[0].Y);
    for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].X, points[i].Y);
}

void TCanvas::TextOutAngle(int x, int y, const AnsiString& text, int angle) {
    if (!painter_) return;
    painter_->save();
    painter_->translate(x, y);
    // Qt turns clockwise for positive angles because y grows downwards, hence the minus sign.
    painter_->rotate(-angle);
    painter_->setFont(CurrentQFont());
    painter_->setPen(ToQColor(font_.Color()));
    // The baseline lies one ascent below the origin in turned coordinates, which keeps the text's
    // top-left corner at (x, y) for any angle.
    painter_->drawText(QPoint(0, Metrics().ascent()), ToQString(text));
    painter_->restore();
}

void TCanvas::GradientFill(const TRect& r, TColor start, TColor end, bool vertical) {
    if (!painter_) return;
    // The blend runs along the line between these two points; the axis that does not change keeps
    // the same coordinate at both ends.
    QLinearGradient g(r.Left, r.Top, vertical ? r.Left : r.Right, vertical ? r.Bottom : r.Top);
    g.setColorAt(0, ToQColor(start));
    g.setColorAt(1, ToQColor(end));
    painter_->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), QBrush(g));
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    const QFont& f = CurrentQFont();
    // The font cannot change between the two calls, so this one finds the cache current and the
    // reference f stays valid.
    const QFontMetrics& fm = Metrics();
    QString t = ToQString(text);
    int w = fm.horizontalAdvance(t);
    if (painter_) {
        if (brush_.Style == bsSolid) painter_->fillRect(QRect(x, y, w, fm.height()), ToQColor(brush_.Color));
        painter_->save();
        painter_->setFont(f);
        painter_->setPen(ToQColor(font_.Color()));
        painter_->drawText(QPoint(x, y + fm.ascent()), t);
        painter_->restore();
    }
    // The pen moves to the right end of the text, with or without a painter, so a following PenPos
    // tells where to go on.
    penPos_ = TPoint{x + w, y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, const AnsiString& text) {
    if (!painter_) return;
    FillRect(r);
    QFont f = font_.ToQFont(PrintedFaces());
    painter_->save();
    // IntersectClip keeps a clip already set on the painter in force; the default operation would
    // replace it and let text run outside it.
    painter_->setClipRect(ToQRect(r), Qt::IntersectClip);
    painter_->setFont(f);
    painter_->setPen(ToQColor(font_.Color()));
    painter_->drawText(QPoint(x, y + QFontMetrics(f).ascent()), ToQString(text));
    painter_->restore();
}

void TCanvas::SetPainter(QPainter* p) {
    painter_ = p;
    // paintEngine is null until the painter has begun on a device, so a painter must be active
    // when it is handed over. A null painter clears the flag again.
    printedDevice_ = p && p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Pdf;
}

// Compares the canvas font with the one the cache was made for and rebuilds font and metrics
// together when they differ. The colour is not compared, since text drawing sets it on the
// painter. The returned reference holds until a later call finds a change.
const QFont& TCanvas::CurrentQFont() const {
    const TFont& f = font_;
    const TFont& k = metricsFor_;
    if (!qfont_ || printedFor_ != PrintedFaces() || f.Height() != k.Height() || f.Style() != k.Style() || f.Pitch() != k.Pitch() ||
        f.Orientation() != k.Orientation() || f.Charset() != k.Charset() || f.Name() != k.Name()) {
        metricsFor_.Assign(font_);
        printedFor_ = PrintedFaces();
        qfont_ = std::make_unique<QFont>(font_.ToQFont(printedFor_));
        metrics_ = std::make_unique<QFontMetrics>(*qfont_);
    }
    return *qfont_;
}

const QFontMetrics& TCanvas::Metrics() const {
    // Called for its effect on the cache: metrics_ is null before the first call and out of date
    // after a font change.
    CurrentQFont();
    return *metrics_;
}

int TCanvas::TextWidth(const AnsiString& text) const { return Metrics().horizontalAdvance(ToQString(text)); }

// The text does not matter: this is the height of one line, also for an empty text or one with
// line breaks. DrawText with DT_CALCRECT measures several lines.
int TCanvas::TextHeight(const AnsiString& text) const { return Metrics().height(); }

void TCanvas::DrawFocusRect(const TRect& r) {
    if (!painter_ || r.Width() <= 0 || r.Height() <= 0) return;
    painter_->save();
    QPen qp(Qt::white);
    qp.setStyle(Qt::DotLine);
    painter_->setPen(qp);
    painter_->setBrush(Qt::NoBrush);
    // Xor with white flips each colour bit, so drawing the same rectangle a second time brings the
    // picture back.
    painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_->drawRect(QRectF(r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1));
    painter_->restore();
}

void DrawDragOutline(TCanvas& canvas, int x1, int y1, int x2, int y2) {
    canvas.Pen().Color = clWindowFrame;
    canvas.Pen().Style = psSolid;
    canvas.Pen().Mode = pmNotXor;
    canvas.Brush().Style = bsClear;
    // Each LineTo leaves out its end, so each corner is drawn just once, by the line that starts
    // there. A corner drawn twice would cancel itself and leave a gap. The last line stops one
    // pixel short of the start, which the first has drawn. The width is the one the pen already
    // has.
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x1, y2);
    canvas.LineTo(x2, y2);
    canvas.LineTo(x2, y1);
    canvas.LineTo(x1, y1);
    canvas.Pen().Mode = pmCopy;
    canvas.Brush().Style = bsSolid;
}

int DrawText(TCanvas& canvas, const AnsiString& text, TRect& r, unsigned flags) {
    QString t = NormalisedText(text);
    const TFont& font = canvas.Font();
    QFont qf = font.ToQFont(canvas.PrintedFaces());
    QFontMetrics fm(qf);
    const bool vertical = font.Orientation() == 2700;
    int qflags = QtFlags(flags);
    // Orientation counts tenths of a degree, so 2700 is 270 degrees. A downward column is one
    // line, whatever the caller asked about wrapping.
    if (vertical) qflags = (qflags & ~Qt::TextWordWrap) | Qt::TextSingleLine;

    if (flags & DT_CALCRECT) {
        if (t.isEmpty()) {
            r.Right = r.Left;
            r.Bottom = r.Top;
            return 0;
        }
        const int big = 1 << 20;
        // Wrapped text needs a width of at least 1 to be laid out in; otherwise the width is taken
        // so large that it sets no limit.
        int width = (qflags & Qt::TextWordWrap) ? std::max(r.Width(), 1) : big;
        QRect br = fm.boundingRect(QRect(r.Left, r.Top, width, big), qflags, t);
        int w = br.width();
        if (!(qflags & Qt::TextWordWrap)) {
            // Unwrapped lines measure by their advance, as TextWidth does.
            w = 0;
            // A single line shows its breaks as spaces, so "ab LF cd" is measured as "ab cd".
            // Otherwise the width is that of the longer of "ab" and "cd".
            const QStringList lines = (qflags & Qt::TextSingleLine) ? QStringList{QString(t).replace(QLatin1Char('\n'), QLatin1Char(' '))}
                                                                     : t.split(QLatin1Char('\n'));
            for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line));
        }
        r.Right = r.Left + w;
        r.Bottom = r.Top + br.height();
        return br.height();
    }

    QPainter* p = canvas.Painter();
    if (vertical) {
        QString line = t;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (p) {
            p->save();
            p->setPen(ToQColor(font.Color()));
            if (!(flags & DT_NOCLIP)) p->setClipRect(ToQRect(r), Qt::IntersectClip);
            // AnsiString counts its characters from 1; the length is tested first because an empty
            // name has no first character.
            bool upright = font.Name().Length() > 0 && font.Name()[1] == '@';
            DrawVertical(*p, qf, line, r.Left, r.Top, upright);
            p->restore();
        }
        return fm.height();
    }
    // Without a painter the height comes from measuring alone, and r is left as it was.
    if (!p || t.isEmpty()) return fm.boundingRect(ToQRect(r), qflags, t).height();
    // The painter gives the extent of the text from the layout it draws, so a cell's text is laid out once.
    QRect br;
    p->save();
    p->setFont(qf);
    p->setPen(ToQColor(font.Color()));
    if (!(flags & DT_NOCLIP)) p->setClipRect(ToQRect(r), Qt::IntersectClip);
    p->drawText(ToQRect(r), qflags, t, &br);
    p->restore();
    return br.height();
}

void DrawEdge(TCanvas& canvas, const TRect& rect, unsigned edge, unsigned sides) {
    QPainter* p = canvas.Painter();
    if (!p) return;
    TRect r = rect;
    // Draws one ring and then moves r inwards on the sides drawn, so the next ring lies inside it.
    // Right and bottom come last and so own the corners they share with top and left.
    auto band = [&](TColor topLeft, TColor bottomRight) {
        if (sides & BF_LEFT) p->fillRect(QRect(r.Left, r.Top, 1, r.Height()), ToQColor(topLeft));
        if (sides & BF_TOP) p->fillRect(QRect(r.Left, r.Top, r.Width(), 1), ToQColor(topLeft));
        if (sides & BF_RIGHT) p->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), ToQColor(bottomRight));
        if (sides & BF_BOTTOM) p->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), ToQColor(bottomRight));
        if (sides & BF_LEFT) ++r.Left;
        if (sides & BF_TOP) ++r.Top;
        if (sides & BF_RIGHT) --r.Right;
        if (sides & BF_BOTTOM) --r.Bottom;
    };
    // The outer edges must come before the inner ones. For a rectangle 0 to 10 with both raised
    // edges, the outer ring takes pixels 0 and 9 and the inner one 1 and 8; an inner edge alone
    // lies at 0 and 9.
    if (edge & BDR_RAISEDOUTER) band(cl3DLight, cl3DDkShadow);
    if (edge & BDR_SUNKENOUTER) band(clBtnShadow, clBtnHighlight);
    if (edge & BDR_RAISEDINNER) band(clBtnHighlight, clBtnShadow);
    if (edge & BDR_SUNKENINNER) band(cl3DDkShadow, cl3DLight);
}
