// CFlowLayout: lays out a condition tree as a flow chart and, given a surface, draws it. The operands of an
// AND stand in series left to right, those of an OR one below the other between vertical bars, a NOT frames
// its operand with the word NOT; each comparison is a rounded box between lead lines, its text in five
// coloured parts (table, column, connector, value, closing words) or, when it is no simple comparison, as
// written. One routine measures and draws: Measure only sets the middle-line offset and returns the
// figure's rectangle; Paint also writes each drawn comparison's box and part positions onto its node.
#pragma once
#include <functional>
#include <vector>

#include "editors/diagram/FlowCanvas.h"
#include "rtl/AnsiString.h"
#include "script/diagram/LgNode.h"

class CFlowLayout {
public:
    // Colours of the parts of a comparison and of the box fill.
    static constexpr TColor TableColour = clGreen, TableColourSelected = clYellow;
    static constexpr TColor ValueColour = clBlue, ValueColourSelected = clAqua;
    static constexpr TColor GreyedFill = 0xFFCCCC;  // red 204, green 204, blue 255

    int OriginX = 20, OriginY = 20;  // top-left corner of the figure
    int HorzGap = 10;                // between the operands of an AND
    int VertGap = 10;                // between the operands of an OR
    int LeadLen = 8;                 // the lines leading into and out of a box
    int PadX = 8;                    // between a box's side and its text
    int MarginY = 2;                 // above and below a box within its row
    int PadY = 2;                    // between a box's top or bottom and its text
    int MidY = 0;                    // offset of connecting lines below a row's top; set by Measure
    AnsiString DefTableName;         // a table whose name a comparison's shown form leaves off

    // When set, a comparison is shown as the text this returns, in one colour.
    std::function<AnsiString(CLgNode* node, const AnsiString& text)> OnGetShowText;
    // Whether a comparison is selected (drawn in highlight colours); none when unset.
    std::function<bool(const CLgNode* node)> IsSelected;

    // Sets MidY from the surface's font and returns the rectangle the tree covers from the origin (all -1
    // without a root). Nodes are left as they are.
    TLgRect Measure(CLgNode* root, TFlowCanvas& canvas);
    // Draws the whole figure with its entry line and final arrowhead (what the surface can see of it); sets
    // the comparisons' boxes and part positions, and (-1,-1,-1,-1) on every other node; returns the figure's
    // rectangle. Requires: Measure ran with this surface's font.
    TLgRect Paint(CLgNode* root, TFlowCanvas& canvas);

    // The five shown parts of a comparison: table and ".", column, connector, value, closing words. A text
    // that is not a single column-operator-value comparison gives its own text as the column part and
    // empty others.
    std::vector<AnsiString> StrToList(const AnsiString& text) const;
    // Whether text is a single comparison of a column with a value or column.
    static bool IsSimpleComparison(const AnsiString& text);

    // Word written in the frame of a NOT.
    static const char* const NotWord;

private:
    TLgRect DrawNode(CLgNode* node, int x, int y);
    TLgRect PrintNode(CLgNode* node, int x, int y);
    TLgRect DrawNot(CLgNode* node, int x, int y);
    void PrintParts(CLgNode* node, const std::vector<AnsiString>& parts, int x, int y, bool seen, bool selected,
                    TColor fill);
    void ConnectOr(const TLgRect& upper, const TLgRect& lower);
    void ConnectAnd(const TLgRect& left, const TLgRect& right);
    void Arrow(int x, int m, int back);
    bool Selected(const CLgNode* n) const { return IsSelected && IsSelected(n); }

    TFlowCanvas* canvas_ = nullptr;
    bool drawing_ = false;
};
