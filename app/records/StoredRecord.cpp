// The card's save checked against the record as stored now.
#include "app/records/StoredRecord.h"

#include <memory>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "query/handle/DbHandle.h"
#include "rtl/CFormat.h"
#include "views/CapInfoAccess.h"

namespace StoredRecord {

// Looks up a record's changed columns by record id and weighs each stored value against the one
// shown and the one to save. Read fills its list in the order of the change list, so Compare uses
// one index for the column, its stored value and its new value. When Read gives no row, Compare
// answers Gone before it looks at a column.
bool Read(CDbFolder* folder, const AnsiString& recId, const RecordRows::CChangeList& changes, TStringList& stored) {
    stored.Clear();
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    CDbHandle* handle = def ? def->GetDbHandle() : nullptr;
    if (!handle) return false;
    const AnsiString cond = CRuleFolder::RecIdCond(def->GetTableName(0), recId);
    if (cond.IsEmpty()) return false;
    AnsiString cols;
    for (int i = 0; i < changes.Count(); ++i) cols += (i ? "," : "") + RecordRows::DbName(changes.Caps.Get(i));
    // The listing runs on a clone owned here, which the unique_ptr frees on either return.
    std::unique_ptr<CDbHandle> reader(handle->Clone());
    reader->ListStart(cond, cols);
    TStringList row;
    const bool found = reader->ListNext(&row);
    reader->ListEnd();
    if (!found) return false;
    // CellOf gives empty text past the row's end, so stored gets one entry per change even from a
    // short row.
    for (int i = 0; i < changes.Count(); ++i) stored.Add(RecordRows::CellOf(&row, i));
    return true;
}

Standing Compare(CDbFolder* folder, const AnsiString& recId, const TStringList* shown,
                 const RecordRows::CChangeList& changes, AnsiString& differ) {
    differ = AnsiString();
    TStringList stored;
    if (!Read(folder, recId, changes, stored)) return Standing::Gone;
    for (int i = 0; i < changes.Count(); ++i) {
        CCapInfo* cap = changes.Caps.Get(i);
        const AnsiString was = RecordRows::CellOf(shown, CapAccess::Index(cap));
        // A column another change left alone, or brought to this very value, is no conflict.
        if (stored[i] == was || stored[i] == changes.Values[i]) continue;
        // Shown 5, stored 7 and to save 9 adds a line; stored 5 or stored 9 adds none.
        differ += CFormat("\n%s：表示したとき「%s」、いま保存されている値「%s」、保存する値「%s」",
                          CapAccess::Name(cap).c_str(), was.c_str(), stored[i].c_str(), changes.Values[i].c_str());
    }
    return differ.IsEmpty() ? Standing::AsShown : Standing::ChangedSince;
}

}  // namespace StoredRecord
