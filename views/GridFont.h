// The one routine that gives an extended grid a font: the grid, its columns' cell and heading fonts and a
// default row height fitted to the font.
#pragma once

class TFont;
class TStringGridEx;

void SetGridFont(TStringGridEx* grid, const TFont& font);
