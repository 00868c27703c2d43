// TEditAllFolDlg "フォルダ編集": the modal window in which the user edits the folder tree and its folders'
// settings: the definition tree frame on the left, the folder edit frame (edit mode) on the right behind a
// splitter, and a tool bar over both. Unsaved settings are guarded when another folder is selected and when
// the window closes (a question that can be switched off until the window closes). The window reports the
// deepest folder containing every change, so that the caller refreshes one subtree. Geometry, tree width
// and tab are kept for the next window of the process.
//
// Calling order: construct, SetTreeView with the main folder tree, SetRuleFolder, ShowModal,
// GetUpdatedRule, release.
#pragma once
#include "editors/folders/UpdatedFolder.h"
#include "rtl/AnsiString.h"
#include "vcl/Form.h"
#include "vcl/PopupParent.h"

class CRuleFolder;
class QToolButton;
class TAction;
class TActionList;
class TCheckBox;
class TFolEditFrame;
class TRuleTreeFrame;
class TSplitter;
class TToolBar;
class TTreeNode;
class TTreeView;

class TEditAllFolDlg : public TForm {
public:
    explicit TEditAllFolDlg(QWidget* owner = nullptr);
    ~TEditAllFolDlg() override;

    // The tree frame takes over view's font, colours, images and expanded state; the edit frame its icons.
    void SetTreeView(TTreeView* view);
    // Selects folder's node and shows the folder in the edit frame, without the switch question.
    void SetRuleFolder(CRuleFolder* folder);
    // The deepest folder that contains every folder changed while the window was open, or null.
    CRuleFolder* GetUpdatedRule() const { return Updated.Get(); }
    // Records a changed folder (the tree frame's and the edit frame's changes come here).
    void RecordUpdated(CRuleFolder* folder) { Updated.Record(folder); }
    // Whether the switch and close questions are asked (off after Yes with the box ticked).
    bool AskFlag() const { return Ask; }

    // A window kept above this one while it is shown (the reference grid window); null: none.
    QWidget* KeepAbove = nullptr;

    TToolBar* ToolBar1;
    TAction* ActClose;        // 閉じる
    QToolButton* CreateButton;  // 作成: the tree frame's seven creation actions
    TCheckBox* NoSearchBox;   // 検索しないで更新
    TRuleTreeFrame* TreeFrame;
    TSplitter* Splitter1;
    TFolEditFrame* EditFrame;

private:
    enum TAskAnswer { AskSave, AskSkip, AskStay };
    // The question before saving, while the ask flag is on (else AskSave): Yes saves (a ticked box turns
    // the flag off), No goes on without saving, Cancel stays.
    TAskAnswer AskBeforeSave(const char* question);
    void AttachTreeCallbacks(bool on);
    void TreeChanging(TTreeNode* node, bool& allow);
    // Selects the shown folder's node again after a refused switch.
    void KeepShownSelected();
    void TreeChange(TTreeNode* node);
    void TreeDeletion(TTreeNode* node);
    void ShowFolder(CRuleFolder* folder);
    // The caption: フォルダ編集 - and the path of the folder the edit frame shows.
    void ShowCaption();
    void CloseQuery(bool& canClose);
    void FormShow();
    void FormHide();

    TActionList* Actions;
    AnsiString BaseCaption;
    CUpdatedFolder Updated;
    bool Ask = true;
    CPopupParent Kept;
};
