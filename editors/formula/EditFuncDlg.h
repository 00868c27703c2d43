// TEditFuncDlg ("関数"): the built-in function picker. It lists the function catalogue (with the commands
// and summary functions when the caller allows them), describes and searches it, and writes a call: bound
// to the caller's memo or rich edit, it finds the call whose name holds the caret, selects it, fills a box
// per parameter with its arguments and on OK replaces it with the call rebuilt from the boxes, keeping the
// call's own separators and closing text.
//
// Use: New_TEditFuncDlg(owner) (or direct construction for one use); set ShowCommands/ShowSumFuncs;
// SetRuleFolder; SetEditMemo; ShowModal; Delete_TEditFuncDlg.
#pragma once
#include <vector>

#include "editors/formula/QvStrMacro_c.h"
#include "editors/formula/TextTarget.h"
#include "rtl/StringList.h"
#include "vcl/Form.h"

struct func_tab_st;
class CRuleFolder;
class TAction;
class TActionList;
class TButton;
class TComboBox;
class TCustomMemo;
class TEdit;
class TLabel;
class TMemo;
class TPanel;
class TPopupMenu;
class TRichEdit;
class TScrollBox;
class TSplitter;
class TStringGrid;

class TEditFuncDlg : public TForm {
public:
    explicit TEditFuncDlg(QWidget* owner = nullptr);
    ~TEditFuncDlg() override;

    // A new picker for owner with this one's placement only.
    TEditFuncDlg* Clone(QWidget* owner);
    void SetRuleFolder(CRuleFolder* folder) { RuleFolder = folder; }
    // Binds the target and scans for the call under its caret; true when one was found.
    bool SetEditMemo(TCustomMemo* memo);
    bool SetEditMemo(TRichEdit* rich);
    // Shows one catalogue record (null: none): its names and a box per parameter label (eight at most).
    void SetFuncItems(const func_tab_st* record);
    // The call built from the name box and the parameter boxes.
    AnsiString GetFuncText() const;

    bool ShowCommands = false;
    bool ShowSumFuncs = false;
    bool DesignedPosition = false;

    TPanel* Panel1;
    TLabel* FuncLabel;
    TComboBox* FuncCombo;
    TSplitter* Splitter2;
    TPanel* Panel2;
    TScrollBox* ScrollBox1;
    TMemo* ParamMemo;
    TLabel* ParamLabel;
    TPanel* Panel3;
    TPanel* Panel5;
    TEdit* FindEdit;
    TButton* FindBtn;
    TStringGrid* FuncStrGrid;
    TSplitter* Splitter1;
    TRichEdit* DescripRich;
    TPanel* Panel4;
    TButton* OKBtn;
    TButton* CancelBtn;
    TPopupMenu* FormulaMenu;
    TActionList* Actions;
    TAction *ActCut, *ActCopy, *ActPaste, *ActUndo, *ActDel, *ActSelAll, *ActFunc, *ActFormula, *ActCond,
        *ActSelFunc;

    int ParamCount() const { return static_cast<int>(ParamBoxes.size()); }
    TMemo* ParamBox(int i) const { return ParamBoxes[static_cast<size_t>(i)]; }
    TLabel* ParamBoxLabel(int i) const;
    const TStringList& FoundArgs() const { return CallArgs; }
    int Found() const { return FoundCount; }

    void FormShow();
    void OKBtnClick();
    // Shows the description of the grid cell (col, row).
    void ShowDescription(int col, int row);
    void FuncStrGridDblClick(int col, int row);
    // Searches the grid from the selected row (fromNext: the row after it), wrapping once around.
    void FindFunc(bool fromNext);
    // The grid's record at a row (null for none).
    const func_tab_st* RecordAt(int row) const;
    // The parameter box the clipboard actions and nested editors work on.
    TMemo* CurrentParamEdit = nullptr;

private:
    void Build();
    bool Bind(const TTextTarget& target);
    void FuncNotify_c(const TFuncCallFound& call);
    void ClearParamBoxes();
    void AddParamBox(int index, const char* label);
    void FillGrid();
    void SelectGridCell(int col, int row);
    void WireParamBox(TMemo* box);

    CRuleFolder* RuleFolder = nullptr;
    std::vector<TMemo*> ParamBoxes;  // box 0 is ParamMemo
    std::vector<TLabel*> ParamLabels;
    TStringList CallArgs;
    std::vector<int> CallPositions;
    TTextTarget TargetEdit;
    AnsiString SourceText;
    int FoundCount = 0;
    std::vector<const func_tab_st*> GridRecords;  // per grid row
};

// The picker's holding factory, as the formula editor's.
TEditFuncDlg* New_TEditFuncDlg(QWidget* owner);
void Delete_TEditFuncDlg(TEditFuncDlg* picker);
