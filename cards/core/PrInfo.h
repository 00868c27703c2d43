// TPrInfo: the print settings text that the card windows keep in the folder definition, a comma text of
// ten values: the left, top, right and bottom margins in millimetres (general floating-point text), then
// orientation (0 portrait, 1 landscape), scale in percent, places across and down a sheet, places skipped
// at the start and copies of each card ("%i"). The grid printer's defaults read 10,10,5,10,0,100,1,1,0,1.
#pragma once
#include "rtl/AnsiString.h"

struct TPrInfo {
    double LeftMargin = 10, TopMargin = 10, RightMargin = 5, BottomMargin = 10;
    int Orientation = 0, Scale = 100, SplitX = 1, SplitY = 1, SkipNum = 0, RepeatNum = 1;

    // The largest margin read, in millimetres (a side of the largest sheet a printer takes).
    static constexpr double kMaxMargin = 1000;

    AnsiString ToText() const;
    // Takes the items the text holds, in order; the settings past a shorter text stay, items past the
    // tenth are ignored. An integer item that is no integer takes its default (0, 100, 1, 1, 0, 1); one
    // outside what the print preview offers is clamped into it (orientation 0-1, scale 30-200, places
    // across and down 1-99, skipped 0-99, copies 1-99), margins into 0-kMaxMargin. A margin that is no
    // finite number throws EConvertError and changes nothing.
    void FromText(const AnsiString& text);
};
