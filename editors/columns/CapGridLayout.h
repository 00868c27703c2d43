// The two descriptor layouts of the column grid editor without windows: the folder columns (cap_tab_a,
// 20 settings) and the summary captions (cap_tab_b, 23 settings), each a table of heading, choices and
// kind; how a descriptor fills its row of cell texts and how a row is read back into it. Also the choice
// functions every sheet of choices uses.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"

class CCapInfo;

// How a data column of a sheet is offered.
enum TCapColKind { ckPlain, ckReadOnly, ckNumeric, ckLeft, ckCentre };

struct TCapColumnDef {
    const char* Heading;
    const char* Choices;  // line-feed separated; empty: free text
    TCapColKind Kind;
};

// The choice at index of a line-feed separated list: a negative index counts as 0, one past the last
// choice gives the first.
AnsiString ChooseChoice(const AnsiString& choices, int index);
// The index of the first choice equal to text (whole, exact bytes); -1 when none.
int ChoiceIndex(const AnsiString& choices, const AnsiString& text);
// The number picture of a count of decimals: none below 0, "0", or "0." and that many zeros.
AnsiString DecimalsFormat(int decimals);

class CCapGridLayout {
public:
    // The columns of a layout (sum: the summary captions) and their number.
    static const TCapColumnDef* Columns(bool sum, int& count);
    // The cells of one descriptor's row, one per column.
    static std::vector<AnsiString> ToRow(bool sum, const CCapInfo& cap);
    // Reads a row back: choices by their index (no match as the layout says), numbers when they are
    // numbers (else the field keeps its value), texts as they are; the two name columns are not read.
    static void FromRow(bool sum, const std::vector<AnsiString>& row, CCapInfo& cap);
};
