// Writing the data part of a page region.
#include "cards/html/HtmlDataPart.h"

#include <algorithm>

#include "cards/html/HtmlEscape.h"
#include "cards/html/HtmlLayoutText.h"
#include "cards/html/HtmlPageTemplate.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"
#include "rtl/HtmlEscape.h"
#include "rtl/Stream.h"
#include "script/QvStrMacro.h"
#include "script/crypto/QvCipher.h"
#include "summary/SummaryMod.h"

namespace HtmlPage {
namespace {
// One placed element (CDivRect): its rectangle, whether it flows (an expandable table), its designer index.
struct TPlace {
    // Points into the vector passed to Write, so it is good only while that call runs.
    const THtmlElement* Element = nullptr;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Expanding = false;
    // Index in the caller's list. It brings a group back to designer order after the sort by top;
    // -1 marks the empty first place.
    int Order = -1;
};

// The line goes out as it is, with no escaping, so callers escape any outside text before they
// build it.
void Put(std::string& out, const AnsiString& line) {
    out += line.str();
    out += "\r\n";
}

// The table kind is a field of several values inside Flags, so it is masked out and compared; the
// other flag bits do not matter.
bool IsExpandable(const THtmlElement& e) { return e.Kind == ekTable && (e.Flags & tfKindMask) == tkExpandable; }

// The columns a table shows: the summary's grid captions with the total view on (expandable tables) or off.
CCapInfoList* TableCaps(const THtmlElement& table) {
    CSummaryMod* sum = table.Summary;
    if (!sum) return nullptr;
    const bool total = sum->GetFlagTotal();
    // The total view is a flag on the summary itself and decides which captions come back. It is
    // switched only around GetGridCaps and then put back, so that asking for captions does not
    // change the summary for its other users.
    sum->SetFlagTotal(IsExpandable(table));
    CCapInfoList* caps = sum->GetGridCaps();
    sum->SetFlagTotal(total);
    return caps;
}

// The narrowest an expandable table can be: 13 pixels a column, the borders and the column widths.
int ExpandableWidth(const THtmlElement& table) {
    CCapInfoList* caps = TableCaps(table);
    // One more than the captions, for the +/- column. Two captions 64 and 100 wide give 13 * 3 + 1
    // + 16 = 56, then 56 + 164 = 220 pixels; without captions the result is 30.
    const int count = (caps ? caps->Count() : 0) + 1;
    int width = 13 * count + 1 + 16;  // the +/- column is 16 pixels wide
    for (int i = 0; caps && i < caps->Count(); ++i) width += caps->Get(i)->Width;
    return width;
}

// A heading cell of the grid: its text, width and spans (0 when another cell covers it).
struct THeadCell {
    AnsiString Text;
    int Width = 64;
    int ColSpan = 1;
    int RowSpan = 1;
};

// The fixed rows of a table: the +/- column or the line-number column first when shown, then a cell per
// caption and heading row, multi-row headings spanning as the captions say.
std::vector<std::vector<THeadCell>> HeadingRows(const THtmlElement& table, CCapInfoList* caps, bool leadColumn) {
    std::vector<std::vector<THeadCell>> rows;
    // A transposed table, or one without captions, gets no fixed rows here, so WriteTable writes
    // an empty table body and has no heading rows to delete later.
    if (!caps || (table.Flags & tfTransposed)) return rows;
    const int height = caps->GetRowCount();
    for (int k = 0; k < height; ++k) {
        std::vector<THeadCell> row;
        if (leadColumn) {
            THeadCell lead;
            lead.Width = 16;
            // The lead cell spans the full heading height from row 0. In later rows it has zero
            // spans and is not written, but it keeps its slot so that index 0 is still the lead
            // column.
            lead.RowSpan = k == 0 ? height : 0;
            lead.ColSpan = k == 0 ? 1 : 0;
            row.push_back(lead);
        }
        for (int j = 0; j < caps->Count(); ++j) {
            CCapInfo* cap = caps->Get(j);
            THeadCell cell;
            cell.Width = cap->Width;
            cell.ColSpan = caps->GetColSpan(j, k);
            bool covered = false;
            // A cell is covered when a row above spans down past it. If row 0 of a caption spans
            // 2, then row 1 is covered because 0 + 2 > 1, while row 2 is not because 0 + 2 > 2
            // fails.
            for (int above = 0; above < k && !covered; ++above)
                covered = above + std::max(cap->GetRowCount(above), 1) > k;
            cell.RowSpan = covered ? 0 : std::max(cap->GetRowCount(k), 1);
            // Only cells that will be written need a text. StripES runs before the escape, so it
            // sees the raw name and not entities.
            if (cell.ColSpan > 0 && cell.RowSpan > 0)
                cell.Text = HtmlEscape(CCapInfo::StripES(table.Summary->GetRowName(cap, k)), HtmlForm::Text);
            row.push_back(cell);
        }
        rows.push_back(row);
    }
    return rows;
}
}  // namespace

AnsiString THtmlDataPart::ImgElement(const AnsiString& src, const AnsiString& id, int left, int top, int width,
                                     int height) {
    // src goes into the attribute unchanged, so callers pass a UrlName result or a base64 data
    // URL; id is escaped here.
    AnsiString line;
    line.sprintf("<img src='%s' alt='Talvenor Graph' width=%d height=%d id='%s' style='position:absolute; "
                 "left:%dpx; top:%dpx; width:%dpx; height:%dpx;'>",
                 src.c_str(), width, height, AttrEscape(id).c_str(), left, top, width, height);
    return line;
}

AnsiString THtmlDataPart::MemoText(const THtmlElement& memo) {
    // Without an evaluator, "$(" and "$$(" are ordinary text and are not rewritten.
    if (!memo.Macro) return memo.HtmlEscape ? HtmlEscape(memo.Text, HtmlForm::Text) : memo.Text;
    if (memo.HtmlEscape) {
        AnsiString text = memo.Text;
        // The whole text is evaluated first and escaped once afterwards, so markup in the frame
        // and in the values is escaped alike. GetMacroStr works in place, hence the copy.
        memo.Macro->GetMacroStr(text);
        return HtmlEscape(text, HtmlForm::Text);
    }
    // The author's markup stays; each value an expression puts in is escaped, so no record value becomes
    // markup or script. An escaped "$$(" is the literal "$(".
    const AnsiString src = memo.Text;
    const char* s = src.c_str();
    const int n = src.Length();
    std::string out;
    int i = 0;
    while (i < n) {
        // All three characters are consumed at once. If only the first "$" were copied, the next
        // pass would meet "$(" and evaluate it.
        if (s[i] == '$' && i + 2 < n && s[i + 1] == '$' && s[i + 2] == '(') {
            out += "$(";
            i += 3;
            continue;
        }
        if (s[i] == '$' && i + 1 < n && s[i + 1] == '(') {
            AnsiString value;
            int length = 0;
            // The evaluator is shared with other frames, so its ScanOnly is put back after each
            // expression, whether or not the expression succeeded.
            const bool scanOnly = memo.Macro->ScanOnly;
            const bool ok = memo.Macro->GetMacroExpr_x(s + i + 2, length, value);
            memo.Macro->ScanOnly = scanOnly;
            // length counts from just after "$(". For "$(ab)" at i = 10 with length 2, close is
            // 14, the ")" itself, and scanning goes on at 15. If evaluation fails or no ")" stands
            // there, the "$" is copied below as plain text.
            const int close = i + 2 + length;
            if (ok && close < n && s[close] == ')') {
                out += HtmlEscape(value, HtmlForm::Text).str();
                i = close + 1;
                continue;
            }
        }
        // The author's markup steps as the escape does: a lead byte that forms no character is dropped.
        const int len = Cp932CharLen(s + i, s + n);
        out.append(s + i, static_cast<size_t>(len));
        // A length of 0 appends nothing, but i must still move by one byte or the loop would never
        // end.
        i += len == 0 ? 1 : len;
    }
    return AnsiString(out);
}

AnsiString THtmlDataPart::MemoBlock(const THtmlElement& memo, int left, int top, int width, int height) {
    // ColorToRGB turns system colours such as clWindowText into real ones. Red is the low byte, so
    // 0x0000FF is written as rgb(255,0,0).
    const TColor font = ColorToRGB(memo.Font.Color);
    AnsiString background;
    if (!memo.Transparent) background = "background-color:" + CssRgb(memo.Color) + ";";
    AnsiString block;
    // A font height may be negative and is written as its absolute value, -12 as 12px. The font
    // name passes CssName because it stands inside the quoted style attribute.
    block.sprintf("<div style='position:absolute; left:%dpx; top:%dpx; width:%dpx; height:%dpx; "
                  "color:rgb(%d,%d,%d); border:%dpx solid black; text-align:%s; font-family:%s; "
                  "font-size:%dpx; font-style:%s; font-weight:%s; %s'>\r\n",
                  left, top, width, height, static_cast<int>(font & 0xFF), static_cast<int>((font >> 8) & 0xFF),
                  static_cast<int>((font >> 16) & 0xFF), memo.Border ? 1 : 0,
                  memo.Align == 1 ? "center" : memo.Align == 2 ? "right" : "left", CssName(memo.Font.Name).c_str(),
                  memo.Font.Px < 0 ? -memo.Font.Px : memo.Font.Px, memo.Font.Italic ? "italic" : "normal",
                  memo.Font.Bold ? "bold" : "normal", background.c_str());
    block += MemoText(memo);
    block += "\r\n</div>\r\n";
    return block;
}

bool THtmlDataPart::WritePicture(const THtmlElement& element, int position, int left, int top, int width,
                                 int height, std::string& out) {
    // A balloon stands at its own bounds, moved as its frame's placement was.
    if (element.HasPictureBounds) {
        // The caller may already have shifted the frame, so the picture moves by the same amount.
        // With the frame at 500, placed at 100, and the picture at 480, top becomes 100 + 480 -
        // 500 = 80.
        left += element.PictureLeft - element.Left;
        top += element.PictureTop - element.Top;
        width = element.PictureWidth;
        height = element.PictureHeight;
    }
    AnsiString path;
    // Region 1 and position 3 with base "page" give "page_img1x3.gif". Positions differ within a
    // region, so names do not clash there. The name is built for embedded pictures too, since the
    // img id comes from it.
    path.sprintf("%s_img%dx%d.gif", options_.PictureBase.c_str(), options_.Region, position);
    std::string gif;
    // A missing maker, a failed one and an empty result all count as not made.
    const bool made = element.Picture && element.Picture(width, height, gif) && !gif.empty();
    AnsiString src;
    if (options_.Embed) {
        // A picture that cannot be had for embedding leaves its src empty; the page is still written.
        if (made) src = "data:image/gif;base64," + CQvCipher().encode_bs64(gif.data(), static_cast<int>(gif.size()));
    } else {
        // A linked picture must exist as a file, so here a failure stops the whole data part,
        // unlike the embedded case.
        if (!made) {
            Error = (element.Kind == ekChart ? "グラフの画像を作れませんでした: " : "吹き出しの画像を作れませんでした: ") +
                    ExtractFileName(path);
            return false;
        }
        src = UrlName(ExtractFileName(path));
        Pictures.push_back({path, std::move(gif)});
    }
    Put(out, ImgElement(src, ChangeFileExt(ExtractFileName(path), ""), left, top, width, height));
    return true;
}

bool THtmlDataPart::WriteTable(const THtmlElement& table, const AnsiString& id, int left, int top, int width,
                               int height, std::string& out) {
    const bool expandable = IsExpandable(table);
    const int flags = table.Flags;
    const AnsiString fixed = CssRgb(table.FixedColor);
    AnsiString line;
    // 7. The table's style block.
    Put(out, "<style type='text/css'>");
    Put(out, " table." + id + " {");
    if (flags & tfNoWrap) Put(out, "  white-space: nowrap;");
    Put(out, "  font-family: '" + CssName(table.Font.Name) + "';");
    Put(out, line.sprintf("  font-size: %dpx;", table.Font.Px < 0 ? -table.Font.Px : table.Font.Px));
    Put(out, "  border-color: " + CssRgb(options_.BorderColor) + ";");
    Put(out, "  border-width: 3px;\r\n  border-style: solid;\r\n  border-collapse: collapse;\r\n }");
    Put(out, " td.fixed" + id + " { text-align: center; vertical-align: bottom; white-space: nowrap; padding: 2px 0; "
                                "background-color: " + fixed + "; }");
    Put(out, " td.fixedcol" + id + " { text-align: right; vertical-align: middle; padding: 0 4px; "
                                   "background-color: " + fixed + "; }");
    Put(out, " td.even" + id + " { background-color: " + CssRgb(table.StripeColor) + "; }");
    Put(out, " td.odd" + id + " { background-color: " + CssRgb(table.Color) + "; }");
    Put(out, "</style>");
    // 8. The heading part.
    if (expandable) Put(out, line.sprintf(" <div style='position:relative;left:%dpx;'>", left));
    else
        Put(out, line.sprintf(" <div style='position:absolute; overflow:auto; left:%dpx; top:%dpx; width:%dpx; "
                              "height:%dpx;'>",
                              left, top, width, height));
    // The same id serves as CSS class, element id and, further down, JavaScript variable name, so
    // it must be a valid identifier, as "qvo1x3" is.
    Put(out, "<table class='" + id + "' id='" + id + "'>");
    Put(out, " <tbody>");
    CSummaryMod* sum = table.Summary;
    // Line numbers apply only to plain tables that are not transposed; an expandable table uses
    // the lead column for its +/- marks instead.
    const bool numbers = !expandable && (flags & tfLineNumbers) && !(flags & tfTransposed);
    CCapInfoList* caps = TableCaps(table);
    const auto heading = HeadingRows(table, caps, expandable || numbers);
    for (const auto& row : heading) {
        Put(out, "  <tr>");
        for (size_t c = 0; c < row.size(); ++c) {
            const THeadCell& cell = row[c];
            // Covered cells are skipped here and not left out of the row, so c stays the true
            // column number for the lead column test and the widths.
            if (cell.ColSpan <= 0 || cell.RowSpan <= 0) continue;
            AnsiString span;
            if (cell.ColSpan >= 2) span.sprintf(" colspan=\"%d\"", cell.ColSpan);
            else if (cell.RowSpan >= 2) span.sprintf(" rowspan=\"%d\"", cell.RowSpan);
            const char* text = expandable && c == 0 ? "&nbsp;" : cell.Text.c_str();
            if (c == 0)
                line.sprintf("   <td class='fixed%s top' style='padding-left:3ex;'%s>%s</td>", id.c_str(),
                             span.c_str(), text);
            else
                line.sprintf("   <td class='fixed%s top' width=%dpx%s>%s</td>", id.c_str(), cell.Width, span.c_str(),
                             text);
            Put(out, line);
        }
        Put(out, "  </tr>");
    }
    Put(out, " </tbody>\r\n</table>");
    Put(out, " </div>");
    // The script part: the summary's data block and the table's settings.
    Put(out, "<script type='text/javascript'>");
    // Browsers without scripting take the block as an HTML comment. It is closed by "// -->",
    // which a script reads as a comment of its own.
    Put(out, "<!--");
    TMemoryStream block;
    bool ok = true;
    if (!sum) {
        // A table without a summary still gets its script object, with no data block, and does not
        // count as an error.
        Put(out, line.sprintf("var %s = new RaVizaz('%s');", id.c_str(), id.c_str()));
    } else if (expandable) {
        const bool total = sum->GetFlagTotal();
        // ResetTotal runs only if the total view was off, and before it is switched on. The flag
        // then stays on through GetGridData and WriteTotalHtml, and is restored even when writing
        // fails, because ok is tested later.
        if (!total) sum->ResetTotal();
        sum->SetFlagTotal(true);
        sum->GetGridData();
        ok = sum->WriteTotalHtml(&block, id) >= 0;
        sum->SetFlagTotal(total);
        out += block.Bytes();
        Put(out, id + ".qvInit();");
        if (flags & tfExpandTotal) Put(out, id + ".qvCellClick(0);");
    } else {
        const bool total = sum->GetFlagTotal();
        const bool exchanged = sum->GetExchRowCol();
        sum->SetFlagTotal(false);
        sum->InsertSubTotRows();
        // The exchange flag must match the table before captions and data are fetched below. Both
        // saved flags are put back once the block is written.
        sum->SetExchRowCol((flags & tfTransposed) != 0);
        CCapInfoList* shown = sum->GetGridCaps();
        // Taken while the exchange flag is still set for this table, and at least 1 even without
        // captions.
        const int headRows = shown ? std::max(shown->GetRowCount(), 1) : 1;
        ok = sum->WriteSumHtml(&block, id) >= 0;
        sum->SetExchRowCol(exchanged);
        sum->SetFlagTotal(total);
        out += block.Bytes();
        // Deleting a row renumbers those after it, so the script removes them from the last to the
        // first: three heading rows go as 2, 1, 0.
        if (flags & tfHideHeading)
            for (int r = static_cast<int>(heading.size()) - 1; r >= 0; --r)
                Put(out, line.sprintf("%s.table.deleteRow(%d);", id.c_str(), r));
        if (numbers) Put(out, id + ".shownum = 1;");
        // A transposed table with two caption rows fixes 2 columns, a numbered table fixes 1, any
        // other plain table 0. The settings are written ahead of qvInitAll, which comes last so
        // that it finds them set.
        const int fixedCols = (flags & tfTransposed) ? headRows : numbers ? 1 : 0;
        Put(out, line.sprintf("%s.fixedcols = %d;", id.c_str(), fixedCols));
        Put(out, id + ".xstart = 0;");
        Put(out, id + ".xclick = -1;");
        Put(out, id + ".qvInitAll();");
    }
    // Text already appended to out is not taken back, so after a false result the caller must not
    // use it as a finished page.
    if (!ok) {
        Error = "表のデータを書けませんでした: " + id;
        return false;
    }
    Put(out, "// -->");
    Put(out, "</script>");
    Put(out, "<noscript>JavaScript が使えないので表示できません。<br></noscript>");
    return true;
}

bool THtmlDataPart::WriteElement(const THtmlElement& element, int position, int left, int top, int width,
                                 int height, std::string& out) {
    switch (element.Kind) {
        case ekMemo:
            out += MemoBlock(element, left, top, width, height).str();
            return true;
        case ekBalloon:
        case ekChart:
            return WritePicture(element, position, left, top, width, height, out);
        case ekTable: {
            AnsiString id;
            // position is the index among the sorted placements, not the designer index, so moving
            // an element can change the ids of others.
            id.sprintf("qvo%dx%d", options_.Region, position);
            return WriteTable(element, id, left, top, width, height, out);
        }
    }
    return true;
}

bool THtmlDataPart::Write(const std::vector<THtmlElement>& elements, std::string& out) {
    // 1. The placements, an empty one first.
    std::vector<TPlace> places(1);
    // Index 0 stays empty, so the positions used in ids and picture names start at 1.
    for (size_t i = 0; i < elements.size(); ++i) {
        const THtmlElement& e = elements[i];
        TPlace p;
        p.Element = &e;
        p.Left = e.Left;
        p.Top = e.Top;
        p.Right = e.Left + e.Width;
        p.Bottom = e.Top + e.Height;
        p.Expanding = IsExpandable(e);
        p.Order = static_cast<int>(i);
        // An expandable table is widened to what its columns need. With left 10, width 200 and a
        // need of 220, the right edge becomes 230; a wider table keeps its width.
        if (p.Expanding) p.Right = std::max(p.Right, e.Left + ExpandableWidth(e));
        places.push_back(p);
    }
    // 2. Nothing placed, nothing written.
    if (places.size() == 1) return true;
    // 3. By top, equal tops in their order; the page is as wide as the widest right edge.
    std::stable_sort(places.begin() + 1, places.end(), [](const TPlace& a, const TPlace& b) { return a.Top < b.Top; });
    int pageWidth = 0;
    for (const TPlace& p : places) pageWidth = std::max(pageWidth, p.Right);
    // 4. Elements that start beside an expandable table go before it.
    for (size_t i = 1; i < places.size(); ++i) {
        if (!places[i].Expanding) continue;
        // For a table from 100 to 300, a frame at 150 moves ahead of it and a frame at 350 stays
        // behind. Another expandable table at 150 stays behind as well.
        const int bottom = places[i].Bottom;
        std::vector<TPlace> beside, rest;
        for (size_t j = i + 1; j < places.size(); ++j)
            (!places[j].Expanding && places[j].Top < bottom ? beside : rest).push_back(places[j]);
        // Copied before the resize, which drops the table's own entry along with everything after
        // it.
        const TPlace table = places[i];
        places.resize(i);
        places.insert(places.end(), beside.begin(), beside.end());
        places.push_back(table);
        places.insert(places.end(), rest.begin(), rest.end());
        // i now stands on the table's new index, so the loop goes on with what follows it. The
        // moved elements are not expandable and need no visit.
        i += beside.size();
    }
    // 5. Groups between expandable tables, each shifted up by what the tables above took.
    AnsiString line;
    Put(out, line.sprintf("<div style='clear:both;width:%dpx;'>", pageWidth));
    // The lowest bottom edge of the expandable tables written so far. Later groups measure from
    // it, so a frame at 350 below a table ending at 300 is placed at 50.
    int d = 0;
    size_t at = 1;
    while (at < places.size()) {
        size_t end = at;
        while (end < places.size() && !places[end].Expanding) ++end;
        const bool toTable = end < places.size();
        // An empty group is still written ahead of a table, because its height makes the gap above
        // the table.
        if (end > at || toTable) {
            int bottom = 0;
            if (toTable) bottom = places[end].Top;
            else
                for (size_t k = at; k < end; ++k) bottom = std::max(bottom, places[k].Bottom);
            // Ahead of a table the box reaches down to the table's top, otherwise to its lowest
            // element. With d = 300 and a lowest edge of 400 it is 100 pixels high; overlapping
            // tables would give a negative height, hence the floor of 0.
            Put(out, line.sprintf(" <div style='position:relative;height:%dpx;'>", std::max(bottom - d, 0)));
            std::vector<size_t> group;
            for (size_t k = at; k < end; ++k) group.push_back(k);
            // Later elements are painted over earlier ones, so designer order keeps the overlaps
            // as laid out. Only the indices are sorted; each element keeps its position number.
            std::stable_sort(group.begin(), group.end(),
                             [&](size_t a, size_t b) { return places[a].Order < places[b].Order; });
            for (size_t k : group) {
                const TPlace& p = places[k];
                if (!WriteElement(*p.Element, static_cast<int>(k), p.Left, p.Top - d, p.Right - p.Left,
                                  p.Bottom - p.Top, out))
                    return false;
            }
            Put(out, " </div>");
        }
        if (!toTable) break;
        const TPlace& t = places[end];
        // The top is passed unshifted because an expandable table flows in the page and WriteTable
        // uses only its left edge.
        if (!WriteElement(*t.Element, static_cast<int>(end), t.Left, t.Top, t.Right - t.Left, t.Bottom - t.Top, out))
            return false;
        // A table that ends higher than an earlier one must not pull the reference line back up.
        d = std::max(d, t.Bottom);
        at = end + 1;
    }
    Put(out, "</div>");
    return true;
}
}  // namespace HtmlPage
