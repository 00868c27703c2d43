// TQvAssistDlg: the folder set-up assistant "フォルダー設定支援". Five pages lead the user through the new
// folder's name and parent (a folder with a table, chosen in a definition tree), the classification
// columns (text and keyword), the columns to total (integer and real) with "件数を表示する", and a summary;
// "作成" builds the subtree (AssistFols::MakeFols) under the add right. Both column lists are reordered by
// dragging. Shown modally: 1 when the folders were made, 2 otherwise.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "vcl/Form.h"
#include "vcl/ListBoxDrag.h"
#include "vcl/controls/ActionList.h"

class CCapInfo;
class CRuleFolder;
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TListBox;
class TMemo;
class TPanel;
class TRichEdit;
class TRuleTreeFrame;
class TStringList;
class TTreeNode;
class TTreeView;
class CDbFolder;

class TQvAssistDlg : public TForm {
public:
    explicit TQvAssistDlg(QWidget* owner = nullptr);

    // Shows the definitions behind treeView and, with a folder, selects its definition as the parent.
    void SetTreeView(TTreeView* treeView, CDbFolder* folder);
    // The base folder "作成" made (owned by its parent), or null.
    CRuleFolder* GetRuleTop() const { return ruleTop_; }
    // The chosen parent, null when none.
    CRuleFolder* Parent() const { return parent_; }
    // Asks before building more "伸縮" folders than AssistFols::AskFolderCount (count: how many); true to
    // go on. Tests replace it.
    std::function<bool(long long count)> ConfirmLarge;

    // The page shown, 0 .. 4.
    int PageIndex() const { return page_; }
    void FormShow();
    void PageControl1Change();
    void ActBackExecute();
    void ActNextExecute();
    void ActCancelExecute();
    void ActFinishExecute();
    void TreeView1Change(TObject* Sender, TTreeNode* Node);
    void Edit1Change();
    void ListBox1Click(TListBox* list);
    // Empties listBox and adds folder's display columns of the wanted kind, each carrying its descriptor.
    void SetItems(CRuleFolder* folder, bool classification, TListBox* listBox);
    void SetParamString(TStringList* lines);

    TPanel* TabSheet[5];
    TRichEdit* RichEdit1;
    TEdit* Edit1;
    TRuleTreeFrame* RuleTreeFrame1;
    TListBox* ListBox1;
    TListBox* ListBox2;
    TCheckBox* CheckBox1;
    TMemo* Memo5;
    TAction* ActBack;
    TAction* ActNext;
    TAction* ActCancel;
    TAction* ActFinish;
    TButton* Button1;
    TButton* Button2;
    TButton* Button3;
    TButton* Button4;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Buttons follow their actions' enabled and visible states.
    void SyncButtons();
    bool NameAndParent() const;
    static std::vector<CCapInfo*> Chosen(TListBox* list);

    std::unique_ptr<TAction> actions_[4];  // back, next, cancel, finish
    CListBoxDrag listDrag_;
    CRuleFolder* parent_ = nullptr;
    CRuleFolder* ruleTop_ = nullptr;
    int page_ = 0;
};
