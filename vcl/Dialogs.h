// TColorDialog and TFontDialog: the standard colour and font choosers, shown modally by Execute, which is
// true when the user accepted; the choice is then in Color or Font.
#pragma once
#include "rtl/Color.h"
#include "vcl/Font.h"

class QWidget;

class TColorDialog {
public:
    explicit TColorDialog(QWidget* owner = nullptr) : owner_(owner) {}
    TColor Color = clBlack;
    // The chooser opens with its custom part shown.
    bool FullOpen = false;
    bool Execute();

private:
    QWidget* owner_;
};

class TFontDialog {
public:
    explicit TFontDialog(QWidget* owner = nullptr) : owner_(owner) {}
    TFont& Font() { return font_; }
    // Face, size and style from the chooser; colour and character set stay as preset.
    bool Execute();

private:
    QWidget* owner_;
    TFont font_;
};
