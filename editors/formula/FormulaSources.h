// CFormulaSources: what the formula editor offers beside the text, read from a folder: the column grid
// (the summary columns in summary mode, the extension columns, then one column per table folder with the
// folder's own table first) and the other formulas and scripts of the same table folder ([処理], [集計],
// [ボタン], [拡張], [集拡]). Kept free of the window layer so it is filled and tested headless.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"

class CRuleFolder;

class CFormulaSources {
public:
    struct Column {
        AnsiString Heading;             // grid row 0
        std::vector<AnsiString> Names;  // grid rows 1 and on, in row order
    };
    struct Formula {
        AnsiString Item;  // list text, e.g. "[処理] 集計前"
        AnsiString Text;  // the whole formula or script
    };
    // Headings of the special grid columns.
    static const char* const SummaryHeading;    // "集計"
    static const char* const ExtensionHeading;  // "__拡張項目__"

    std::vector<Column> Columns;
    std::vector<Formula> Formulas;

    // Reads folder (nothing without one); modeSum adds the summary columns and summary extension formulas.
    void Fill(CRuleFolder* folder, bool modeSum);
    // The names of a column in grid row order: rows 1 to n-1 take names 1 to n-1 and row n takes name 0;
    // for a special column, names 0 and n-1 are exchanged first.
    static std::vector<AnsiString> RowOrder(std::vector<AnsiString> names, bool special);
    // The caption and script of a button frame's layout line ("[ボタン]" items), false for other lines.
    static bool ButtonFromLayoutLine(const AnsiString& line, AnsiString& caption, AnsiString& script);
};
