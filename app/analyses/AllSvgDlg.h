// TAllSvgDlg ("変化の集計表一覧"): the class tables of every kind side by side for one summary: 件数,
// 集計値 and 差額 against the previous value and the average (and, for percentage classes, against the
// first value and the start of the run). The tables are built for one showing and freed by Clear.
#pragma once
#include "vcl/Form.h"

class CSummaryMod;
class TButton;
class TLabel;
class TScrollBox;
class TSvgFrame;

class TAllSvgDlg : public TForm {
public:
    explicit TAllSvgDlg(QWidget* owner = nullptr);

    // Builds and fills the tables (once per showing); always true.
    bool SetGrids(CSummaryMod* sum, int upper, int lower, int step, int threshold, int view, int column, int mode,
                  int rule);
    // Frees the tables of slots 1 to 11.
    void Clear();

    TScrollBox* ScrollBox1;
    TLabel* Captions[4];
    TSvgFrame* Slots[12] = {};  // slot 0 is the template
    TButton* Button1;
};
