// TColorBox: a drop-down list of colours with their swatches and names: the standard and extended
// colours, the system colours, and a custom colour when the selected one is none of them, each named in
// Japanese. OnChange runs when the user picks one.
#pragma once
#include <QComboBox>

#include "rtl/Color.h"
#include "vcl/Control.h"

class TColorBox : public QComboBox, public TControl {
public:
    explicit TColorBox(QWidget* parent = nullptr);
    TColor Selected() const;
    // Selects the colour (adding it as the custom colour when it is not listed) without running OnChange.
    void SetSelected(TColor c);
    // Appends a colour under a name in the program's text (a form's own entries, such as NoColorName).
    void AddColor(TColor c, const char* name);
    // The names of a form's "no colour" entry and of a colour that is none of the listed ones.
    static const char* const NoColorName;
    static const char* const CustomColorName;
    TNotifyEvent OnChange;

private:
    bool setting_ = false;
};
