// The card's access to column descriptors.
#include "cards/CardCapFields.h"

#include <utility>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

namespace CardCap {

// Returns a snapshot: later changes to the descriptor do not show in it. A null cap gives the
// defaults of the struct, with CellIndex and LinkIndex at -1.
TCardCapFields Read(const CCapInfo* cap) {
    TCardCapFields f;
    if (!cap) return f;
    f.Name = cap->Name;
    f.DbName = cap->DbName;
    f.CellIndex = cap->CellIndex;
    f.LinkIndex = cap->SrcIndex;
    f.Editable = cap->Editable;
    f.Align = cap->Align;
    f.Width = cap->Width;
    f.CardLeft = cap->CardLeft;
    f.CardTop = cap->CardTop;
    f.CardWidth = cap->CardWidth;
    f.CardHeight = cap->CardHeight;
    f.CardNewLine = cap->CardNewLine;
    f.CardWordWrap = cap->CardWordWrap;
    f.CardFont = cap->CardFont;
    f.CardLabel = cap->CardLabel;
    f.CardColor = cap->CardColor;
    f.CardLabelColor = cap->CardLabelColor;
    f.Flags = cap->Flags;
    f.AnchorX = cap->CardAnchorX;
    f.AnchorY = cap->CardAnchorY;
    return f;
}

// Flags are replaced as a whole, so f should start from Read of the same descriptor; otherwise the
// bits the card does not know are lost.
void WriteCard(CCapInfo* cap, const TCardCapFields& f) {
    if (!cap) return;
    cap->CardLeft = f.CardLeft;
    cap->CardTop = f.CardTop;
    cap->CardWidth = f.CardWidth;
    cap->CardHeight = f.CardHeight;
    cap->CardFont = f.CardFont;
    cap->CardLabel = f.CardLabel;
    cap->CardColor = f.CardColor;
    cap->CardLabelColor = f.CardLabelColor;
    cap->Align = f.Align;
    cap->Flags = f.Flags;
    cap->CardAnchorX = f.AnchorX;
    cap->CardAnchorY = f.AnchorY;
}

// Without a descriptor the value passes through unchanged, here and in UnCooked.
AnsiString Cooked(const CCapInfo* cap, const AnsiString& value) { return cap ? cap->CookedStr(value) : value; }

AnsiString UnCooked(const CCapInfo* cap, const AnsiString& text) { return cap ? cap->UnCookedStr(text) : text; }

// The caller owns the result, which is an empty list for a null one. Null entries are copied as
// null so that positions stay the same in both lists.
CCapInfoList* CloneList(const CCapInfoList* list) {
    auto* copy = new CCapInfoList(true);
    if (!list) return copy;
    for (int i = 0; i < list->Count(); ++i) copy->Add(list->Get(i) ? list->Get(i)->Clone() : nullptr);
    copy->ListKind = list->ListKind;
    copy->Node = list->Node;
    return copy;
}

void ExchangeItems(CCapInfoList* a, CCapInfoList* b) {
    if (!a || !b) return;
    for (int i = 0; i < a->Count() && i < b->Count(); ++i) {
        void* p = a->Items(i);
        a->SetItem(i, b->Items(i));
        b->SetItem(i, p);
    }
}

// A name with a table part is looked up by stored name only; when that fails, the column and
// display names are not tried and the result is null.
CCapInfo* Find(const CCapInfoList* list, const AnsiString& name) {
    if (!list) return nullptr;
    int i = -1;
    if (!CCapInfo::TableName(name).IsEmpty()) {
        i = list->GetByDbName(name);
    } else {
        i = list->GetByColName(name);
        if (i < 0) i = list->GetByName(name);
    }
    return i >= 0 ? list->Get(i) : nullptr;
}

}  // namespace CardCap
