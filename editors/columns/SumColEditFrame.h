// TSumColEditFrame: the editor of one summary column descriptor on three pages (全般, クロス・複数集計,
// 色分け): source column, heading, kind, date conversion or aggregate method, alignment, decimals, sort,
// commas, viewpoint alignment, vertical heading, the extension's formula and total row, the add-ons of
// cross and plural summaries, and the colour bands. Values go through SumColRules. Hosts call
// SetRuleFolder, set EditMode, SetItem, show, and on OK GetItem.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"
#include "vcl/Frame.h"

class CCapInfo;
class CRuleFolder;
class TButton;
class TCheckBox;
class TColorBox;
class TComboBox;
class TEdit;
class TMemo;
class TMenuItem;
class TObject;
class TPageControl;
class TPanel;
class TPopupMenu;
class TRadioGroup;
class TScrollBox;
class TTabSheet;
class TUpDown;

class QScrollArea;

class TSumColEditFrame : public TFrame {
public:
    explicit TSumColEditFrame(QWidget* parent = nullptr);
    ~TSumColEditFrame() override;

    void SetRuleFolder(CRuleFolder* folder);
    // Loads cap into the controls; null resets only the colour bands.
    void SetItem(CCapInfo* cap);
    // Writes the controls into cap (a newly chosen source column replaces it first).
    void GetItem(CCapInfo* cap);
    // The host's show: a new column's default heading, the groups' rights, the first band selected.
    void FrameShow();
    // Enables the groups the kind allows and, but for an extension, writes the default heading.
    void ChangeItem();

    // Colour bands.
    void SelectBand(int i);
    void AddActExecute();
    void DelActExecute();
    void StartEditChange();
    void BandEditChange(int i);
    void FontColorBoxChange();
    // The bands' context menu: 追加, 削除, 背景色 (the colour dialog) and 色無指定. A right click on a
    // band's panel selects that band before the menu opens.
    void ValPanelContextPopup(int i);
    void ColorActExecute();
    void NoColorActExecute();
    // The colour dialog for the text colour of the band whose value box has the focus (else the selected
    // one); no button or menu item reaches it.
    void FontColorActExecute();
    void FormulaActExecute();
    // A column dragged from a result grid (TQvDragObject over a grid holding descriptors on its heading
    // row) is accepted when its stored name is one of the source columns; the drop selects it and keeps
    // the display name.
    bool DbNameCBoxDragOver(TObject* source) const;
    void DbNameCBoxDragDrop(TObject* source);
    int BandCount() const { return static_cast<int>(Bands.size()); }
    int SelectedBand() const { return Selected; }

    bool EditMode = true;
    bool PluralMember() const { return Plural; }

    // Controls, for the hosts and the tests.
    TPageControl* PageControl1;
    TTabSheet *TabSheet1, *TabSheet3, *TabSheet2;
    TComboBox* DbNameCBox;
    TEdit* NameEdit;
    TRadioGroup *SumKindRg, *DateConvRg, *SumMethodRg, *AlignRg, *SortDirRg, *CommaRg, *AddNullRg,
        *AutoTateRg, *FreeTypeRg, *PercentRg, *RatioRg, *PlaceRg, *JudgeRg;
    TCheckBox* DecimalCheck;
    TUpDown* DecimalUpDown;
    TUpDown* SortUpDown;
    TComboBox* SortKindCombo;
    TPanel* FormulaPanel;
    TMemo* FormulaMemo;
    TButton* FormulaBtn;
    TCheckBox *DiffCheck, *RatioCheck, *UpdownCheck, *SubTotalCheck;
    TEdit *UpEdit, *DownEdit;
    TScrollBox* DivValuesSb;
    TEdit* StartEdit;
    TColorBox *BackColorBox, *FontColorBox;
    TButton *AddBtn, *DelBtn;
    TPopupMenu* PopupMenu1;
    TMenuItem *AddItem, *DelItem, *ColorItem, *NoColorItem;

    struct TBandBox {
        TPanel* Panel;
        TEdit* Edit;
        TColor BgColor, FontColor;
    };
    const TBandBox& Band(int i) const { return Bands[static_cast<size_t>(i)]; }

private:
    void ResetBands();
    TBandBox& NewBand(int at);
    void ShowBand(TBandBox& band);
    void LayoutBands();
    // The pages are never shorter than what their controls take; a frame smaller than that scrolls them.
    void FitPages();
    // The background colour of band i as if chosen in the background box.
    void SetBandBackground(int i, TColor color);
    // The source box's item a dragged grid column names; -1 none.
    int DroppedSource(TObject* source) const;

    bool Loading = false;
    bool Plural = false;
    CRuleFolder* Folder = nullptr;
    std::vector<TBandBox> Bands;
    int Selected = -1;
    QScrollArea* Scroller = nullptr;  // the frame's scrolled surface, holding the pages
    bool KeepFocus = false;  // set while a band's own value box, entered, selects its band
};
