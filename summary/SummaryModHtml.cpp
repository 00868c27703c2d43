// CSummaryMod HTML data block: the script text that creates one RaVizaz object of an HTML page and fills
// its arrays qvdat (one entry per table row) and qvalign (one per data column). Cell texts are written
// into single-quoted script strings through HtmlEscape, so that no cell text ends its string or turns
// into markup; repeated leading cells of consecutive rows are blanked. Also the heading texts with the
// header totals of a cross table, which grids and the HTML output both show.
#include <algorithm>
#include <string>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/HtmlEscape.h"
#include "rtl/Stream.h"
#include "summary/SummaryMod.h"

namespace {
// Writes one line in one write; false when the stream took fewer bytes.
bool WriteLine(TStream* stream, const AnsiString& line) {
    return stream->WriteBuffer(line.c_str(), static_cast<long>(line.Length()));
}

// The object name goes into the script unquoted, so only a script identifier is accepted.
bool IsScriptName(const AnsiString& name) {
    const char* p = name.c_str();
    const int n = name.Length();
    if (n == 0) return false;
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

// Lines 1 to 3 of every block.
AnsiString BlockHead(const AnsiString& name) {
    AnsiString head;
    head.sprintf("var %s = new RaVizaz('%s');\r\n(function() {\r\nvar qvdat = %s.qvdat;\r\n", name.c_str(),
                 name.c_str(), name.c_str());
    return head;
}

// The raw cell of cap in row; empty when the caption's column lies outside the row.
bool RawCell(const TStringList* row, const CCapInfo* cap, AnsiString& text) {
    const int index = cap->CellIndex;
    if (!row || index < 0 || index >= row->Count()) return false;
    text = row->Strings(index);
    return true;
}

// The display form of a cell: a column of the mixed view formats with the member the cell belongs to.
AnsiString CookedCell(const TStringList* row, const CCapInfo* cap) {
    AnsiString raw;
    if (!RawCell(row, cap, raw)) return AnsiString();
    const void* member = row->Objects(cap->CellIndex);
    if (member && cap->MixCaps)
        for (int i = 0; i < cap->MixCaps->Count(); ++i)
            if (cap->MixCaps->Get(i) == member) return cap->MixCaps->Get(i)->CookedStr(raw);
    return cap->CookedStr(raw);
}

// The cells of row as ",'text'" items (the first without its comma when firstBare), each cell blanked
// while it repeats the same cell of the previous written row.
AnsiString RowCells(CCapInfoList* caps, const TStringList* row, const TStringList* previous, bool firstBare) {
    AnsiString line;
    bool blanking = previous != nullptr;
    for (int j = 0; j < caps->Count(); ++j) {
        const CCapInfo* cap = caps->Get(j);
        AnsiString raw, text;
        if (RawCell(row, cap, raw)) {
            AnsiString before;
            RawCell(previous, cap, before);
            if (blanking && CCapInfo::StripES(raw) == CCapInfo::StripES(before))
                text = AnsiString();
            else {
                blanking = false;
                text = CookedCell(row, cap);
            }
        }
        line += (j == 0 && firstBare) ? AnsiString("'") : AnsiString(",'");
        line += HtmlEscape(text, HtmlForm::ScriptString) + "'";
    }
    return line;
}

// A heading for the exchanged block: scanning from its end, every line break from the keep-th on
// becomes a space, so that at most keep - 1 (the last ones) remain.
AnsiString KeepLastBreaks(const AnsiString& text, int keep) {
    std::string bytes = text.str();
    int number = 0;
    for (size_t i = bytes.size(); i-- > 0;) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        if (++number >= keep) bytes[i] = ' ';
    }
    return AnsiString(bytes);
}
}  // namespace

int CSummaryMod::WriteTotalHtml(TStream* stream, const AnsiString& name) {
    if (TotalSum) return TotalSum->WriteTotalHtml(stream, name);
    if (!stream || !IsScriptName(name) || !WriteLine(stream, BlockHead(name))) return -1;
    CCapInfoList none(false);
    CCapInfoList* caps = Caps ? Caps : &none;
    int written = 0;
    const TStringList* previous = nullptr;
    for (int i = 0; i < TotalDst.Count(); ++i) {
        const TStringList* row = TotalDst.Get(i);
        const CSumValList* values = RowValues(row);
        if (!values) continue;
        AnsiString line;
        line.sprintf("qvdat[%d]=new Array(%d,'%s'", written, values->Level, values->ChildCount > 0 ? "+" : "");
        line += RowCells(caps, row, previous, false) + ");\r\n";
        if (!WriteLine(stream, line)) return -1;
        previous = row;
        ++written;
    }
    AnsiString line;
    line.sprintf("var qvalign = %s.qvalign;\r\n", name.c_str());
    if (!WriteLine(stream, line) || !WriteLine(stream, "qvalign[0]=1;\r\n")) return -1;
    for (int j = 0; j < caps->Count(); ++j) {
        line.sprintf("qvalign[%d]=%d;\r\n", j + 1, caps->Get(j)->Align);
        if (!WriteLine(stream, line)) return -1;
    }
    if (!WriteLine(stream, "})();\r\n")) return -1;
    return written;
}

int CSummaryMod::WriteSumHtml(TStream* stream, const AnsiString& name) {
    if (!stream || !IsScriptName(name) || !WriteLine(stream, BlockHead(name))) return -1;
    FlagTotal = false;
    CStringsList* rows = GetGridData();
    CCapInfoList* caps = Caps;
    if (FlagCross != 0) {
        MakeCrossIfNeeded();
        caps = &CrossCaps;
    }
    if (FlagMix) caps = &MixCaps;
    CCapInfoList none(false);
    if (!caps) caps = &none;
    const int rowCount = rows ? rows->Count() : 0;
    int written = 0;
    AnsiString line;
    if (ExchRowCol) {
        const int headRows = std::max(caps->GetRowCount(), 1);
        for (int j = 0; j < caps->Count(); ++j) {
            CCapInfo* cap = caps->Get(j);
            line.sprintf("qvdat[%d]=new Array(", j);
            for (int k = 0; k < headRows; ++k) {
                const int rowSpan = caps->GetColSpan(j, k);
                const int height = cap->GetRowCount(k);
                int colSpan = 1;
                if (height < 2) colSpan = (k == 0 || cap->GetRowCount(k - 1) >= 2) ? headRows - k : 0;
                const AnsiString heading =
                    HtmlEscape(KeepLastBreaks(GetRowName(cap, k), rowSpan), HtmlForm::ScriptString);
                line.cat_sprintf(k == 0 ? "'%d;%d;%s'" : ",'%d;%d;%s'", colSpan, rowSpan, heading.c_str());
            }
            for (int r = 0; r < rowCount; ++r)
                line += ",'" + HtmlEscape(CookedCell(rows->Get(r), cap), HtmlForm::ScriptString) + "'";
            line += ");\r\n";
            if (!WriteLine(stream, line)) return -1;
            ++written;
        }
        line.sprintf("var qvalign = %s.qvalign;\r\n", name.c_str());
        if (!WriteLine(stream, line)) return -1;
        for (int j = 0; j <= rowCount; ++j) {
            line.sprintf("qvalign[%d]=%d;\r\n", j, 2);
            if (!WriteLine(stream, line)) return -1;
        }
    } else {
        const TStringList* previous = nullptr;
        for (int r = 0; r < rowCount; ++r) {
            const TStringList* row = rows->Get(r);
            line.sprintf("qvdat[%d]=new Array(", r);
            line += RowCells(caps, row, previous, true) + ");\r\n";
            if (!WriteLine(stream, line)) return -1;
            previous = row;
            ++written;
        }
        line.sprintf("var qvalign = %s.qvalign;\r\n", name.c_str());
        if (!WriteLine(stream, line)) return -1;
        for (int j = 0; j < caps->Count(); ++j) {
            line.sprintf("qvalign[%d]=%d;\r\n", j, caps->Get(j)->Align);
            if (!WriteLine(stream, line)) return -1;
        }
    }
    if (!WriteLine(stream, "})();\r\n")) return -1;
    return written;
}

int CSummaryMod::WriteHtml(TStream* stream, const AnsiString& name) {
    const int rows = WriteTotalHtml(stream, name);
    if (rows < 0) return rows;
    AnsiString line;
    line.sprintf("%s.qvInit();\r\n", name.c_str());
    return WriteLine(stream, line) ? rows : -1;
}

AnsiString CSummaryMod::GetRowName(CCapInfo* cap, int row) {
    if (!cap) return AnsiString();
    AnsiString text = cap->GetRowName(row);
    constexpr uint32_t kBoth = CRuleFolder::EditCrossSubtotalOn | CRuleFolder::EditCrossSubtotalOff;
    if (!RuleFolder || RuleFolder->SearchEditMask(kBoth) != CRuleFolder::EditCrossSubtotalOn) return text;
    CCapInfoList* caps = &CrossCaps;
    CSumValListList* totals = CapsSum;
    int c = caps->IndexOf(cap);
    if (c < 0) {
        caps = Caps;
        totals = CapsSumRef;
        c = caps ? caps->IndexOf(cap) : -1;
    }
    if (c < 0 || !totals || row < 0 || row >= totals->Count()) return text;
    const CSumValList* values = totals->Get(row);
    const int span = caps->GetColSpan(c, row);
    for (int i = c; values && i < c + span && i < values->Count() && i < caps->Count(); ++i) {
        CSumVal* val = values->Get(i);
        if (!val) break;
        AnsiString total;
        if (val->GetString(caps->Get(i), total)) text += "\n(" + caps->Get(i)->CookedStr_a(total) + ")";
    }
    return text;
}
