// TCheckListBox: a list of text items, each with a check box.
#pragma once
#include <QListWidget>

#include "rtl/AnsiString.h"
#include "vcl/Control.h"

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
};
