// TComboBox: a drop-down list of texts. Its style says whether the user only picks an item
// (csDropDownList, the default) or may also type a text of his own (csDropDown). OnChange runs when the
// user picks an item or types a text.
#pragma once
#include <QComboBox>

#include "rtl/StringList.h"
#include "vcl/Control.h"

enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public QComboBox, public TControl {
public:
    explicit TComboBox(QWidget* parent = nullptr);
    TComboBoxStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TComboBoxStyle v);
    // The number of items the list shows when dropped down (8 unless the form says otherwise).
    void SetDropDownCount(int n) { setMaxVisibleItems(n); }
    void AddItem(const AnsiString& text);
    // An item carrying an object the caller keeps (null: none).
    void AddObject(const AnsiString& text, void* object);
    void* Objects(int i) const;
    void Clear();
    // The item shown (-1: none, or a typed text); setting it runs no OnChange.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int i);
    int ItemCount() const { return count(); }
    AnsiString Items(int i) const;
    AnsiString Text() const;
    // Sets the text without running OnChange. A drop-down list shows the item of that text, or none.
    void SetText(const AnsiString& v);
    TNotifyEvent OnChange;

private:
    bool setting_ = false;
};
