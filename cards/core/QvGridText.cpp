// Grid text reading and writing; see QvGridText.h.
#include "cards/core/QvGridText.h"

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "recfile/values/EscapeStr.h"
#include "rtl/StringList.h"

namespace {

// The integer above 0 that text holds, or 0.
int PositiveInt(const AnsiString& text) {
    int v = text.Trim().ToIntDef(0);
    return v > 0 ? v : 0;
}

}  // namespace

int MakeGridCaps(CCapInfoList& caps, const TStringList& lines) {
    TStringList widths, names;
    int h = 0;
    if (lines.Count() == 0) {
        names.Add("");
    } else {
        TStringList first;
        first.SetCommaText(lines[0]);
        if (lines.Count() >= 2 && first.Count() > 0 && PositiveInt(first[0]) > 0) {
            widths.SetCommaText(lines[0]);
            names.SetCommaText(lines[1]);
            h = 2;
        } else {
            names.SetCommaText(lines[0]);
            h = 1;
        }
    }
    for (int i = 0; i < names.Count(); ++i) {
        CCapInfo* cap = i < caps.Count() ? caps.Get(i) : nullptr;
        if (!cap) {
            cap = new CCapInfo();
            cap->Visible = true;
            caps.Add(cap);
        }
        if (i < widths.Count() && PositiveInt(widths[i]) > 0) cap->Width = PositiveInt(widths[i]);
        cap->Name = names[i];
        cap->CellIndex = i;
    }
    while (caps.Count() > names.Count()) caps.Delete(caps.Count() - 1);
    return h;
}

void ReadGridText(const AnsiString& text, CCapInfoList& caps, CStringsList& rows) {
    rows.ClearItems();
    TStringList lines;
    lines.SetText(text);
    int h = MakeGridCaps(caps, lines);
    for (int k = h; k < lines.Count(); ++k) {
        auto* row = new TStringList();
        row->SetCommaText(UnescapeStr(lines[k]));
        rows.Add(row);
    }
}

AnsiString WriteGridText(const CCapInfoList& caps, const CStringsList& rows) {
    TStringList out;
    if (caps.Count() > 0) {
        TStringList widths, names;
        for (int i = 0; i < caps.Count(); ++i) {
            widths.Add(AnsiString(caps.Get(i)->Width));
            names.Add(caps.Get(i)->Name);
        }
        out.Add(widths.CommaText());
        out.Add(names.CommaText());
    } else {
        // No columns: an empty captions line, which reads as no column (an empty text reads as one).
        out.Add(AnsiString());
    }
    for (int r = 0; r < rows.GetCount(); ++r) {
        const TStringList* row = rows.Get(r);
        out.Add(EscapeStr(row ? row->CommaText() : AnsiString()));
    }
    AnsiString text;
    for (int i = 0; i < out.Count(); ++i) {
        if (i > 0) text.str() += "\r\n";
        text.str() += out[i].str();
    }
    // An empty last line is ended too: the reading drops what follows the last line break when it is empty.
    if (out[out.Count() - 1].IsEmpty()) text.str() += "\r\n";
    return text;
}
