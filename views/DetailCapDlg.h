// TDetailCapDlg: "明細表示設定", the settings of a card's detail table. The column list with check marks is
// written into the descriptors only by GetCapInfoList after OK; every other change (heading, data and
// stripe colours, font, heading row, place and size) goes to the table at once and is undone on Cancel.
// The HTML table settings dialog derives from it. The detail table is an extended grid; the switch of its
// heading row is reached through HeadingRow until the grid has one of its own.
#pragma once
#include <functional>

#include "vcl/Dialogs.h"
#include "vcl/Form.h"

class CCapInfoList;
class CRuleFolder;
class TButton;
class TCheckBox;
class TCheckListBox;
class TColorBox;
class TComboBox;
class TLabel;
class TPanel;
class TStringGridEx;
class TUpDown;

class TDetailCapDlg : public TForm {
public:
    // The heading-row switch of the bound table: whether the row is hidden, and hiding or showing it.
    struct HeadingRowSwitch {
        std::function<bool()> Hidden;
        std::function<void(bool hide)> SetHidden;
    };

    explicit TDetailCapDlg(QWidget* owner = nullptr);

    // The folder whose table shortens the column names; call before SetCapInfoList.
    void SetRuleFolder(CRuleFolder* folder) { RuleFolder = folder; }
    void SetCapInfoList(CCapInfoList* list) { SetCapInfoList_a(list, false); }
    // Fills the column list: display names with byName, else stored names shortened for the folder's table.
    void SetCapInfoList_a(CCapInfoList* list, bool byName);
    // Binds the table (null unbinds) and keeps its looks and place for Cancel.
    void SetQvStrGrid(TStringGridEx* grid, HeadingRowSwitch headingRow = {});
    // Writes the check marks into the descriptors given to SetCapInfoList (the argument is not consulted).
    void GetCapInfoList(CCapInfoList* list);
    void ShowPosSiz();

    void FormShow();
    void FormClose();
    void ColorPanel1Click(int which);
    void ColorBox1Change(int which);
    void FontBtnClick();
    void FontBox1Change();
    void CapRowCBClick();
    void UpDown1Click(TUpDown* upDown);
    void UpDown3Click(TUpDown* upDown);
    void PosiLabelMouseDown(TMouseButton Button);
    void PosiLabelMouseMove();
    void PosiLabelMouseUp();
    void SizeLabelMouseDown(TMouseButton Button);
    void SizeLabelMouseMove();
    void SizeLabelMouseUp();

    TLabel* Label1;
    TCheckListBox* CheckListBox1;
    TPanel* ColorPanel[3];  // heading, data 1, data 2
    TColorBox* ColorBox[3];
    TButton* FontBtn;
    TComboBox* FontBox1;
    TCheckBox* CapRowCB;
    TLabel* PosiLabel;
    TLabel* SizeLabel;
    TUpDown* UpDown1;
    TUpDown* UpDown2;
    TUpDown* UpDown3;
    TUpDown* UpDown4;
    TLabel* Label4;
    TLabel* SaveLb;
    TButton* OKBtn;
    TButton* CancelBtn;
    TColorDialog ColorDialog1;
    TFontDialog FontDialog1;

protected:
    void showEvent(QShowEvent* event) override;
    // The folder, list and table in use (the HTML dialog reads them).
    CRuleFolder* RuleFolder = nullptr;
    CCapInfoList* CapInfoList = nullptr;
    TStringGridEx* StrGrid = nullptr;

private:
    TColor GridColor(int which) const;
    void SetGridColor(int which, TColor c);
    // One step of a handle drag: moves the dialog with the pointer; the table moves (or, with size,
    // grows) by the same distance.
    void DragStep(bool size);
    // Applies FontDialog1's font with character set 0 turned into 1.
    void ApplyDialogFont();

    HeadingRowSwitch headingRow_;
    TColor SaveStripeColor = clNone;
    TColor SaveFixedColor = clNone;
    bool SaveHideCapRow = false;
    int SaveRowHeight = 0;  // the font sets the row height; Cancel puts back the one the table had
    TPoint DragPoint{0, 0};
};
