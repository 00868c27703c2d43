// TEditTopFolderDlg: edits the root of the folder tree on copies: its name, its two icons and the order of
// the folders directly below it, rearranged by dragging inside 下位フォルダの順序. While a drag is held
// above or below the list, each move of 3 pixels further out scrolls the list by one item. GetItems writes
// the edits into the root; nothing changes before it.
#pragma once
#include <QObject>

#include "vcl/Form.h"

class CTopRuleFolder;
class CRuleFolder;
class TButton;
class TComboBox;
class TEdit;
class TImageList;
class TListBox;

class TEditTopFolderDlg : public TForm {
public:
    explicit TEditTopFolderDlg(QWidget* owner = nullptr);

    // Fills both icon boxes with "省略値" and one item per image of icons (not owned).
    void SetIconList(TImageList* icons);
    // Loads the root's name, icons and children (the list items carry the folders).
    void SetItems(CTopRuleFolder* root);
    // Writes the name, the icons and the children's order into root. Requires: root is the folder given
    // to SetItems, its children unchanged since.
    void GetItems(CTopRuleFolder* root);

    // The drag steps, as the list's mouse handling runs them (y in list coordinates).
    void StartDrag(int index) { DragIndex = index; }
    // Over an item: the drop target; above or below the list: scrolls by the remembered height.
    void DragOver(int y);
    // Moves the dragged item onto the item at index and selects it; nothing when it is the same.
    void DropOn(int index);
    // The folder carried by list item i.
    CRuleFolder* ItemFolder(int i) const;

    TEdit* NameEdit;
    TComboBox* Image0CB;
    TComboBox* Image1CB;
    TListBox* ListBox1;
    TButton* OKBtn;
    TButton* CancelBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TImageList* Icons = nullptr;
    int DragIndex = -1;    // the item pressed; -1: none
    bool Dragging = false;  // the pointer moved past the drag threshold
    QPoint PressAt;
    int ScrollMemory = 0;  // the last pointer height outside the list; 0: none
};
