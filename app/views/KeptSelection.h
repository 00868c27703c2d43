// The list's selection across a refill in place (a search again, a record command, a record drop, a
// change of the folder tree): the records the user selected stay selected, and no other row joins them.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"

class TFormMain;

class CKeptSelection {
public:
    // Takes the record-id keys of the list rows marked as selected, and the current row.
    explicit CKeptSelection(TFormMain& form);
    // After the refill: marks exactly the rows that show the kept records, the current cell on the one it
    // was on (else the first of them); when none of them is listed any more (or there were none, or the rows carry no record id) no row
    // is marked and the current cell stays on the row it was on. Nothing changes when the list tab was not
    // shown before or is not shown now.
    void Restore();

private:
    TFormMain& form_;
    bool kept_ = false;              // the list tab showed a list
    std::vector<AnsiString> keys_;   // the record-id keys of the selected rows
    AnsiString currentKey_;          // and of the current row
    int row_ = -1;                   // the current grid row
};
