// TEditAllExprDlg ("式まとめて編集 - " and the table folder's name): every formula and script of a table
// folder's subtree in one list (CListInfo entries), the selected one's text in a rich edit, with update,
// update all, discard, find and replace across the entries and the formula editors on the shown text.
// Changes stay in the entries until updated; updating writes into the in-memory definitions only and needs
// the right to change the folder. Closing with changes not updated asks first.
//
// Use: construct; SetItems(folder); ShowModal when it answered true.
#pragma once
#include <memory>
#include <vector>

#include "editors/formula/ListInfo.h"
#include "vcl/Form.h"

class CDbFolder;
class CRuleFolder;
class QListWidget;
class TAction;
class TActionList;
class TFindDialog;
class TReplaceDialog;
class TRichEdit;
class TStatusBar;
class TToolBar;

class TEditAllExprDlg : public TForm {
public:
    explicit TEditAllExprDlg(QWidget* owner = nullptr);
    ~TEditAllExprDlg() override;

    // Binds the nearest table folder at or above the node's (or the given) definition; false without one.
    bool SetItems(CDbFolder* node);
    bool SetItems(CRuleFolder* folder);

    // Fills the list afresh from the bound table folder (run when the window is shown).
    void FormShow();
    // Shows the list's selected entry, after taking the change of the one shown (a click on the list).
    void FormulaListClick();
    // The actions' work, also run by their buttons and keys.
    void ActUpdateExecute();
    void ActAllUpdateExecute();
    void ActDiscardExecute();
    // Finds the next match of the find text from the caret on, moving on through the entries; wrap asks
    // at the end whether to go on from the first. True when a match is selected.
    bool FindNext(bool wrap);
    void Replace();
    void ReplaceAll();
    // Whether the window may close now (asks when an entry is changed).
    bool CanClose();

    int EntryCount() const { return static_cast<int>(Entries.size()); }
    CListInfo* Entry(int i) const { return Entries[static_cast<size_t>(i)].get(); }

    QListWidget* FormulaList;
    TRichEdit* FormulaRich;
    TToolBar* ToolBar1;
    TStatusBar* StatusBar1;
    TFindDialog* FindDialog1;
    TReplaceDialog* ReplaceDialog1;
    TActionList* Actions;
    TAction *ActCut, *ActCopy, *ActPaste, *ActUndo, *ActDel, *ActSelAll, *ActFunc, *ActCond, *ActFind,
        *ActFindNext, *ActReplace, *ActUpdate, *ActAllUpdate, *ActDiscard, *ActFormula, *ActClose, *ActSelFunc;

    CRuleFolder* TableFolder = nullptr;  // not owned
    bool AllowCommands = true;
    bool AllowSumFuncs = true;
    int CurrentIndex = -1;

private:
    void Build();
    // Takes the rich edit's text into the entry shown.
    void TakeChange();
    // Selects list item i and shows it.
    void SelectItem(int i);
    void ShowEntryText(CListInfo* entry);
    void UpdateActions();

    std::vector<std::unique_ptr<CListInfo>> Entries;
};
