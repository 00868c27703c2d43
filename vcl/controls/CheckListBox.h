// TCheckListBox: a list of text items, each with a check box.
#pragma once
#include <QListWidget>

#include "rtl/AnsiString.h"
#include "vcl/Control.h"
#include "vcl/controls/ListItems.h"

class TCheckListBox : public QListWidget, public TControl {
public:
    explicit TCheckListBox(QWidget* parent = nullptr);

    void AddItem(const AnsiString& text);
    void ClearItems() { clear(); }
    int Count() const { return count(); }
    AnsiString Items(int i) const;
    void SetItem(int i, const AnsiString& text);
    bool Checked(int i) const;
    void SetChecked(int i, bool v);
    // The current item, -1 for none.
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int i) { setCurrentRow(i); }
    // The item at (X, Y) of the drawing area, -1 for none; the object a line carries (not owned); moving
    // a line with its object to another index.
    int ItemAtPos(int X, int Y) const { return ListItems::ItemAtPos(this, X, Y); }
    void* Objects(int i) const { return ListItems::Object(this, i); }
    void SetObject(int i, void* object) { ListItems::SetObject(this, i, object); }
    void MoveItem(int from, int to) { ListItems::Move(this, from, to); }

protected:
    // A press on an item's check box makes that item the current one too, as a press on its text does:
    // what the list shows beside it is then the item whose mark was just changed.
    void mousePressEvent(QMouseEvent* event) override;
};
