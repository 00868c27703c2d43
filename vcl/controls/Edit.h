// TEdit: one line of editable text; OnChange runs after every change of the text.
#pragma once
#include <QLineEdit>

#include "rtl/UnicodeString.h"
#include "vcl/Control.h"

class TEdit : public QLineEdit, public TControl {
public:
    explicit TEdit(QWidget* parent = nullptr);

    AnsiString Text() const;
    void SetText(const AnsiString& v);
    UnicodeString WideText() const;
    void SetWideText(const UnicodeString& v);
    TNotifyEvent OnChange;
};
