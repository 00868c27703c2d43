// Freezing the columns or rows of a result grid from the first scrolling one through the one under a point,
// and releasing them again (the first scrolling column or row then moves back by their number).
#pragma once

class TStringGridEx;

// Releases the frozen data columns (Columns) or rows of g when it has any; otherwise freezes those from the
// first scrolling one through the one under the grid point (X, Y), when that lies before the last one.
void ToggleFreeze(TStringGridEx* g, bool Columns, int X, int Y);
