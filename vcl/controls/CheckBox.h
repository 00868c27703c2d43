// TCheckBox: a check box with a caption; OnClick runs when the user changes the state.
#pragma once
#include <QCheckBox>

#include "vcl/Control.h"

class TCheckBox : public QCheckBox, public TControl {
public:
    explicit TCheckBox(QWidget* parent = nullptr);

    AnsiString Caption() const;
    void SetCaption(const AnsiString& v);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool v) { setChecked(v); }
};
