// TMavoCmd: one cell change of the editable grid, the unit of its undo and redo; a group of them is one
// undo step.
#pragma once
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"

// 0 is a change of a cell's text, the only kind the grid makes.
using TMavoCmdType = int;

struct TMavoCmd {
    TMavoCmd(TMavoCmdType type, int col, int row, const AnsiString& oldText, const AnsiString& newText)
        : Col(col), Row(row), CmdType(type), OldText(oldText), NewText(newText) {}
    int Col;
    int Row;
    TMavoCmdType CmdType;
    AnsiString OldText;
    AnsiString NewText;
};

using TMavoCmdGroup = std::vector<std::unique_ptr<TMavoCmd>>;
