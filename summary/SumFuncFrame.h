// The frame every row-scanning summary function shares: the call counter that empties the result cache
// at the start of a column's pass, the checks of arguments and row, the cache key of the call, the
// argument column, the range column (given, or the second viewpoint left of the argument column) and the
// range of adjacent rows the current row belongs to. A function computes the results of its whole range
// when the range's first row is evaluated and answers the range's other rows from the cache.
#pragma once
#include <string>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CCapInfo;
class CSumMacro;
class CSumVal;
class CSummaryMod;

struct CSumFuncFrame {
    CSummaryMod* Sum = nullptr;
    CSumMacro* M = nullptr;
    int Row = -1;                  // index of the current row in the context's RowList
    int ArgIdx = -1;               // caption index of the argument column (its value-list slot)
    CCapInfo* ArgCap = nullptr;
    int RangePos = -1;             // column position of the range column; -1: none
    bool RangeOnly = false;        // sw 1: only the range column decides the range
    std::vector<AnsiString>* Results = nullptr;  // the call's per-row results; null until attached
    std::string Key;

    // Steps shared by every row-scanning function up to the argument column. False when the answer is
    // already known (answer set): too few arguments, a row without slot, an unknown or viewpoint heading,
    // or a result cached for this row. attachNow: a result list is attached to a new key at once.
    bool Begin(CSummaryMod* sum, CSumMacro* m, TStringList* args, const char* tag, int mode, int minArgs,
               bool attachNow, AnsiString& answer);
    // The range column from the argument at index argIndex (sw from argIndex + 1 when withSw), else the
    // automatic choice when autoChoose.
    void ChooseRange(TStringList* args, int argIndex, bool withSw, bool autoChoose);
    // The index one past the last row of the current row's range.
    int RangeEnd() const;
    // The row at index i of the context's RowList, its accumulator for the argument column (null when it
    // has none).
    TStringList* RowAt(int i) const;
    CSumVal* ArgVal(int i) const;
    CSumVal* ValAt(int i, int capIdx) const;
    // Attaches a result list to the key when it has none yet.
    std::vector<AnsiString>& Attach();
    // Pads the result list with empty texts so that it has an entry at row index i.
    void Pad(int i);
    // Writes text at row index i, padding the list first.
    void Put(int i, const AnsiString& text);
    // The result at the current row, empty when missing.
    AnsiString Answer() const;
};
