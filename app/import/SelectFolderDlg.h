// TSelectFolderDlg ("表の選択"): picks one table folder of a folder tree, listed with its icon. A caller
// may give a create-table action, offered as the button "表作成".
#pragma once
#include <functional>

#include "vcl/Form.h"

class CRuleFolder;
class TButton;
class TImageList;
class TListBox;

class TSelectFolderDlg : public TForm {
public:
    explicit TSelectFolderDlg(QWidget* owner = nullptr);

    // Lists the table folders of folder's tree (GetTableFolderList) and selects the first; with none the
    // list stays as it was.
    void SetRuleFolder(CRuleFolder* folder);
    // The create-table action; 表作成 shows exactly when one is set.
    void SetOnMkTable(std::function<void(TObject* Sender)> action);
    // The table folder of the selected item; null when none is selected.
    CRuleFolder* GetRuleFolder();
    // Selects the item of table; an unlisted table leaves the selection as it was.
    void SelectRuleFolder(CRuleFolder* table);
    // The icons drawn before the names; without a list given, the main window's folder icons when it
    // exists.
    void SetImages(TImageList* images) { images_ = images; }

    void FolderListBoxDblClick(TObject* Sender);
    void Button3Click(TObject* Sender);

    TListBox* FolderListBox;
    TButton* Button1;
    TButton* Button2;
    TButton* Button3;

private:
    TImageList* Images() const;

    std::function<void(TObject*)> mkTable_;
    TImageList* images_ = nullptr;
};
