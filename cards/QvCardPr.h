// TQvCardPr: the card printer. It prints the cards a card window offers (TPrCardSource): every visible
// control of the card box is drawn on paper at its place on the card, scaled by the print scale. A sheet
// holds SplitX x SplitY places, filled row by row; the first SkipNum places stay empty and each card fills
// RepeatNum places. Without a card source it prints as TQvGraphPr (a chart, else the grid).
//
// Use: set CardDlg (and AllCards), the margins, scale and sheet layout; hand it to the preview, or print
// with BeginDoc, GoPrint, EndDoc on the printer. The source is moved while pages are drawn.
#pragma once
#include "cards/QvGraphPr.h"
#include "cards/core/CardPrPlan.h"
#include "vcl/Canvas.h"

class QWidget;
class TLabel;
class TMemo;
class TImage;
class TPaintBox;
class TPrCardSource;
class TQvBcLabel;
class TQvCardBox;
class TQvCardMemo;
class TQvChart;
class TQvShape;
class TQvStrGrid;

class TQvCardPr : public TQvGraphPr {
public:
    explicit TQvCardPr(TPrinter* printer = nullptr) : TQvGraphPr(printer) {}

    int CurCard = 0;        // the card (from 1) the source shows
    int CurPage = 0;        // the page drawn (from 1)
    int PageCount = 0;      // pages of the whole print
    int PlaceCount = 0;     // places to fill: skipped ones and every card's copies
    int PlacesPerPage = 1;  // SplitX x SplitY
    TPrCardSource* CardDlg = nullptr;  // the card source; not owned; null: chart or grid printing
    bool AllCards = true;   // every card the source offers; false: the current card only

    int GetPageCount() override;
    // Pages FromPage .. ToPage (to the last beyond it) with a new page between them; the caller opens
    // and closes the document. An error ends it (PrintFailed).
    void GoPrint() override;
    void BeginPreview(TBitmap* pvBMP) override;
    bool PreviewNextPage() override;
    bool PreviewPriorPage() override;

    // Draws page CurPage on Canvas.
    virtual void Print();

    // ---- Drawing one control into its rectangle on the output canvas.
    void PrintMemo(const TRect& rect, TMemo* memo);
    void PrintQvBcLabel(const TRect& rect, TQvBcLabel* label);
    void PrintLabel(const TRect& rect, TLabel* label);
    void PrintImage(const TRect& rect, TImage* image);
    void PrintChart(const TRect& rect, TQvChart* chart);
    // All rows of the grid (or rows firstRow .. firstRow + rowCount - 1 when rowCount is above 0).
    void PrintStrGrid(const TRect& rect, TQvStrGrid* grid, int firstRow = 0, int rowCount = 0);
    // The show surface of text frame frame (its chart in chart mode, else its text).
    void PrintPaintBox(const TRect& rect, TPaintBox* box, TQvCardMemo* frame);
    void PrintQvShape(const TRect& rect, TQvShape* shape);
    // Text in a rectangle: a black frame frameWidth wide inside it (none for 0), the brush's fill unless
    // transparent, the text aligned, word-broken or on one line at the bottom as asked. A figure is printed
    // as the card shows it: whole on one line, or as "#" marks when it does not fit; never cut or broken.
    static void PrintTextFrameRect(TCanvas& canvas, TRect rect, const AnsiString& text, const TFont& font,
                                   const TBrush& brush, TAlignment alignment, bool wordBreak, bool singleLineBottom,
                                   int frameWidth, bool transparent);

    // Where a control of the card box lands on the output, for a place whose top-left corner is origin:
    // its place on the card scaled by the output pixels per screen pixel.
    TRect ControlRect(const TPoint& origin, const TRect& onCard) const;
    // The place rectangles of a page within the printable area, row by row, left to right.
    TRect PlaceRect(int row, int col) const;
    // The text frame whose show surface a paint box is; null for any other paint box.
    static TQvCardMemo* FrameOfPaintBox(TQvCardBox* box, QWidget* paintBox);
    // Whether a frame's show surface stays off paper because a companion that prints itself (its grid, bar
    // code, picture or balloon) shows the frame.
    static bool ShownByCompanion(TQvCardMemo* frame);

protected:
    // Draws the card box's controls into a place of the page.
    virtual void PrintCardAt(const TRect& place);
    // Draws one control of the card box by its kind; false for a kind not printed.
    bool PrintControl(QWidget* control, const TRect& rect, TQvCardBox* box);
    // The control's place on the card in screen pixels (its place in the unscrolled content).
    static TRect OnCard(QWidget* control, TQvCardBox* box);
    // The plan of the print from the present settings and the source's card count; rewinds the source.
    void PlanCards();
    TCardPrPlan Plan;

private:
    // Erases the preview picture and draws the current page on it.
    void RedrawPreviewPage();
    void SetUpPreview(TBitmap* pvBMP);
};
