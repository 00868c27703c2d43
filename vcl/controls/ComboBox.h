// TComboBox: an editable drop-down list of texts; OnChange runs when the user picks or types a text.
#pragma once
#include <QComboBox>

#include "rtl/StringList.h"
#include "vcl/Control.h"

class TComboBox : public QComboBox, public TControl {
public:
    explicit TComboBox(QWidget* parent = nullptr);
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
    // Sets the text without running OnChange.
    void SetText(const AnsiString& v);
    TNotifyEvent OnChange;

private:
    bool setting_ = false;
};
