// TSetLooksDlg: the appearance dialog "外見の設定". Four pages set the colours and fonts of the folder tree,
// the result grid (heading and two data colours, font, flat headings, tab position), the condition diagram
// and the window with its bars and panels. Every choice is applied at once; Cancel puts back what the
// dialog found when it opened. Its routines that hand colours and fonts to bars and panels and give a grid
// a font are used by every grid of the system.
#pragma once
#include <memory>

#include "rtl/Color.h"
#include "vcl/Form.h"

class TButton;
class TCheckBox;
class TColorBox;
class TColorDialog;
class TComboBox;
class TControl;
class TFont;
class TFontDialog;
class TLabel;
class TPageControl;
class TPanel;
class TRadioGroup;
class TRichEdit;
class TStringGridEx;
class TTabSheet;

class TSetLooksDlg : public TForm {
public:
    explicit TSetLooksDlg(QWidget* owner);
    ~TSetLooksDlg() override;

    TButton* OKBtn;
    TButton* CancelBtn;
    TPageControl* PageControl1;
    TTabSheet *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4;
    // Index k of the arrays is the control numbered k (index 0 unused).
    TButton* ColorBtn[7];
    TColorBox* ColorBox[7];
    TPanel* Panel[7];
    TLabel* Label[7];
    TButton* FontBtn[5];
    TComboBox* FontBox[5];
    TRichEdit* Memo[5];
    TCheckBox* FlatCheck;
    TRadioGroup* TabPosiRadios;
    std::unique_ptr<TColorDialog> ColorDialog1;
    std::unique_ptr<TFontDialog> FontDialog1;

    // Set by the caller before showing; a null target hides its page.
    TControl* FormTarget = nullptr;
    TControl* TreeTarget = nullptr;
    TStringGridEx* GridTarget = nullptr;
    TControl* FlowTarget = nullptr;
    int ModCount = 0;

    int GetModCount() const { return ModCount; }

    void FormShow();
    void FormClose(TCloseAction& Action);
    void OKBtnClick() {}
    void CancelBtnClick();
    void ColorBtnClick(int k);
    void ColorBoxChange(int k);
    void FontBtnClick(int k);
    void FontBoxChange(int k);
    void FlatCheckClick();
    void TabPosiRadiosClick();

    // The panels, tool bars, cool bars, status bars and the tab controls' contents directly inside
    // container take the colour; other controls (trees, grids) keep theirs.
    static void SetColorHir(TControl* container, TColor color);
    // The same controls take the font.
    static void SetFontHir(TControl* container, const TFont& font);
    // The grid, every column's data and fixed-cell font and the grid's canvas take the font; the default
    // row height becomes the height of "A" plus 4 (below 14 pixels) or plus 6.
    static void SetGridFont(TStringGridEx* grid, const TFont& font);

    // The grid's flat look: no 3D border and lines between the fixed cells; or the 3D look without them.
    static void SetFlat(TStringGridEx* grid, bool flat);

private:
    void ApplyColor(int k, TColor color);
    void ApplyFont(int k, const TFont& font);
    // The tab control the grid lies on, or null.
    TControl* GridTabs() const;
    // What the grid looked like when shown, besides the holders' colours and fonts.
    bool foundCtl3D_ = true;
    bool foundFixedVertLine_ = true;
    bool foundFixedHorzLine_ = true;
    bool foundTabsTop_ = false;
};
