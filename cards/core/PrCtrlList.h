// TPrCtrl and TPrCtrlList: the printable items of a summary card and their walk over the pages. A card is
// measured in printer dots from its unscrolled top-left corner; pages are bands of the printable height H
// laid one below the other. Grids are grown to their whole content first (what lies below them moves down),
// then every item that crosses a page break is cut there: a card grid splits at a row boundary, its rest
// starting the next page; any other item moves whole to the next page. What lies below a cut moves down by
// the growth, once per page.
#pragma once
#include <memory>
#include <vector>

#include "vcl/Classes.h"

class TControl;

// The rows of a card grid as the walk needs them: its line width and each row's height in screen pixels.
struct TPrGridRows {
    int LineWidth = 1;
    std::vector<int> Heights;

    // Sums the rows up once, so that the height of any run of rows costs no walk over them.
    void MakeEnds();
    // The height of count rows from first, each with its line, in screen pixels.
    long long Span(int first, int count) const;

private:
    std::vector<long long> ends_;  // ends_[k]: rows 0 .. k - 1 with their lines; empty until MakeEnds
};

// One printable item: a control, or a piece of a card grid's rows.
struct TPrCtrl {
    TControl* Control = nullptr;  // the control to draw; not owned
    TRect Rect{0, 0, 0, 0};       // printer dots at the print scale, from the card's unscrolled origin
    int FirstRow = 0;             // a grid piece's first row
    int RowCount = 0;             // a grid piece's rows; 0: all rows from FirstRow
    int Index = 0;                // the control's position among the card box's children
    std::shared_ptr<const TPrGridRows> Rows;  // set for a card grid, which splits at rows
};

using TPrCtrlList = std::vector<TPrCtrl>;

namespace PrCtrlPages {

// Sorts by top (stable: items at one height keep their order) / by child position.
void SortByTop(TPrCtrlList& list);
void SortByIndex(TPrCtrlList& list);
// Item i grows downwards by dy dots (shrinks when negative): first every later item whose top lies at or
// below its bottom moves by dy, then its bottom moves by dy.
void GrowDown(TPrCtrlList& list, size_t i, int dy);
// Cuts every item crossing a break of pages H dots high (see the header comment). yRatio: printer dots
// per screen pixel at the print scale, for the grid rows. The list stays in top order.
void BreakPages(TPrCtrlList& list, int H, double yRatio);
// The largest bottom and right edge of the items (0 for none).
int Bottom(const TPrCtrlList& list);
int Right(const TPrCtrlList& list);
// Pages of the card: the largest bottom over H, rounded up.
int PageCount(const TPrCtrlList& list, int H);
// Whether item lies inside the band [top, bottom) of a page.
inline bool InBand(const TPrCtrl& item, int top, int bottom) {
    return item.Rect.Top >= top && item.Rect.Bottom <= bottom;
}

}  // namespace PrCtrlPages
