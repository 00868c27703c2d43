// TRadioGroup: a captioned frame of radio buttons laid out in columns; OnClick runs when the user picks one.
#pragma once
#include <QButtonGroup>
#include <QGroupBox>
#include <vector>

#include "vcl/Control.h"

class QRadioButton;

class TRadioGroup : public QGroupBox, public TControl {
public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    void SetCaption(const AnsiString& v);
    // Lays the items out anew in the given number of columns.
    void SetItems(const std::vector<AnsiString>& items, int columns);
    int ItemIndex() const;
    // Checks an item without running OnClick (-1 checks none).
    void SetItemIndex(int i);
    QRadioButton* Button(int i) const { return buttons_[static_cast<size_t>(i)]; }

private:
    QButtonGroup group_;
    std::vector<QRadioButton*> buttons_;
};
