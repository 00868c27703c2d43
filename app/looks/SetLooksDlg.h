// TSetLooksDlg: the looks of the main window's parts. Its routines give a window's bars and panels a colour
// or a font, and give a grid a font with its columns and a fitting row height; the settings file and every
// grid of the system use them.
#pragma once
#include "rtl/Color.h"

class TControl;
class TFont;
class TStringGridEx;

class TSetLooksDlg {
public:
    // The panels, tool bars, cool bars, status bars and the tab controls' contents directly inside
    // container take the colour; other controls (trees, grids) keep theirs.
    static void SetColorHir(TControl* container, TColor color);
    // The same controls take the font.
    static void SetFontHir(TControl* container, const TFont& font);
    // The grid, every column's data and fixed-cell font and the grid's canvas take the font; the default
    // row height becomes the height of "A" plus 4 (below 14 pixels) or plus 6.
    static void SetGridFont(TStringGridEx* grid, const TFont& font);
};
