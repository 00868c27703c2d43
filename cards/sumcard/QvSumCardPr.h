// TQvSumCardPr: the printer of summary cards and chart cards. One card per sheet place, but a card may run
// over several pages: its controls are measured in printer dots, its grids grown to their whole content
// (what lies below moves down) and split between pages at row boundaries (core/PrCtrlList). The preview
// counts the pages of every card first and refuses more than MaxSumCardPrint pages with a message and an
// empty preview. Without a summary card source it prints as TQvCardPr.
#pragma once
#include <vector>

#include "cards/QvCardPr.h"
#include "cards/core/PrCtrlList.h"

class QByteArray;
class QImage;
class TQvCardBox;
class TSumCardDlg;

// The most pages the summary-card preview counts (settings SumCard/MaxPrint; 5000 unless set).
extern int MaxSumCardPrint;

class TQvSumCardPr : public TQvCardPr {
public:
    explicit TQvSumCardPr(TPrinter* printer = nullptr) : TQvCardPr(printer) {}

    std::vector<int> PageList;    // pages of each card, in card order
    TPrCtrlList CtrlList;         // printable items of the current card
    TSumCardDlg* SumCardDlg = nullptr;  // the card source; not owned; null: card printing

    int GetPageCount() override;
    // Previewing sets repeat 1, skip 0 and split 1 x 1 (they stay so).
    void BeginPreview(TBitmap* pvBMP) override;
    bool PreviewNextPage() override;
    bool PreviewPriorPage() override;
    // Pages FromPage .. ToPage (all from FromPage when ToPage is below 1), without the page limit.
    void GoPrint() override;
    void Print() override;

    // Pages of the current card.
    int CountPrPage();
    // The printable items of the current card for the page's printable area / for area.
    void SetPrCtrlList();
    void SetPrCtrlList_b(const TRect& area);
    // One item per visible control of container's card, in child order, at the print scale.
    void SetControls(TPrCtrlList& list, TQvCardBox* container);
    // Grids grown to their whole content: down (what lies below moves) and across.
    void CheckGridHeight(TPrCtrlList& list);
    void CheckGridWidth(TPrCtrlList& list);
    // Draws an item, its place shifted by (offsetX, offsetY) printer dots.
    void PrintPrCtrl(int offsetX, int offsetY, const TPrCtrl& item);
    // The current card as a picture at screen size, as SVG and PNG, cut at 8000 pixels across and down
    // (grids grown and split as for pages of that size); sets scale 100 and the ratios to 1 (they stay).
    // False without a summary card source or with nothing on the card.
    bool MakePicture(QByteArray& svg, QImage& png);
    // Puts that picture on the clipboard (SVG and PNG).
    bool CopyToClipboard();

    static constexpr int MaxPictureSize = 8000;

private:
    // Counts every card's pages into PageList and PageCount; with limit, more than MaxSumCardPrint pages
    // show the message and leave no pages. False when there is nothing to show.
    bool CountPages(bool limit);
    // The printable height of a page in printer dots.
    int PageHeight() const;
    // Prepares the output (printing when pvBMP is null).
    void SetUp(TBitmap* pvBMP);
    void DrawPreviewPage();
};
