// What the table definition editor reads of column descriptors.
#include "editors/tables/TableDefCaps.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/StringList.h"

// Collects the column names of a folder's first table from the display columns that
// SearchCapInfoList returns. A name is kept when its table part equals GetTableName(0) and its
// column part is not the record id. A null folder or a null list adds nothing.
void TableColumnNames(CRuleFolder* folder, TStringList* names) {
    CCapInfoList* caps = folder ? folder->SearchCapInfoList() : nullptr;
    if (!caps) return;
    const AnsiString table = folder->GetTableName(0);
    for (int c = 0; c < caps->Count(); ++c) {
        const AnsiString db = caps->Get(c)->DbName;
        if (CCapInfo::TableName(db) == table && CCapInfo::ColumnName(db) != oxr::kRecIdColumn)
            names->Add(CCapInfo::ColumnName(db));
    }
}

AnsiString StoredTablePart(const AnsiString& name) { return CCapInfo::TableName(name); }
AnsiString StoredColumnPart(const AnsiString& name) { return CCapInfo::ColumnName(name); }
