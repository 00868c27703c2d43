// The layout designer's painting: the grid, each item's look, the selection marks, the drag outlines, the
// text-in-a-frame and grid routines, and the picture copy as SVG and PNG; see QvDesignBox.h.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSvgGenerator>

#include "cards/FrameText.h"
#include "cards/QvBcLabel.h"
#include "cards/QvCardMemo.h"
#include "cards/QvDesignBox.h"
#include "cards/QvStrGrid.h"
#include "charts/QvChart.h"
#include "vcl/QtText.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Memo.h"

// Framed text works inward in two steps, so the line, the fill and the text do not overlap: for a
// rectangle 0,0,100,20 the frame line lies on its edge, the fill covers 1,1,99,19 and the text
// gets 2,2,98,18. Without a frame, fill and text both use the whole rectangle. The rectangle is
// taken by value, so the caller's copy is not shrunk.
void TQvDesignBox::TextFrameRect_a(TCanvas& canvas, TRect r, const AnsiString& text, const TFont& font,
                                   const TBrush& brush, TAlignment alignment, bool wordBreak, bool singleLineBottom,
                                   bool frame, bool transparent) {
    if (frame) {
        // FrameRect paints with the canvas brush, so the shadow colour has to be set first; the
        // caller's brush replaces it below, before the fill.
        canvas.Brush().Style = bsSolid;
        canvas.Brush().Color = clBtnShadow;
        canvas.FrameRect(r);
        InflateRect(r, -1, -1);
    }
    canvas.Font().Assign(font);
    canvas.Brush().Assign(brush);
    if (!transparent) canvas.FillRect(r);
    if (frame) InflateRect(r, -1, -1);
    // A figure in a frame is drawn as the card shows it: whole or as marks, never broken or cut.
    if (singleLineBottom) DrawFrameText(canvas, text, r, alignment, wordBreak, true);
    else DrawShownFrameText(canvas, text, r, alignment, wordBreak);
    // Leaves the caller's brush on the canvas, whatever the text routines did with it.
    canvas.Brush().Assign(brush);
}

void TQvDesignBox::TextFrameRect(const TRect& r, const AnsiString& text, const TFont& font, const TBrush& brush,
                                 TAlignment alignment, bool wordBreak, bool singleLineBottom, bool frame) {
    TextFrameRect_a(Canvas(), r, text, font, brush, alignment, wordBreak, singleLineBottom, frame, false);
}

// Only row 0 is drawn: the rest of the rectangle keeps the grid's colour, and a grid without rows
// is just that colour. Each cell is drawn by TextFrameRect_a with centred text in the grid's own
// font.
void TQvDesignBox::PaintGrid(TCanvas& canvas, const TRect& r, TStringGrid* grid) {
    TBrush brush;
    brush.Color = grid->Color();
    canvas.Brush().Assign(brush);
    canvas.Font().Assign(grid->Font());
    canvas.FillRect(r);
    if (grid->RowCount() <= 0) return;
    int x = r.Left;
    const int lw = grid->GridLineWidth();
    for (int c = 0; c < grid->ColCount(); ++c) {
        // A cell is its column width plus one grid line wide, and a default row plus two lines
        // high. With columns of 50 and 30 and a line of 1, starting at 0, the cells run 0 to 51
        // and 51 to 82.
        const TRect cell{x, r.Top, x + grid->ColWidths(c) + lw, r.Top + grid->DefaultRowHeight() + 2 * lw};
        TextFrameRect_a(canvas, cell, grid->Cells(c, 0), grid->Font(), brush, taCenter, false, false, true, false);
        x = cell.Right;
        // The cell that crosses the right edge is still drawn whole; cutting it is left to the
        // clip the caller has set.
        if (x >= r.Right) break;
    }
}

void TQvDesignBox::PaintQvStrGrid(TCanvas& canvas, const TRect& r, TQvStrGrid* grid) {
    if (!grid || grid->RowCount() <= 0) return;
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = grid->Color();
    canvas.FillRect(r);
    // Prints the rows from 0 to the row count, both scales at 1.
    grid->Print(canvas, r, 1.0, 1.0, 0, grid->RowCount());
}

void TQvDesignBox::DrawDragRect(TCanvas& canvas, int x1, int y1, int x2, int y2) {
    DrawDragOutline(canvas, x1, y1, x2, y2);
}

void TQvDesignBox::DrawDragRect(int x1, int y1, int x2, int y2) { DrawDragRect(Canvas(), x1, y1, x2, y2); }

// Picks the look by the control's run-time type and reads text, font and colour from the hidden
// control at each call, so a changed control shows at the next paint. Image and clip need a
// painter; the other looks are drawn through the canvas.
void TQvDesignBox::PaintControl(TCanvas& canvas, TQvDesignItem* item) {
    if (!item->Visible) return;
    QPainter* painter = canvas.Painter();
    if (painter) {
        painter->save();
        // Cuts only at the item's right and bottom edges, as the clip starts at the origin: an
        // item at 40,30,140,80 may paint in 0 to 140 by 0 to 80. Save and restore keep this clip
        // from narrowing the items painted after it.
        painter->setClipRect(QRect(0, 0, item->Rect.Right, item->Rect.Bottom), Qt::IntersectClip);
    }
    TControl* c = item->Control;
    const TRect& r = item->Rect;
    TBrush brush;
    brush.Color = c->Color();
    // The first matching cast paints the item. A control type derived from another one tested here
    // must therefore be tested before it, or it would get the look of its base.
    if (auto* frame = dynamic_cast<TQvCardMemo*>(c)) {
        frame->Draw(canvas, r);
    } else if (auto* memo = dynamic_cast<TCustomMemo*>(c)) {
        TextFrameRect_a(canvas, r, memo->Text(), memo->Font(), brush, taLeftJustify,
                        memo->lineWrapMode() != QPlainTextEdit::NoWrap, false, true, false);
    } else if (auto* bc = dynamic_cast<TQvBcLabel*>(c)) {
        bc->Draw(canvas, r);
    } else if (auto* label = dynamic_cast<TLabel*>(c)) {
        TextFrameRect_a(canvas, r, label->Caption(), label->Font(), brush, label->Alignment(), label->wordWrap(), true,
                        false, false);
    } else if (auto* qgrid = dynamic_cast<TQvStrGrid*>(c)) {
        PaintQvStrGrid(canvas, r, qgrid);
    } else if (auto* grid = dynamic_cast<TStringGrid*>(c)) {
        PaintGrid(canvas, r, grid);
    } else if (auto* image = dynamic_cast<TImage*>(c)) {
        const QPixmap pixmap = image->pixmap();
        if (painter && !pixmap.isNull()) painter->drawPixmap(QRect(r.Left, r.Top, r.Width(), r.Height()), pixmap);
    } else if (auto* chart = dynamic_cast<TQvChart*>(c)) {
        chart->Draw(canvas, r);
    } else if (auto* edit = dynamic_cast<TEdit*>(c)) {
        TextFrameRect_a(canvas, r, edit->Text(), edit->Font(), brush, taLeftJustify, false, false, true, false);
    }
    if (painter) painter->restore();
}

// Works out the outlines afresh from the distance between the press and the current point. The
// items' rectangles are only read, so a drag in progress leaves no trace in them.
void TQvDesignBox::PaintDragFeedback(TCanvas& canvas) {
    const int dx = CurPoint.X - StartPoint.X, dy = CurPoint.Y - StartPoint.Y;
    // The rubber band belongs to no item, so it is drawn once and the selection is not looked at.
    if (MouseMode == mmArea) {
        DrawDragRect(canvas, StartPoint.X, StartPoint.Y, CurPoint.X, CurPoint.Y);
        return;
    }
    for (int i = 0; i < Items.Count(); ++i) {
        TQvDesignItem* item = Items.Items(i);
        if (!item->Selected) continue;
        if (MouseMode == mmModify) {
            // Only a text frame has something to modify; other selected items show no outline in
            // this mode.
            if (auto* frame = dynamic_cast<TQvCardMemo*>(item->Control)) frame->DrawDragModify(canvas, item->Rect, dx, dy, SizingHandle);
            continue;
        }
        // Each selected item is snapped from its own rectangle, and grid size 0 stands for a grid
        // that is switched off. For a drag, whatever is neither area, modify nor move is taken as
        // a resize.
        const TRect r = MouseMode == mmMove ? SnapMoveRect(item->Rect, dx, dy, GridOn ? GridSize : 0)
                                            : GetResizeRect(item, dx, dy, SizingHandle);
        DrawDragRect(canvas, r.Left, r.Top, r.Right, r.Bottom);
    }
}

// A null container also works: the cast then gives null and the ground falls back to the button
// face.
void PaintDesignBackground(TCanvas& canvas, QWidget* container, int width, int height, int gridSize) {
    canvas.Brush().Style = bsSolid;
    auto* control = dynamic_cast<TControl*>(container);
    const TColor ground = control ? control->Color() : clBtnFace;
    canvas.Brush().Color = ground;
    canvas.FillRect(TRect{0, 0, width, height});
    if (gridSize > 0 && canvas.Painter()) {
        // The dots stand out from the ground: black on a light one, white on a dark one (black dots on a
        // dark card colour cannot be seen).
        canvas.Painter()->setPen(QColor(ToQColor(ground).lightness() < 128 ? Qt::white : Qt::black));
        // The dots start one step in, not on the edge: with a grid of 8 and a width of 33 they
        // stand at 8, 16, 24 and 32.
        for (int x = gridSize; x < width; x += gridSize)
            for (int y = gridSize; y < height; y += gridSize) canvas.Painter()->drawPoint(x, y);
    }
}

// The order of the passes sets what lies on top: ground, items in list order, selection marks,
// drag outline. Marks have a loop of their own so that an item higher in the order cannot cover
// the marks of a selected one below it.
void TQvDesignBox::Paint() {
    TCanvas& canvas = Canvas();
    PaintDesignBackground(canvas, ParentControl, width(), height(), GridOn ? GridSize : 0);
    for (int i = 0; i < Items.Count(); ++i) PaintControl(canvas, Items.Items(i));
    for (int i = 0; i < Items.Count(); ++i) {
        TQvDesignItem* item = Items.Items(i);
        if (!item->Visible || !item->Selected) continue;
        if (auto* frame = dynamic_cast<TQvCardMemo*>(item->Control)) frame->DrawSelectedRect(canvas, item->Rect);
        else PaintRect(canvas, item->Rect, true);
    }
    if (Dragging) PaintDragFeedback(canvas);
}

// ---- The picture copy.

bool TQvDesignBox::MakePicture(bool selectedOnly, QByteArray& svg, QImage& png) {
    // The items and their rectangles are gathered side by side: the rectangles give the bounding
    // box, the items are drawn later. A false return comes before anything is written to svg or
    // png.
    std::vector<TQvDesignItem*> taken;
    std::vector<TRect> rects;
    for (int i = 0; i < Items.Count(); ++i) {
        TQvDesignItem* item = Items.Items(i);
        if (selectedOnly && !item->Selected) continue;
        taken.push_back(item);
        rects.push_back(item->Rect);
    }
    TRect box;
    if (!BoundingRect(rects, box) || box.Width() <= 0 || box.Height() <= 0) return false;
    // Run twice, once for each output, so that both show the same picture. Each item is shifted by
    // the box's corner: with the box at 40,16, an item at 60,16 is drawn at 20,0.
    auto draw = [&](QPainter& painter) {
        TCanvas canvas;
        canvas.SetPainter(&painter);
        for (TQvDesignItem* item : taken) {
            const TRect r = RectAddOffset(item->Rect, -box.Left, -box.Top);
            TControl* c = item->Control;
            if (auto* frame = dynamic_cast<TQvCardMemo*>(c)) {
                frame->Draw(canvas, r);
            } else if (auto* grid = dynamic_cast<TQvStrGrid*>(c)) {
                PaintQvStrGrid(canvas, r, grid);
            } else if (auto* image = dynamic_cast<TImage*>(c)) {
                const QPixmap pixmap = image->pixmap();
                if (!pixmap.isNull()) painter.drawPixmap(QRect(r.Left, r.Top, r.Width(), r.Height()), pixmap);
            } else if (auto* chart = dynamic_cast<TQvChart*>(c)) {
                chart->Draw(canvas, r);
            }
        }
        canvas.SetPainter(nullptr);
    };
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(box.Width(), box.Height()));
    generator.setViewBox(QRect(0, 0, box.Width(), box.Height()));
    {
        // The block ends the painter before the buffer is closed, because the generator writes its
        // document to the device when painting ends.
        QPainter painter(&generator);
        draw(painter);
    }
    buffer.close();
    // The generator gives the size in millimetres, which readers turn back into pixels with rounding losses:
    // the picture states its size in pixels instead.
    static const QRegularExpression size(R"(<svg width="[^"]*" height="[^"]*")");
    // The size stands in the opening tag, so the start of the data is enough to search. The match
    // positions count characters but are used as byte offsets in svg, which agree as long as the
    // text before the match is plain ASCII.
    const QString head = QString::fromUtf8(svg.left(200));
    const QRegularExpressionMatch m = size.match(head);
    // Without a match the picture keeps the generator's own size.
    if (m.hasMatch())
        svg.replace(m.capturedStart(), m.capturedLength(),
                    QString("<svg width=\"%1\" height=\"%2\"").arg(box.Width()).arg(box.Height()).toUtf8());
    png = QImage(box.Width(), box.Height(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the ground must be filled before drawing.
    png.fill(Qt::white);
    {
        QPainter painter(&png);
        draw(painter);
    }
    return true;
}

void TQvDesignBox::CopyToClipboard(bool selectedOnly) {
    QByteArray svg;
    QImage png;
    if (!MakePicture(selectedOnly, svg, png)) return;
    auto* data = new QMimeData;
    data->setData("image/svg+xml", svg);
    data->setImageData(png);
    // The clipboard takes ownership of the data object. Both forms go in together, and the program
    // that pastes picks the one it can read.
    QGuiApplication::clipboard()->setMimeData(data);
}
