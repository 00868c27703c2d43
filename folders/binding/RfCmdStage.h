// RfCmdStage: the stages at which a folder's command script runs, and their names as the script function
// scene() answers them.
#pragma once
#include "rtl/AnsiString.h"

enum RfCmdStage : int {
    RfCmdSearch = 0,      // "検索": after a search
    RfCmdMenu = 1,        // "メニュー": the process command on the list
    RfCmdDrop = 2,        // "ドロップ": records dropped on the folder
    RfCmdSumMenu = 3,     // "集計メニュー": the process command on the summary (runs the summary-time script)
    RfCmdShow = 4,        // "表示": records shown (card text frames)
    RfCmdBeforeEdit = 5,  // "編集前": before a record edit is written
    RfCmdAfterEdit = 6,   // "編集後": after a record edit was written
    RfCmdDelete = 7,      // "削除": for every record deleted
};

// The stage's name; empty for a value outside 0..7.
AnsiString RfCmdStageName(int stage);
