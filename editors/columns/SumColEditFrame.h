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
class TPageControl;
class TPanel;
class TRadioGroup;
class TScrollBox;
class TTabSheet;
class TUpDown;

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
    void FormulaActExecute();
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

    bool Loading = false;
    bool Plural = false;
    CRuleFolder* Folder = nullptr;
    std::vector<TBandBox> Bands;
    int Selected = -1;
};
