// TSpeedButton: a flat button that can stay down. Buttons of one parent with the same non-zero GroupIndex
// form a group of which exactly one is down; OnClick runs when the user presses one.
#pragma once
#include <QToolButton>

#include "vcl/Control.h"

class TSpeedButton : public QToolButton, public TControl {
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    AnsiString Caption() const;
    void SetCaption(const AnsiString& v);
    int GroupIndex() const { return groupIndex_; }
    // A non-zero group makes the button stay down when pressed and raises the others of its group.
    void SetGroupIndex(int v);
    bool Down() const { return isChecked(); }
    void SetDown(bool v) { setChecked(v); }
    // Bold caption or regular.
    void SetBold(bool v);

private:
    int groupIndex_ = 0;
};
