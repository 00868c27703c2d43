// The condition diagram's layout and drawing.
#include "editors/diagram/FlowLayout.h"

#include <algorithm>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "script/diagram/LgLexer.h"

// Lays out and draws a condition tree in one recursive walk. DrawNode gets a top-left corner and
// returns the rectangle its node covers, from which the parent places the next operand and the
// connecting lines. The drawing_ flag decides whether the walk touches the surface and the nodes,
// so measuring and painting arrive at the same geometry. Measure has to come before Paint, because
// MidY, on which the connecting lines rest, is set only there.
const char* const CFlowLayout::NotWord = "NOT";

namespace {

// Connector and closing words by comparison code; a code outside 1..9 is shown like 0.
const char* const Connectors[10] = {" が ", " が ", " が ", " >= ", " > ", " <= ", " < ", " が ", " が ", " が "};
// Indexed like Connectors, so both tables must change together. Code 1 reads column が value と等しい;
// for codes 3 to 6 the sign is in the connector and the closing is a single blank.
const char* const Closings[10] = {" で始まる", " と等しい", " を含む", " ", " ", " ", " ", " で始まらない",
                                  " と等しくない", " を含まない"};

// Stands for "no rectangle", both as the result without a root and as the Box of nodes that are
// not comparisons.
const TLgRect Undrawn{-1, -1, -1, -1};

TLgRect Union(const TLgRect& a, const TLgRect& b) {
    return TLgRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                   std::max(a.Bottom, b.Bottom)};
}

}  // namespace

// Needs both tests: analize_cond must recognise the text, and the lexer must find exactly three
// tokens. Counting stops at the fourth token, so a long condition is rejected without being read
// to its end.
bool CFlowLayout::IsSimpleComparison(const AnsiString& text) {
    AnsiString column, value;
    int code = 0;
    if (CRuleFolder::analize_cond(text, column, code, value) == CRuleFolder::CondKindNone) return false;
    CLgLexer lexer(text.c_str());
    int tokens = 0;
    for (lexer.Next(); lexer.Kind() != LexEnd && tokens <= 3; lexer.Next()) ++tokens;
    return tokens == 3;
}

std::vector<AnsiString> CFlowLayout::StrToList(const AnsiString& text) const {
    // The whole text goes into the column part, so joining the five parts still gives the text
    // unchanged.
    if (!IsSimpleComparison(text)) return {AnsiString(), text, AnsiString(), AnsiString(), AnsiString()};
    AnsiString column, value;
    int code = 0;
    CRuleFolder::analize_cond(text, column, code, value);
    // Keeps the index inside the ten entries of Connectors and Closings.
    if (code < 0 || code > 9) code = 0;
    AnsiString table = CCapInfo::TableName(column), tablePart;
    if (!table.IsEmpty()) {
        // The column is cut down to its own name in either case; only the prefix depends on
        // DefTableName.
        if (table != DefTableName) tablePart = table + ".";
        column = CCapInfo::ColumnName(column);
    }
    return {tablePart, column, Connectors[code], value, Closings[code]};
}

TLgRect CFlowLayout::Measure(CLgNode* root, TFlowCanvas& canvas) {
    canvas_ = &canvas;
    // Half a line of text plus the space above it is the middle of a one-line row. With a text
    // height of 16 this is 8 + 2 + 2 = 12, half of the row height 24. It is set even when there is
    // no root.
    MidY = canvas.TextHeight("A") / 2 + MarginY + PadY;
    if (!root) return Undrawn;
    drawing_ = false;
    const TLgRect r = DrawNode(root, OriginX, OriginY);
    drawing_ = true;
    return r;
}

TLgRect CFlowLayout::Paint(CLgNode* root, TFlowCanvas& canvas) {
    if (!root) return Undrawn;
    canvas_ = &canvas;
    drawing_ = true;
    const TLgRect r = DrawNode(root, OriginX, OriginY);
    const int m = r.Top + MidY;
    canvas.Line(10, m, r.Left, m);
    canvas.Line(r.Right, m, r.Right + 10, m);
    Arrow(r.Right + 10, m, 4);
    return r;
}

// An arrowhead pointing right at (x, m): from (x - back, m - 4) to the point and on to (x - back - 1, m + 5).
void CFlowLayout::Arrow(int x, int m, int back) {
    canvas_->Line(x - back, m - 4, x, m);
    canvas_->Line(x, m, x - back - 1, m + 5);
}

TLgRect CFlowLayout::DrawNode(CLgNode* node, int x, int y) {
    if (!node) return TLgRect{0, 0, 0, 0};
    switch (node->Kind) {
    case CLgNode::Comparison:
        return PrintNode(node, x, y);
    case CLgNode::And: {
        const TLgRect l = DrawNode(node->Left, x, y);
        // Both operands share the top y, which puts their middle lines at the same height.
        const TLgRect r = DrawNode(node->Right, l.Right + HorzGap, y);
        if (drawing_) {
            ConnectAnd(l, r);
            node->Box = Undrawn;
        }
        return Union(l, r);
    }
    case CLgNode::Or: {
        const TLgRect l = DrawNode(node->Left, x, y);
        const TLgRect r = DrawNode(node->Right, x, l.Bottom + VertGap);
        if (drawing_) {
            ConnectOr(l, r);
            node->Box = Undrawn;
        }
        return Union(l, r);
    }
    case CLgNode::Not:
        return DrawNot(node, x, y);
    default:
        return TLgRect{0, 0, 0, 0};
    }
}

// A NOT: its operand inside a dotted frame, the word NOT in the frame's left margin below the middle line,
// which runs through the frame into the operand and out again.
TLgRect CFlowLayout::DrawNot(CLgNode* node, int x, int y) {
    const int wordW = canvas_->TextWidth(NotWord), wordH = canvas_->TextHeight(NotWord);
    const int indent = wordW + PadX;
    TLgRect inner = DrawNode(node->Left, x + indent, y);
    // A NOT without an operand gets an empty rectangle at the indent in place of DrawNode's zeros,
    // so the frame still closes around the word.
    if (!node->Left) inner = TLgRect{x + indent, y, x + indent, y};
    const int m = y + MidY;
    const int wordTop = m + 2;
    // The word can reach lower than a one-line operand. With y 20, MidY 12 and a word height of 16
    // it ends at 50 while the operand ends at 44, so the frame's bottom is 50 + 2 = 52.
    const TLgRect r{x, y, inner.Right + PadX, std::max(inner.Bottom, wordTop + wordH) + MarginY};
    if (drawing_) {
        canvas_->DottedFrame(TLgRect{x + 2, y, r.Right - 2, r.Bottom});
        canvas_->Text(x + PadX / 2, wordTop, NotWord, clWindowText, clWindow);
        canvas_->Line(x, m, inner.Left, m);
        canvas_->Line(inner.Right, m, r.Right, m);
        node->Box = Undrawn;
    }
    return r;
}

TLgRect CFlowLayout::PrintNode(CLgNode* node, int x, int y) {
    int w = 0, h = 0;
    AnsiString shown;
    std::vector<AnsiString> parts;
    if (OnGetShowText) {
        shown = OnGetShowText(node, node->Text);
        w = canvas_->TextWidth(shown);
        h = canvas_->TextHeight(shown);
    } else {
        parts = StrToList(node->Text);
        const AnsiString whole = parts[0] + parts[1] + parts[2] + parts[3] + parts[4];
        w = canvas_->TextWidth(whole);
        h = canvas_->TextHeight(whole);
    }
    // The row includes lead lines and margins; the box set on the node is smaller. A text of 100
    // by 16 gives a row of 132 by 24 and a box of 116 by 20.
    const TLgRect r{x, y, x + 2 * LeadLen + 2 * PadX + w, y + 2 * MarginY + 2 * PadY + h};
    // Leaving here while measuring keeps Box and PartPos as the last painting set them.
    if (!drawing_) return r;

    const TLgRect box{x + LeadLen, y + MarginY, x + LeadLen + 2 * PadX + w, y + MarginY + 2 * PadY + h};
    const int tx = x + LeadLen + PadX, ty = y + MarginY + PadY;
    node->Box = box;
    // Visibility only saves surface calls. Box is set for comparisons outside the visible area
    // too, and so are the part positions when the parts are shown.
    const bool seen = canvas_->Visible(r);
    const bool selected = Selected(node);
    // The greyed bit of Opt wins over the selection colour.
    const TColor fill = (node->Opt & 1) ? GreyedFill : selected ? clHighlight : clWindow;
    if (seen) {
        canvas_->RoundRect(box, fill);
        const int m = y + MidY;
        canvas_->Line(x, m, box.Left, m);
        Arrow(box.Left, m, 4);
        canvas_->Line(box.Right, m, r.Right, m);
    }
    if (OnGetShowText) {
        if (seen) canvas_->Text(tx, ty, shown, selected ? clHighlightText : clWindowText, fill);
    } else {
        PrintParts(node, parts, tx, ty, seen, selected, fill);
    }
    return r;
}

// Writes the parts from (x, y) on, one after the other, and notes where each begins.
void CFlowLayout::PrintParts(CLgNode* node, const std::vector<AnsiString>& parts, int x, int y, bool seen,
                             bool selected, TColor fill) {
    const TColor colours[5] = {selected ? TableColourSelected : TableColour, selected ? clHighlightText : clWindowText,
                               selected ? clHighlightText : clWindowText, selected ? ValueColourSelected : ValueColour,
                               selected ? clHighlightText : clWindowText};
    for (size_t i = 0; i < parts.size() && i < 5; ++i) {
        // An empty part gets the same position as the part after it, since it adds no width.
        node->PartPos[i] = TLgPoint{x, y};
        if (seen && !parts[i].IsEmpty()) canvas_->Text(x, y, parts[i], colours[i], fill);
        x += parts[i].IsEmpty() ? 0 : canvas_->TextWidth(parts[i]);
    }
    // The sixth entry is the end of the text, so part i spans PartPos[i] to PartPos[i + 1], the
    // last one included.
    node->PartPos[5] = TLgPoint{x, y};
}

void CFlowLayout::ConnectAnd(const TLgRect& l, const TLgRect& r) {
    const int m = std::min(l.Top, r.Top) + MidY;
    canvas_->Line(l.Right, m, r.Left, m);
}

// A bar on the left joins the middle lines of the upper and the lower operand; the shorter one's middle
// line is carried to the right edge of the longer one, where a second bar joins them.
void CFlowLayout::ConnectOr(const TLgRect& l, const TLgRect& r) {
    const int m = MidY;
    canvas_->Line(l.Left, l.Top + m, l.Left, r.Top + m);
    // If the upper operand ends at 152 and the lower at 120, the lower middle line runs on from
    // 120 to 152 and the closing bar stands at 152.
    if (l.Right > r.Right) {
        canvas_->Line(r.Right, r.Top + m, l.Right, r.Top + m);
        canvas_->Line(l.Right, r.Top + m, l.Right, l.Top + m);
    } else if (r.Right > l.Right) {
        canvas_->Line(l.Right, l.Top + m, r.Right, l.Top + m);
        canvas_->Line(r.Right, l.Top + m, r.Right, r.Top + m);
    } else {
        // Both right edges are equal here, so this line is the vertical closing bar itself.
        canvas_->Line(l.Right, l.Top + m, r.Right, r.Top + m);
    }
}
