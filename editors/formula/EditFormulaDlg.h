// TEditFormulaDlg ("式の編集"): the modal editor of one formula or script text. It copies the caller's memo
// or rich edit in, helps with the column names of the folder's tables, the folder's other formulas and
// scripts, the function picker, the condition editor, find and replace and a syntax check, and writes the
// text back on OK. Editors come from the holding factory: while one is held, further requests get a clone
// that keeps its column grid and formula list without reading the folder again.
//
// Use: New_TEditFormulaDlg(owner); set AllowCommands/AllowSumFuncs; SetModeSum (summary callers);
// SetRuleFolder; SetEditMemo; optionally DesignedPosition; ShowModal; Delete_TEditFormulaDlg.
#pragma once
#include <cstdint>
#include <vector>

#include "editors/formula/TextTarget.h"
#include "rtl/StringList.h"
#include "vcl/Form.h"

class CRuleFolder;
class TAction;
class TActionList;
class TButton;
class TCustomMemo;
class TFindDialog;
class TListBox;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TReplaceDialog;
class TRichEdit;
class TSplitter;
class TStringGrid;
class TTabSheet;
class TToolBar;

class TEditFormulaDlg : public TForm {
public:
    explicit TEditFormulaDlg(QWidget* owner = nullptr);
    ~TEditFormulaDlg() override;

    // A new editor for owner with this one's placement, summary mode, formula list and column grid.
    TEditFormulaDlg* Clone(QWidget* owner);
    // Must come before SetRuleFolder.
    void SetModeSum(bool on) { ModeSum = on; }
    bool GetModeSum() const { return ModeSum; }
    // Binds the folder and fills the column grid and formula list (unless they are filled already).
    void SetRuleFolder(CRuleFolder* folder);
    // Copies the caller's text in, caret at the start; false for a null control.
    bool SetEditMemo(TCustomMemo* memo);
    bool SetEditMemo(TRichEdit* rich);

    bool AllowCommands = false;  // the function picker lists commands; passed on to the condition editor
    bool AllowSumFuncs = false;  // the function picker lists summary functions
    // Opens 20 pixels right of and below the owner form's top-left corner instead of centred over it.
    bool DesignedPosition = false;

    TRichEdit* FormulaRich;
    TSplitter* Splitter1;
    TToolBar* ToolBar1;
    TPageControl* PageControl1;
    TTabSheet* ColSheet;
    TTabSheet* FormulaSheet;
    TStringGrid* ColStrGrid;
    TListBox* FormulaList;
    TRichEdit* FormulaRich2;
    TPanel* Panel1;
    TButton* OKBtn;
    TButton* CancelBtn;
    TPopupMenu* FormulaMenu;
    TMenuItem* EditMenu;
    TFindDialog* FindDialog1;
    TReplaceDialog* ReplaceDialog1;
    TActionList* Actions;
    TAction *ActCut, *ActCopy, *ActPaste, *ActUndo, *ActDel, *ActSelAll, *ActFunc, *ActSelFunc, *ActCol,
        *ActColStr, *ActCond, *ActFind, *ActFindNext, *ActReplace, *ActParse;

    // Inserts the selected grid cell as "table.column" (quoted: in double quotation marks).
    void InsertColumn(bool quoted);
    void ColStrGridDblClick();
    void FormulaListClick();
    // Finds the find box's text from the caret; with wrap, asks whether to go on from the start. True when
    // a match was selected.
    bool FindNext(bool wrap);
    void ReplaceOne();
    void ReplaceAll();
    // The syntax check: selects the failing token and tells the result in a box.
    void ActParseExecute();
    void OKBtnClick();
    void FormShow();
    // The text of the edited control, the other formula's text at index (empty when none).
    const TStringList& OtherFormulaTexts() const { return FormulaTexts; }

private:
    void SetAllCols();
    // The rich edit the clipboard actions work on: the preview when it has the focus.
    TRichEdit* ActiveEdit() const;
    void Build();

    uint32_t LastInsertQuoted = 0;
    TTextTarget TargetMemo;
    CRuleFolder* RuleFolder = nullptr;
    TStringList FormulaTexts;
    bool ModeSum = false;
};

// The holding factory; every editor it gives must be released through Delete_TEditFormulaDlg.
TEditFormulaDlg* New_TEditFormulaDlg(QWidget* owner);
void Delete_TEditFormulaDlg(TEditFormulaDlg* editor);
