// The relation check's captions and write-back.
#include "app/tables/KensaRows.h"

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/columns/CapValueFit.h"
#include "folders/defs/RuleFolder.h"

namespace KensaRows {

// Picks the captions an editing sheet shows and carries edited cells back into the rows and the
// table. Refusal and WriteBack walk rows and captions alike, fetching text through the caller's
// callback and comparing its stored form with the row's value. Refusal changes nothing, so it can
// be run over the whole sheet before WriteBack, which does not test the values itself.
std::vector<Column> Shown(CCapInfoList* caps) {
    std::vector<Column> columns;
    for (int i = 0; caps && i < caps->Count(); ++i) {
        const CCapInfo* cap = caps->Get(i);
        if (cap->Visible) columns.push_back({i, cap->Name, cap->Width, cap->Align, cap->Editable});
    }
    return columns;
}

namespace {
// The edited text of caption index i as the column stores it.
AnsiString Stored(CCapInfoList* caps, int i, const AnsiString& text) { return caps->Get(i)->UnCookedStr(text); }
}  // namespace

AnsiString Refusal(CCapInfoList* caps, CStringsList* rows, const CellText& cell) {
    for (int r = 0; rows && r < rows->Count(); ++r) {
        TStringList* row = rows->Get(r);
        if (!row) continue;
        for (int i = 0; i < caps->Count() && i < row->Count(); ++i) {
            AnsiString text;
            if (!cell(r, i, text)) continue;
            const AnsiString value = Stored(caps, i, text);
            // Unchanged values are not tested, so an old value the column would refuse does not
            // block the sheet.
            if (value == row->Strings(i)) continue;
            const AnsiString refusal = CapValueRefusal(caps->Get(i), value);
            if (!refusal.IsEmpty()) return refusal;
        }
    }
    return AnsiString();
}

int WriteBack(CRuleFolder* folder, CCapInfoList* caps, CStringsList* rows, const CellText& cell, int& failed) {
    int written = 0;
    for (int r = 0; folder && rows && r < rows->Count(); ++r) {
        TStringList* row = rows->Get(r);
        if (!row) continue;
        bool changed = false;
        for (int i = 0; i < caps->Count() && i < row->Count(); ++i) {
            AnsiString text;
            if (!cell(r, i, text)) continue;
            text = Stored(caps, i, text);
            if (text == row->Strings(i)) continue;
            // The row takes the new value before the update, and keeps it even if UpdateData
            // fails.
            row->Put(i, text);
            changed = true;
        }
        // A row without a changed value causes no update and counts neither as written nor as
        // failed.
        if (!changed) continue;
        if (folder->UpdateData(caps, row))
            ++written;
        else
            ++failed;
    }
    return written;
}

}  // namespace KensaRows
