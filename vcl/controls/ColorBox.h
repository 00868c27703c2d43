// TColorBox: a drop-down list of colours with their swatches and names, each named in Japanese: first the
// custom entry, which opens the colour chooser and then holds the colour chosen there (or a selected colour
// that is none of the listed ones), then the standard and extended colours and the system colours. A form's
// "no colour" entry (clNone) shows a swatch of NoneColorColor (black unless the form says otherwise). Eight entries drop down unless the form says otherwise.
// OnChange runs when the user picks a colour.
#pragma once
#include <QComboBox>

#include "rtl/Color.h"
#include "vcl/Control.h"

class TColorBox : public QComboBox, public TControl {
public:
    explicit TColorBox(QWidget* parent = nullptr);
    TColor Selected() const;
    // Selects the colour (the custom entry takes it when it is not listed) without running OnChange.
    void SetSelected(TColor c);
    // Appends a colour under a name in the program's text (a form's own entries, such as NoColorName).
    void AddColor(TColor c, const char* name);
    // The number of entries the list shows when dropped down.
    void SetDropDownCount(int n) { setMaxVisibleItems(n); }
    // The colour the "no colour" entry is drawn in.
    TColor NoneColorColor() const { return noneColor_; }
    void SetNoneColorColor(TColor c);
    // The names of a form's "no colour" entry and of the custom entry.
    static const char* const NoColorName;
    static const char* const CustomColorName;
    TNotifyEvent OnChange;
    // The dropped list is as wide as its longest colour name, however narrow the box.
    void showPopup() override;

private:
    // The user picked the custom entry: the chooser opens on its colour; Cancel goes back to the entry
    // selected before.
    void PickCustom();
    // The custom entry shows and holds c.
    void SetCustom(TColor c);
    // A listed entry of colour c (the custom entry left out); -1 when none.
    int FindListed(TColor c) const;
    QIcon Swatch(TColor c) const;
    bool setting_ = false;
    int last_ = -1;
    TColor noneColor_ = clBlack;
};
