// The class tables of the change-class view over CSummaryMod::GetOutline: the labels of the percentage
// classes (mode 0: "+100以上", "+80" .. "-100", "-100未満" for step 20) and of the run-count classes (mode 1:
// "5回以上増加" .. "5回以上減少", "増減なし"), the three status rows, the cells a table shows per kind
// (件数, 集計値, 差額 and their shares of "全て"), the rows a selection keeps, and the condition that
// searches the rows of the selected classes through the change column.
#pragma once
#include <functional>
#include <vector>

#include "rtl/AnsiString.h"

namespace ChangeClasses {

// Number of class rows: (upper - lower) / step + 2 in mode 0, 11 in mode 1.
int ClassCount(int upper, int lower, int step, int mode);
// The label of class index.
AnsiString ClassLabel(int upper, int lower, int step, int mode, int index);
// The class index of the zero line (the lowest increase class).
int ZeroClass(int upper, int step, int mode);

// One row of a class table (the header row not included).
struct TRow {
    AnsiString Label;
    AnsiString Value;  // column 1
    AnsiString Sub;    // column 2 (小計, and the values of 増減なし, 初登場 and 全て)
    bool Marked = false;
    double Bar = 0;    // the value the bar draws, when marked
};
// The header texts of the value column per kind (0 .. 5).
AnsiString KindHeader(int kind);
// The rows of a table: the class rows, then "前回から消滅", "初登場", "全て". classTotals and statusTotals
// are GetOutline's for kind mod 3.
std::vector<TRow> TableRows(int upper, int lower, int step, int kind, int mode, const double* classTotals,
                            const double* statusTotals);

// Whether a row the outline reports is kept by a selection: its class row (class ≥ 0), its status row
// (0 "前回から消滅", 1 "初登場", 2 "全て") or, for a first appearance, the "全て" row is selected. Rows are
// counted from the first data row; rowCount data rows in all.
bool RowKept(int cls, int status, int rowCount, const std::function<bool(int)>& selected);

// The condition on operand for the selected class rows (labels and selection of the data rows in table
// order): runs of selected rows whose labels begin with an integer, each as "X >= n", "X < n AND X >= m"
// or "X < n", joined with " OR ". Empty when nothing or every class row is selected.
AnsiString Condition(const std::vector<AnsiString>& labels, const std::vector<bool>& selected, int mode,
                     const AnsiString& operand);

}  // namespace ChangeClasses
