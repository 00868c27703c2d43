// TPreviewForm: "印刷プレビュー", the print preview that every printing command shares. It is bound to one
// grid printer (the list printer or a card printer built on it), shows one page of it with the four
// margins as dotted lines the user drags, and changes orientation, scale and page; for card printing the
// split, skip and repeat counts too. Its print button asks the pages and the PDF file and prints through
// the same printer, under the external-output right. GetPrInfo and SetPrInfo read and apply the print
// settings text (TPrInfo). The window's place and size are kept for the rest of the run.
//
// Use: set GridPr (not owned), optionally SetPrInfo, SetSplitVisible, SetOutAccess and SetOnPrint, then
// ShowModal; or, to print without a preview, FormShow and PrintBtnClick.
#pragma once
#include <functional>
#include <memory>

#include "rtl/AnsiString.h"
#include "vcl/Form.h"

class TBitmap;
class TButton;
class TComboBox;
class TMavoGridPr;
class TPaintBox;
class TPanel;
class TPrintDialog;
class TPrinterSetupDialog;
class TScrollBox;
class TSpeedButton;
class TUpDown;

class TPreviewForm : public TForm {
public:
    explicit TPreviewForm(QWidget* owner = nullptr);
    ~TPreviewForm() override;

    TMavoGridPr* GridPr = nullptr;  // the printer shown; not owned

    // Shows the split, skip and repeat panel (card printing).
    void SetSplitVisible(bool v);
    // Whether the user may print (the external-output right); the preview works either way.
    void SetOutAccess(bool v) { OutAccess = v; }
    // Called with the window after each print that reached its file.
    void SetOnPrint(TNotifyEvent e) { OnPrint = std::move(e); }
    // The print settings text of the printer; empty without a printer.
    AnsiString GetPrInfo() const;
    // Applies the items a settings text holds; nothing for an empty text or without a printer. Throws
    // EConvertError (nothing applied) for a margin that is no number.
    void SetPrInfo(const AnsiString& text);

    // Draws page 1 again and sets the page box to 1 of the page count.
    void BeginPreview();
    // Repaints the page image and the margin lines.
    void Refresh();
    // The page box's text: the page shown, a slash and the page count ("3/12").
    AnsiString PageText() const;
    // The margin line (0 left, 1 right, 2 top, 3 bottom) within 2 pixels of a paint-box point; 4 when none.
    int HitMargin(int X, int Y) const;

    // ---- Handlers
    void FormShow();
    void FormDestroy();
    void PaintBox1Paint();
    void PaintBox1MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void PaintBox1MouseMove(TShiftState Shift, int X, int Y);
    void PaintBox1MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void PrintBtnClick();
    // The printer and page set-up: printer, paper, orientation and margins go to the printer object.
    void PrintSetupBtnClick();
    void CloseBtnClick();
    void PortraitBtnClick();
    void ScaleBoxChange();
    // Page, split, skip and repeat steps: true when the new value is taken (a refused one leaves the box
    // where it was).
    bool PagenumUDChangingEx(int NewValue);
    bool SplitXUDChangingEx(TUpDown* Sender, int NewValue);
    bool SkipUDChangingEx(int NewValue);
    bool RepeatUDChangingEx(int NewValue);
    void FormMouseWheelDown(bool& Handled);
    void FormMouseWheelUp(bool& Handled);

    // ---- Controls
    TScrollBox* ScrollBox1;
    TPaintBox* PaintBox1;
    TPanel* Panel1;
    TButton* PrintBtn;
    TButton* PrintSetup;
    TButton* CloseBtn;
    TPanel* Panel2;
    TSpeedButton* PortraitBtn;
    TSpeedButton* LandscapeBtn;
    TPanel* Panel3;
    TUpDown* PagenumUD;  // shows "n/N"
    TPanel* Panel4;
    TComboBox* ScaleBox;
    TPanel* Panel1B;
    TPanel* SplitXPanel;
    TPanel* SplitYPanel;
    TPanel* SkipPanel;
    TPanel* RepeatPanel;
    TUpDown* SplitXUD;
    TUpDown* SplitYUD;
    TUpDown* SkipUD;
    TUpDown* RepeatUD;
    std::unique_ptr<TPrintDialog> PrintDialog;
    std::unique_ptr<TPrinterSetupDialog> PrinterSetupDialog;

    // ---- State
    struct TLine {
        int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    };
    std::unique_ptr<TBitmap> PreviewBitmap;
    int PageOffset = 8;
    TLine MarginLines[4];
    int HoverMargin = 4;
    int DragMargin = -1;
    TPoint DragStart{0, 0};
    TPoint DragPoint{0, 0};
    bool Updating = false;
    bool OutAccess = true;
    TNotifyEvent OnPrint;

    // The scale table: 12 percentages, "30%" to "200%".
    static const int ScaleTable[12];

private:
    // The margin lines from the printer's margins (a line off the page puts its margin back to 10 mm).
    void UpdateMarginLines();
    // The dragged line at the present drag point, kept inside the page and clear of its opposite line.
    TLine MovedLine() const;
    void EndDrag();
    // Runs a change of an up-down through its check; a refused value puts the box back.
    void WireUpDown(TUpDown* box, int& last, std::function<bool(int)> check);
    void SetBox(TUpDown* box, int& last, int value);
    int lastPage_ = 1, lastSplitX_ = 1, lastSplitY_ = 1, lastSkip_ = 0, lastRepeat_ = 1;
    int pageCount_ = 0;
};
