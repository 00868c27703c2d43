// TSvgFrame: one change-class table: a grid of the class label, the kind's value, the subtotal "小計" and
// a bar per class (increase classes in the increase colour above the thick rule of the zero line,
// decrease classes below it), then the rows "前回から消滅", "初登場" and "全て". Ctrl+C copies the selected
// rows as tab-separated lines, Ctrl+A selects every row.
#pragma once
#include <vector>

#include "rtl/Color.h"
#include "vcl/Classes.h"
#include "vcl/Frame.h"

class TStringGridEx;

class TSvgFrame : public TFrame {
public:
    explicit TSvgFrame(QWidget* parent = nullptr);

    // Fills the table from GetOutline's totals (computed for kind mod 3); always true.
    bool SetGridCells(int upper, int lower, int step, int threshold, int kind, int mode, const double* classTotals,
                      const double* statusTotals);
    void SetCount(int n);
    int GetCount() const { return static_cast<int>(values_.size()); }
    void SetValue(int row, double value);
    bool IsMarked(int row) const;
    // Range of the marked values (the maximum at least 0, the minimum at most 0).
    void Recalc();
    // The x of the value 0 in rect, and the bar of row in rect.
    int GetZeroPos(const TRect& rect) const;
    TRect GetBarRect(int row, const TRect& rect) const;
    void Clear();
    void SetGridProp(TStringGridEx* grid);
    void AdjustGridSize();
    void GridReshape();
    // The grid row of the zero line, -1 when none.
    int ZeroRow() const { return zeroRow_; }
    // The text Ctrl+C puts on the clipboard: the selected data rows, cells joined by tabs, CR LF ended.
    AnsiString CopyText() const;

    TStringGridEx* Grid;
    QWidget* HeaderOverlay = nullptr;  // placed over the header of column 1 (the kind box)
    TColor IncColor = clBlue;
    TColor DecColor = clFuchsia;

private:
    void DrawCell(int col, int row, const TRect& rect);

    int zeroRow_ = -1;
    int barMargin_ = 2;
    int barInset_ = 1;
    std::vector<double> values_;
    std::vector<bool> marks_;
    double max_ = 0, min_ = 0, range_ = 0;
};
