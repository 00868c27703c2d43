// TStringGridEx cell drawing: merged rectangles, frozen data, column fonts and colours, stripes and marked
// rows, display masks, fixed-cell layout, vertical headings, cell style escapes, and row heights that
// follow the texts.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/FormatFloat.h"
#include "rtl/FormatMaskText.h"
#include "views/StringGridEx.h"

namespace {

// Starts a style escape: this byte, a delimiter of one character, the body, and the delimiter
// again. With "/" as delimiter and the body C1FF, the text after it is drawn in colour 0xFF.
constexpr char kEscape = 27;

// The escape body's number: hexadecimal digits only, at most 32 bits; -1 for anything else.
int HexValue(const AnsiString& digits) {
    // Eight digits fill the 32 bits exactly, so the sum below cannot overflow.
    if (digits.IsEmpty() || digits.Length() > 8) return -1;
    uint32_t v = 0;
    for (int i = 1; i <= digits.Length(); ++i) {
        char c = digits[i];
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (d < 0) return -1;
        // "1F" gives 1 * 16 + 15 = 31.
        v = v * 16 + static_cast<uint32_t>(d);
    }
    // "FFFFFFFF" also comes out as -1, so ProcEsc ignores it like a bad number.
    return static_cast<int>(v);
}

}  // namespace

bool IsFigure(const AnsiString& text) {
    const std::string& t = text.str();
    size_t i = t.find_first_not_of(' '), end = t.find_last_not_of(' ');
    // An empty or blank text is no figure. The test must come before end is moved one past the
    // last character.
    if (i == std::string::npos) return false;
    ++end;
    if (t[i] == '+' || t[i] == '-') ++i;
    bool digits = false, point = false;
    for (; i < end; ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            // Separators count after a digit and before the point, without a check of their
            // spacing: "1,234.5" and "1,2" both pass, ",5" does not.
            digits = true;
        } else if (c == ',' && digits && !point) {
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A sign or a point alone is no figure.
    if (!digits) return false;
    if (i < end && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < end && (t[i] == '+' || t[i] == '-')) ++i;
        const size_t from = i;
        while (i < end && t[i] >= '0' && t[i] <= '9') ++i;
        // An exponent needs a digit of its own, so "1E" and "1E+" are texts.
        if (i == from) return false;
    }
    if (i < end && t[i] == '%') ++i;
    // Whatever is left over makes it a text: "12-3" stops at the second sign.
    return i == end;
}

void TStringGridEx::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    // 1. Drawing options and the row's mark.
    FOptEx = Options() + TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine};
    const TGridOptions opts = Options();
    if (ARow < static_cast<int>(FRowSelects.size())) {
        // The stored mark is brought up to date while painting. Outside row selection, while
        // editing and in heading rows it is cleared. A selected row is marked unless UnmarkRows is
        // in force, and without range selection no other row stays marked. Otherwise the stored
        // mark stands.
        bool mark = FRowSelects[static_cast<size_t>(ARow)];
        if (!opts.Contains(goRowSelect) || opts.Contains(goEditing) || ARow < FixedRows())
            mark = false;
        else if (AState.Contains(gdSelected))
            mark = !FUnmarked;
        else if (!opts.Contains(goRangeSelect))
            mark = false;
        FRowSelects[static_cast<size_t>(ARow)] = mark;
    }

    // 2. A cell of a merged block draws the whole block, as its owner.
    TRect r = ARect;
    // ACol, ARow and r are changed in place, so everything below works on the owner and the
    // block's full rectangle.
    if (FSpanFlag) MergeSpan(ACol, ARow, r);

    // 3. Frozen places show their data column (row) and are drawn as data cells.
    int dataCol = ACol, dataRow = ARow;
    // The same mapping as in MouseToCell: with FFixedColCap 1 and FFixedColIdx 5, place 2 shows
    // column 6. Without frozen columns FMinLeftCol is not above FFixedColCap, so nothing is
    // mapped.
    if (ACol >= FFixedColCap && ACol < FMinLeftCol) dataCol = ACol - FFixedColCap + FFixedColIdx;
    if (ARow >= FFixedRowCap && ARow < FMinTopRow) dataRow = ARow - FFixedRowCap + FFixedRowIdx;
    const bool frozenCol = FFixedColDat > 0 && ACol >= FFixedColCap && ACol < FixedCols();
    const bool frozenRow = FFixedRowDat > 0 && ARow >= FFixedRowCap && ARow < FixedRows();
    // The places of frozen columns in the caption rows, and of frozen rows in the caption columns,
    // stay fixed cells. The others lose gdFixed and get the looks of data.
    if ((frozenCol && ARow >= FFixedRowCap) || (frozenRow && ACol >= FFixedColCap)) AState >> gdFixed;

    // 4 and 5.
    DrawCellStr(Cells(dataCol, dataRow), ACol, ARow, r, AState);
    TCustomGrid::DrawCell(ACol, ARow, r, AState);
}

void TStringGridEx::MergeSpan(int& ACol, int& ARow, TRect& r) const {
    const int lw = GridLineWidth();
    int cs = GetColSpan(ACol, ARow);
    // A negative span is the distance back to the owner, so the walk takes that many steps left,
    // each by a column width and a grid line.
    if (cs < 0) {
        for (int k = 0; k < -cs && ACol > 0; ++k) {
            --ACol;
            r.Left -= ColWidths(ACol) + lw;
        }
        // The rectangle shrinks to the owner's own column and then grows over the block. With
        // columns of 50, a line of 1 and a span of 3, a last cell with Left 102 ends up with Left
        // 0 and Right 50 + 51 + 51 = 152.
        r.Right = r.Left + ColWidths(ACol);
        cs = GetColSpan(ACol, ARow);
    }
    for (int k = 1; k < cs && ACol + k < ColCount(); ++k) r.Right += ColWidths(ACol + k) + lw;
    // Read after the column walk, because ACol now names the owner's column, whose cells hold the
    // row distances for the block.
    int rs = GetRowSpan(ACol, ARow);
    if (rs < 0) {
        for (int k = 0; k < -rs && ARow > 0; ++k) {
            --ARow;
            r.Top -= RowHeights(ARow) + lw;
        }
        r.Bottom = r.Top + RowHeights(ARow);
        rs = GetRowSpan(ACol, ARow);
    }
    for (int k = 1; k < rs && ARow + k < RowCount(); ++k) r.Bottom += RowHeights(ARow + k) + lw;
}

TColor TStringGridEx::GetBrushColor(int ACol, int ARow) const {
    // Stripes take precedence over the column colours; even rows get the stripe colour.
    if (FGridStyle == gsStriped) return ARow % 2 == 0 ? FStripeColor : Color();
    TGridColumn* col = ColumnItem(ACol);
    return col ? col->Color() : Color();
}

AnsiString TStringGridEx::GetDisplayText(const AnsiString& S, const AnsiString& Mask) const {
    bool numeric = !S.IsEmpty();
    for (int i = 1; i <= S.Length() && numeric; ++i) {
        char c = S[i];
        // Digits, signs and points alone select the number mask. A text such as "1,000" or "1E5"
        // goes to FormatMaskText.
        numeric = c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
    }
    if (!numeric) return FormatMaskText(Mask, S);
    double v;
    // Signs and points alone ("-", "1.2.3") are no number: the text shows as it is.
    if (!CStrToDouble(S.c_str(), v)) return S;
    return FormatFloat(Mask, v);
}

void TStringGridEx::DrawCellStr(AnsiString S, int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    TGridColumn* col = ColumnItem(ACol);
    if (!col || ARect.Width() <= 0) return;
    TCanvas& canvas = Canvas();
    const bool fixed = AState.Contains(gdFixed);
    TRect d = ARect;

    // 1. Font, background and the text to show.
    if (!fixed) {
        // Without horizontal lines the background also covers the strip where the line would be,
        // so no gap shows between rows.
        if (Options().Contains(goHorzLine) && !FDrawHorzLine) d.Bottom += GridLineWidth();
        canvas.Font().Assign(col->Font());
        if (RowSelects(ARow)) {
            // ProcEsc recognises a marked row by this brush colour and then leaves its colours
            // alone.
            canvas.Brush().Color = clHighlight;
            canvas.Font().SetColor(clHighlightText);
        } else {
            canvas.Brush().Color = GetBrushColor(ACol, ARow);
        }
        if (!S.IsEmpty() && !col->DisplayMask().IsEmpty()) S = GetDisplayText(S, col->DisplayMask());
    } else {
        canvas.Font().Assign(col->FixCellFont());
        canvas.Brush().Color = FixedColor();
        // The column's caption is a fallback for row 0; a text in the cell itself wins.
        if (S.IsEmpty() && ARow == 0) S = col->Caption();
        // A heading cell the program made the current cell (a pop-up on a column points the selection at
        // its heading) stands out as selected; a click never selects a fixed cell, and a grid without data
        // rows, whose current cell can only lie in the headings, marks none.
        if (ARow < FixedRows() && ACol >= FixedCols() && RowCount() > FixedRows() && Col() == ACol &&
            Row() == ARow) {
            canvas.Brush().Color = clHighlight;
            canvas.Font().SetColor(clHighlightText);
        }
    }
    // Kept for DrawCellBackground below, so that a current heading cell keeps its highlight there
    // too.
    const TColor fixedBack = canvas.Brush().Color;
    canvas.Brush().Style = bsSolid;

    // 2.
    canvas.FillRect(d);

    // 3. Margins; a row too low for them centres the text vertically.
    int m = DefaultRowHeight() >= 18 ? 2 : 1;
    if (fixed) ++m;
    d = TRect{ARect.Left + 2 + m, ARect.Top + m, ARect.Right - 2 - m, ARect.Bottom - m};
    const int hA = canvas.TextHeight("A");
    if (d.Height() < hA) {
        // A data cell 16 high leaves 12 between its margins. A text height of 14 does not fit
        // there, so it gets (16 - 14) / 2 = 1 above and below. A text higher than the cell starts
        // at its top.
        int dd = (ARect.Height() - hA) / 2;
        if (dd < 0) dd = 0;
        d.Top = ARect.Top + dd;
        d.Bottom = ARect.Bottom - dd;
    }

    // 4. Text flags.
    unsigned flags = DT_EDITCONTROL;
    if (col->Wordwrap()) flags |= DT_WORDBREAK;
    if (!col->MultiLine) flags |= DT_SINGLELINE;
    // The column's alignment applies to data cells, and to fixed cells too while FFixedCenter is
    // off. With it on, headings are centred at the bottom and the row captions are set to the
    // right, halfway up.
    if (!fixed || !FFixedCenter) {
        if (col->Alignment() == taRightJustify)
            flags |= DT_RIGHT;
        else if (col->Alignment() == taCenter)
            flags |= DT_CENTER;
    } else if (ARow < FixedRows()) {
        flags |= DT_CENTER | DT_BOTTOM;
    } else {
        flags |= DT_RIGHT | DT_VCENTER;
    }

    // 5. The edge of the frozen area; the fixed background.
    if (!fixed) {
        // The canvas pen is shared with other drawing, so it is saved and put back around the edge
        // lines.
        TPen savedPen;
        savedPen.Assign(canvas.Pen());
        canvas.Pen().Color = clBlack;
        canvas.Pen().Width = 1;
        canvas.Pen().Style = psSolid;
        canvas.Pen().Mode = pmCopy;
        // There is an edge just where frozen columns exist, and it is drawn by the last of them.
        if (FixedCols() > FFixedColCap && ACol == FixedCols() - 1) {
            canvas.MoveTo(ARect.Right, ARect.Top);
            canvas.LineTo(ARect.Right, ARect.Bottom + 1);
        }
        if (FixedRows() > FFixedRowCap && ARow == FixedRows() - 1) {
            canvas.MoveTo(ARect.Left, ARect.Bottom);
            canvas.LineTo(ARect.Right + 1, ARect.Bottom);
        }
        canvas.Pen().Assign(savedPen);
    } else {
        DrawCellBackground(ARect, fixedBack, AState, ACol, ARow);
    }

    // 6. Vertical writing of a heading too wide for its column.
    bool tate = false;
    if (fixed && col->TateWrite()) {
        TRect m1{0, 0, 0, 0};
        DrawText(canvas, S, m1, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        // AdjustRowHeight uses the same allowance of 8, and the two must agree or the row would
        // not have the height for the vertical text. In a column of 40 a text 33 wide is written
        // vertically, one of 32 is not.
        tate = m1.Width() > ARect.Width() - 8;
    }

    // 7. Bottom and middle alignment of several lines.
    if (!tate && (flags & (DT_BOTTOM | DT_VCENTER))) {
        TRect m2 = d;
        int h = DrawText(canvas, S, m2, flags | DT_CALCRECT | DT_NOPREFIX);
        if (h > 0) {
            if (flags & DT_BOTTOM)
                d.Top = d.Bottom - h;
            else
                d.Top += (d.Height() - h) / 2;
        }
    }

    // 8.
    if (tate)
        TateDrawStr(canvas, ARect, S, d, flags | DT_NOPREFIX);
    else
        DrawCellEscStr(canvas, ARect, S, d, flags | DT_NOPREFIX, false, fixed || col->TextOnly);

    // 9. Raised edges of fixed cells.
    if (fixed && Ctl3D()) {
        TRect e = ARect;
        unsigned first = 0, second = 0;
        // DrawCell puts both fixed line options into FOptEx, so a fixed cell painted through it
        // gets all four edges whatever the grid's options are.
        if (FOptEx.Contains(goFixedVertLine)) {
            first |= BF_RIGHT;
            second |= BF_LEFT;
        }
        if (FOptEx.Contains(goFixedHorzLine)) {
            first |= BF_BOTTOM;
            second |= BF_TOP;
        }
        if (!FOptEx.Contains(goFixedVertLine))
            e.Right += GridLineWidth();
        else if (!FOptEx.Contains(goFixedHorzLine))
            e.Bottom += GridLineWidth();
        DrawEdge(canvas, e, BDR_RAISEDINNER, first);
        DrawEdge(canvas, e, BDR_RAISEDINNER, second);
    }

    // 10. The focus rectangle, when the grid does not draw it itself.
    if (!DefaultDrawing() && AState.Contains(gdFocused) &&
        !(FOptEx.Contains(goEditing) && FOptEx.Contains(goAlwaysShowEditor)) && !FOptEx.Contains(goRowSelect))
        canvas.DrawFocusRect(ARect);
}

AnsiString TStringGridEx::ApplyEscapes(TCanvas& canv, const AnsiString& S) {
    // Collects the visible text and hands each complete body to ProcEsc, which changes the font
    // and brush of canv at once. The changes stay there for the caller to measure and draw with.
    enum { kNormal, kDelimiter, kBody } state = kNormal;
    AnsiString visible, body, delimiter;
    const char* p = S.c_str();
    const char* end = p + S.Length();
    while (p < end) {
        // Goes by whole characters, so that the second byte of a double-byte character is not
        // mistaken for an escape or a delimiter.
        int n = MbcsCharLen(p, end);
        AnsiString ch(p, n);
        p += n;
        switch (state) {
            case kNormal:
                if (n == 1 && ch[1] == kEscape)
                    state = kDelimiter;
                else
                    visible += ch;
                break;
            case kDelimiter:
                // Any character may serve as delimiter, which lets the writer choose one that the
                // body does not contain.
                delimiter = ch;
                body = AnsiString();
                state = kBody;
                break;
            case kBody:
                if (ch == delimiter) {
                    ProcEsc(canv, body);
                    state = kNormal;
                } else {
                    body += ch;
                }
                break;
        }
    }
    // An escape left open returns the whole text. The escapes completed before it have already
    // taken effect on the canvas.
    return state != kNormal ? S : visible;
}

void TStringGridEx::DrawCellEscStr(TCanvas& canv, const TRect& FRect, const AnsiString& S, const TRect& DRect,
                                   unsigned Flags, bool shrinkToFit, bool text) {
    const TColor oldBack = ColorToRGB(canv.Brush().Color);
    const AnsiString visible = ApplyEscapes(canv, S);
    // Compared as RGB values, since a system colour and a plain one can be the same colour. The
    // cell is filled again just when an escape changed the background.
    if (FRect.Width() > 0 && ColorToRGB(canv.Brush().Color) != oldBack) {
        canv.Brush().Style = bsSolid;
        canv.FillRect(FRect);
    }
    // Measured in the font the escapes chose (bold included), as it is drawn: the widest of its lines (a
    // line feed's byte is never part of a double-byte character).
    const int height = canv.Font().Height();
    auto widest = [&canv, &visible, Flags] {
        if (Flags & DT_SINGLELINE) return canv.TextWidth(visible);
        int most = 0;
        const std::string& all = visible.str();
        // Runs up to and including the text's length; from then becomes the length plus one and
        // ends the loop. A carriage return before the line feed is not measured.
        for (size_t from = 0; from <= all.size();) {
            size_t to = all.find('\n', from);
            if (to == std::string::npos) to = all.size();
            std::string line = all.substr(from, to - from);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            most = std::max(most, canv.TextWidth(AnsiString(line.c_str())));
            from = to + 1;
        }
        return most;
    };
    if (shrinkToFit && !(Flags & DT_WORDBREAK) && DRect.Width() > 0) {
        const int room = DRect.Width();
        int h = height;
        for (int width = widest(); width > room && std::abs(h) > 1; width = widest()) {
            // In proportion to the overflow, and at least a pixel smaller each time.
            int next = static_cast<int>(static_cast<long long>(h) * room / width);
            if (std::abs(next) >= std::abs(h)) next = h < 0 ? h + 1 : h - 1;
            h = next;
            canv.Font().SetHeight(h);
        }
    }
    TRect d = DRect;
    if (!shrinkToFit && !text && (Flags & DT_SINGLELINE) && DRect.Width() > 0 && IsFigure(visible) &&
        canv.TextWidth(visible) > DRect.Width()) {
        // A figure is never cut (a cut sign or leading digit shows another number): too wide for its
        // cell, it shows as "#" marks across the cell.
        const int mark = std::max(1, canv.TextWidth("#"));
        // A cell 47 wide with marks of 10 gets four of them, and a cell narrower than one mark
        // still gets one.
        DrawText(canv, AnsiString(std::string(static_cast<size_t>(std::max(1, DRect.Width() / mark)), '#').c_str()), d,
                 Flags);
    } else {
        DrawText(canv, visible, d, Flags);
    }
    canv.Font().SetHeight(height);
    // The style goes back to plain, not to what it was on entry, and colours set by escapes stay
    // on the canvas. A caller that draws on sets its font and brush anew, as DrawCellStr does for
    // each cell.
    canv.Font().SetStyle(TFontStyles{});
}

void TStringGridEx::ProcEsc(TCanvas& canv, const AnsiString& Esc) {
    // A body is "C", a kind and at least two hexadecimal digits: "C2FF00" sets the background to
    // 0xFF00. Anything else is ignored.
    if (Esc.Length() < 4 || Esc[1] != 'C') return;
    const int value = HexValue(Esc.SubString(3, Esc.Length() - 2));
    if (value == -1) return;
    const bool marked = canv.Brush().Color == clHighlight;
    switch (Esc[2]) {
        case '1':
            if (!marked) canv.Font().SetColor(value);
            break;
        case '2':
            if (!marked) canv.Brush().Color = value;
            break;
        case '3': {
            // The bits are added to the style in force and take nothing away: 5 adds bold and
            // underline.
            TFontStyles style = canv.Font().Style();
            if (value & 1) style << fsBold;
            if (value & 2) style << fsItalic;
            if (value & 4) style << fsUnderline;
            if (value & 8) style << fsStrikeOut;
            canv.Font().SetStyle(style);
            break;
        }
        default: break;
    }
}

TFont* TStringGridEx::MakeTateFont(const TFont& Font) {
    auto* f = new TFont;
    f->SetPixelsPerInch(Font.PixelsPerInch());
    // One point larger than the original: size 9 at 96 pixels per inch gives MulDiv(10, 96, 72) =
    // 13, negative to mean the character height.
    f->SetHeight(-MulDiv(Font.Size() + 1, Font.PixelsPerInch(), 72));
    // In tenths of a degree: the text runs downwards. The "@" before the name below selects the
    // Windows variant of the font whose wide characters stand upright in vertical writing.
    f->SetOrientation(2700);
    f->SetStyle(TFontStyles{});
    f->SetCharset(Font.Charset());
    f->SetColor(Font.Color());
    f->SetName("@" + Font.Name());
    return f;
}

void TStringGridEx::TateDrawStr(TCanvas& canv, const TRect&, const AnsiString& S, const TRect& DRect, unsigned) {
    TFont saved;
    saved.Assign(canv.Font());
    std::unique_ptr<TFont> tate(MakeTateFont(canv.Font()));
    canv.Font().Assign(*tate);
    TRect m{0, 0, 0, 0};
    DrawText(canv, S, m, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE);
    TRect d = DRect;
    // Turned this way, the text extends to the left of its starting point, so the start lies half
    // the line's thickness right of the middle. With a width of 30 and a thickness of 14 it is (30
    // + 14) / 2 + 2 = 24 from the left.
    d.Left += (DRect.Width() + m.Height()) / 2 + 2;
    DrawText(canv, S, d, DT_NOPREFIX | DT_NOCLIP);
    canv.Font().Assign(saved);
}

void TStringGridEx::AdjustRowHeight(int ARow) {
    if (ARow < 0 || ARow >= RowCount()) return;
    int maxSpan = 1, breaks = 0;
    for (int c = 0; c < ColCount(); ++c) {
        maxSpan = std::max(maxSpan, GetRowSpan(c, ARow));
        const AnsiString& s = Cells(c, ARow);
        int n = 0;
        for (int i = 1; i <= s.Length(); ++i) {
            // A carriage return with its line feed counts as one break, and either of them alone
            // counts as well.
            if (s[i] == '\r')
                ++n;
            else if (s[i] == '\n' && (i == 1 || s[i - 1] != '\r'))
                ++n;
        }
        breaks = std::max(breaks, n);
    }
    // A grid not yet placed in a window measures by its font's height alone.
    const bool hasParent = parentWidget() != nullptr || isVisible();
    // The row grows when its texts have more lines than the rows its tallest merged block covers.
    // Two breaks with a text height of 13 and a default height of 20 give 2 * 14 + 20 = 48.
    if (breaks + 1 > maxSpan) {
        int h = hasParent ? Canvas().TextHeight("A") : std::abs(Font().Height());
        SetRowHeights(ARow, breaks * (h + 1) + DefaultRowHeight());
    }
    if (ARow < FixedRows() && hasParent) {
        int H = DefaultRowHeight();
        TFont saved;
        saved.Assign(Canvas().Font());
        for (int c = 0; c < ColCount() && c < FGridColumns->Count(); ++c) {
            TGridColumn* col = FGridColumns->Items(c);
            const AnsiString& s = Cells(c, ARow);
            // Covered cells are left out; their owner is measured over the whole block.
            if (!col->TateWrite() || s.IsEmpty() || GetColSpan(c, ARow) < 0 || GetRowSpan(c, ARow) < 0) continue;
            int W = ColWidths(c);
            for (int k = 1; k < GetColSpan(c, ARow) && c + k < ColCount(); ++k) W += GridLineWidth() + ColWidths(c + k);
            Canvas().Font().Assign(col->FixCellFont());
            TRect m{0, 0, 0, 0};
            DrawText(Canvas(), s, m, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            H = std::max(H, m.Height() + 4);
            if (W < m.Width() + 8) {
                std::unique_ptr<TFont> tate(MakeTateFont(col->FixCellFont()));
                Canvas().Font().Assign(*tate);
                TRect v{0, 0, 0, 0};
                DrawText(Canvas(), s, v, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
                // The text is measured as if it ran across, so its width is the height it needs
                // when written downwards.
                H = std::max(H, v.Width() + 4);
            }
        }
        Canvas().Font().Assign(saved);
        SetRowHeights(ARow, H);
    }
}

void TStringGridEx::WidenColToFit(int ACol, const AnsiString& S) {
    TGridColumn* col = ColumnItem(ACol);
    if (!col || S.IsEmpty() || ColWidths(ACol) < 0) return;
    TCanvas& canvas = Canvas();
    // ApplyEscapes changes both font and brush colour, so both are saved and put back.
    TFont savedFont;
    savedFont.Assign(canvas.Font());
    const TColor savedBrush = canvas.Brush().Color;
    canvas.Font().Assign(col->Font());
    const AnsiString visible = ApplyEscapes(canvas, col->DisplayMask().IsEmpty() ? S : GetDisplayText(S, col->DisplayMask()));
    // The margins DrawCellStr leaves on either side of a data cell's text.
    const int margin = 2 + (DefaultRowHeight() >= 18 ? 2 : 1);
    // A text 50 wide with a margin of 4 needs 58.
    const int need = canvas.TextWidth(visible) + 2 * margin;
    canvas.Font().Assign(savedFont);
    canvas.Brush().Color = savedBrush;
    if (need > ColWidths(ACol)) SetColWidths(ACol, need);
}

void TStringGridEx::AdjustColWidth(int ACol) {
    if (ACol < 0 || ACol >= ColCount()) return;
    int widest = 0;
    for (int r = 0; r < RowCount(); ++r) {
        // The added line feed closes the last line, so the loop needs no extra step after it.
        AnsiString s = Cells(ACol, r) + "\n";
        int start = 1;
        for (int i = 1; i <= s.Length(); ++i) {
            // Between a carriage return and its line feed lies an empty line, which cannot widen
            // the result beyond the padding of two blanks.
            if (s[i] != '\r' && s[i] != '\n') continue;
            widest = std::max(widest, Canvas().TextWidth(s.SubString(start, i - start) + "  "));
            start = i + 1;
        }
    }
    // Sets the width outright, so a column can also become narrower, unlike in WidenColToFit.
    SetColWidths(ACol, widest + 2 * GridLineWidth() + 4);
}
