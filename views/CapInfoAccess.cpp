// The descriptor's properties for the grid filler.
#include "views/CapInfoAccess.h"

#include "folders/columns/CapInfo.h"

namespace CapAccess {
// Thin functions over a column descriptor: most read or write one field or pass the call on, while
// Cooked and the detail pair also decide something. They keep no state of their own, so what is
// set here is seen at once by whoever else holds the same descriptor. Those taking cap use it
// without a null check.
AnsiString Name(const CCapInfo* cap) { return cap->Name; }
bool Visible(const CCapInfo* cap) { return cap->Visible; }
void SetVisible(CCapInfo* cap, bool visible) { cap->Visible = visible; }
int Width(const CCapInfo* cap) { return cap->Width; }
void SetWidth(CCapInfo* cap, int width) { cap->Width = width; }
int Align(const CCapInfo* cap) { return cap->Align; }
bool Figures(const CCapInfo* cap) { return cap->Type == CCapInfo::TypeInteger || cap->Type == CCapInfo::TypeReal; }
bool VerticalHead(const CCapInfo* cap) { return (cap->Flags2 & CCapInfo::Flag2VerticalHead) != 0; }
bool Ditto(const CCapInfo* cap) { return cap->Ditto; }
AnsiString DittoMark(const CCapInfo* cap) { return cap->DittoMark; }
bool Ruled(const CCapInfo* cap) { return cap->Ruled; }
int Index(const CCapInfo* cap) { return cap->CellIndex; }
void SetIndex(CCapInfo* cap, int index) { cap->CellIndex = index; }
AnsiString RowName(const CCapInfo* cap, int row) { return cap->GetRowName(row); }
int RowCount(const CCapInfo* cap, int row) { return cap->GetRowCount(row); }

// cellObject is compared by address alone and not read through. If it matches an entry of MixCaps,
// that entry formats the text; a null or unmatched one falls back to the column itself.
AnsiString Cooked(const CCapInfo* cap, const AnsiString& text, const void* cellObject) {
    if (cellObject && cap->MixCaps)
        for (int i = 0; i < cap->MixCaps->Count(); ++i)
            if (cap->MixCaps->Get(i) == cellObject) return cap->MixCaps->Get(i)->CookedStr(text);
    return cap->CookedStr(text);
}

AnsiString ColorStr(const CCapInfo* cap) { return cap->GetColorStr(); }
AnsiString StripES(const AnsiString& text) { return CCapInfo::StripES(text); }
bool HasES(std::string_view text) { return CCapInfo::HasES(text); }
void DocPaths(const CCapInfoList* columns, const CCapInfo* column, const TStringList* row, TStringList& paths) {
    CCapInfo::DocPaths(columns, column, row, paths);
}
bool OpenDoc(const TStringList* paths) { return CCapInfo::OpenDoc(paths); }
AnsiString DbName(const CCapInfo* cap) { return cap->DbName; }

// Until a choice has been made, a change of Visible shows through here; afterwards it no longer
// matters.
bool DetailShown(const CCapInfo* cap) {
    if (cap->Flags & CCapInfo::FlagDetailSet) return (cap->Flags & CCapInfo::FlagDetailShown) != 0;
    return cap->Visible;
}

void SetDetailShown(CCapInfo* cap, bool shown) {
    // Marked as chosen even when hiding. Without this mark a hidden choice on a visible column
    // would read back as shown, since DetailShown would fall through to Visible.
    cap->Flags |= CCapInfo::FlagDetailSet;
    if (shown) cap->Flags |= CCapInfo::FlagDetailShown;
    else cap->Flags &= ~CCapInfo::FlagDetailShown;
}

}  // namespace CapAccess
