// Rule folder: the column lists kept in line with their tables, column references rewritten after a
// table was rebuilt, the folder's path, and the relation conditions of a text and its columns.
#include "folders/columns/CapInfo.h"
#include "folders/defs/CondNames.h"
#include "folders/defs/QvStrMacro_a.h"
#include "folders/defs/RuleFolder.h"
#include "recfile/table/OxrColInfo.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/CommaText.h"
#include "rtl/CodePage.h"

namespace {

// The mark a refresh puts on a table column that a list already holds.
void* const HeldMark = reinterpret_cast<void*>(1);

// Names under these two prefixes belong to no real table, so they get no record-id column and
// survive a rename even without a counterpart.
bool IsPseudoTable(const AnsiString& table) { return table == CCapInfo::ExtTable || table == CCapInfo::SumTable; }

bool IsRecId(const AnsiString& name) { return CCapInfo::ColumnName(name) == oxr::kRecIdColumn; }

void SetDefinition(CCapInfo* cap, const AnsiString& info) {
    unsigned flags = 0;
    COxrColInfo::DecompoInfo(info, flags, cap->ColDefText1, cap->ColDefText2);
    cap->ColDefFlags = flags;
}

// The other tables of the tree (each with its table folder as object), without the folder's own.
void OtherTables(CRuleFolder* folder, TStringList& tables) {
    folder->GetTableNameList(&tables);
    // The own table has to go. Otherwise OtherTableColumn would find a dropped column in the
    // folder's own list, and UpdateCaps would keep it.
    const int own = tables.IndexOf(folder->GetTableName(0));
    if (own >= 0) tables.Delete(own);
}

// The display column of that stored name in the list of the table folder of table in tables; null when
// there is none.
CCapInfo* OtherTableColumn(TStringList& tables, const AnsiString& name) {
    // Names are stored as table.column, so "T2.Price" is looked up in the list of T2's folder. The
    // result still belongs to that list and must not be deleted by the caller.
    const int index = tables.IndexOf(CCapInfo::TableName(name));
    if (index < 0) return nullptr;
    auto* folder = static_cast<CRuleFolder*>(tables.Objects(index));
    CCapInfoList* list = folder ? folder->SearchCapInfoList() : nullptr;
    if (!list) return nullptr;
    const int at = list->GetByDbName(name);
    return at >= 0 ? list->Get(at) : nullptr;
}

// The counterpart of name in newNames when oldNames holds it (letter case ignored); false otherwise.
bool Counterpart(TStringList* oldNames, TStringList* newNames, const AnsiString& name, AnsiString& out) {
    const int index = oldNames->IndexOf(name);
    // The two lists pair up by position. An old name past the end of newNames counts as having no
    // counterpart, and out is left untouched.
    if (index < 0 || index >= newNames->Count()) return false;
    out = newNames->Strings(index);
    return true;
}

void RenameColumns(CCapInfoList* list, const AnsiString& oldTable, TStringList* oldNames, TStringList* newNames) {
    if (!list) return;
    // Runs from the end because Delete shifts the entries behind i.
    for (int i = list->Count() - 1; i >= 0; --i) {
        CCapInfo* cap = list->Get(i);
        if (!cap) continue;
        AnsiString renamed;
        if (Counterpart(oldNames, newNames, cap->DbName, renamed)) {
            cap->DbName = renamed;
            // The renamed column now stands for a real table column. With these flags still set,
            // the refreshes would skip it as computed.
            cap->Flags &= ~(CCapInfo::FlagExtension | CCapInfo::FlagSumExtension);
            continue;
        }
        const AnsiString table = CCapInfo::TableName(cap->DbName);
        if (!IsPseudoTable(table) || table == oldTable) list->Delete(i);
    }
}

}  // namespace

// Brings the list in line with the table in a fixed order: add missing record ids, sweep out
// duplicates and vanished columns while marking the names found, then append the unmarked names.
// The marks are left in the objects of names, so the caller's list is changed.
void CRuleFolder::UpdateCaps(CDbHandle* handle, TStringList* names, TStringList* types, TStringList* infos) {
    if (!CapInfoList || !names) return;
    TStringList none;
    if (!types) types = &none;
    if (!infos) infos = &none;
    CCapInfoList* list = CapInfoList.get();

    // Every table the list shows has its record-id column in the list, hidden.
    TStringList tables;
    // Table names that differ only in letter case count as separate tables here.
    tables.SetCaseSensitive(true);
    for (int i = list->Count() - 1; i >= 0; --i) {
        const CCapInfo* cap = list->Get(i);
        if (!cap) continue;
        const AnsiString table = CCapInfo::TableName(cap->DbName);
        if (!table.IsEmpty() && !IsPseudoTable(table) && tables.IndexOf(table) < 0) tables.Add(table);
    }
    for (int i = 0; i < tables.Count(); ++i) {
        const AnsiString recId = tables.Strings(i) + "." + oxr::kRecIdColumn;
        if (list->GetByDbName(recId) >= 0) continue;
        CCapInfo* cap = new CCapInfo;
        cap->Name = oxr::kRecIdColumn;
        cap->DbName = recId;
        cap->Visible = false;
        list->Add(cap);
    }

    TStringList others;
    OtherTables(this, others);

    int shown = 0;
    for (int i = list->Count() - 1; i >= 0; --i) {
        CCapInfo* cap = list->Get(i);
        if (!cap) continue;
        bool duplicate = false;
        // The first of several equal names is kept. For A, B, A the sweep starts at index 2, finds
        // A at index 0 and deletes the later one.
        for (int j = 0; j < i && !duplicate; ++j) duplicate = list->Get(j) && list->Get(j)->DbName == cap->DbName;
        if (duplicate) {
            list->Delete(i);
            continue;
        }
        if (cap->Visible) ++shown;
        // Computed and sum columns have no entry in names to match, so they are kept before the
        // lookup could delete them.
        if ((cap->Flags & CCapInfo::FlagExtension) || CCapInfo::TableName(cap->DbName) == CCapInfo::SumTable) continue;
        const int index = names->IndexOf(cap->DbName);
        if (index >= 0) {
            // The mark is only tested against null and must not be dereferenced.
            names->SetObject(index, HeldMark);
            SetDefinition(cap, index < infos->Count() ? infos->Strings(index) : AnsiString());
            // Only facts about the source are refreshed. Name, Type, Align and Visible keep what
            // the list holds. A types list shorter than names yields an empty type text.
            cap->SrcType = CCapInfo::TypeNumber(index < types->Count() ? types->Strings(index) : AnsiString());
            if (GetAtrColInfoOpt(cap->DbName) & oxr::kFlagNoIndex) cap->Flags |= CCapInfo::FlagNoInputAssist;
        } else if (!OtherTableColumn(others, cap->DbName)) {
            list->Delete(i);
        }
    }

    for (int j = 0; j < names->Count(); ++j) {
        if (names->Objects(j)) continue;
        const AnsiString name = names->Strings(j);
        const AnsiString type = j < types->Count() ? types->Strings(j) : AnsiString();
        CCapInfo* cap = new CCapInfo;
        cap->DbName = name;
        cap->Name = CCapInfo::ColumnName(name);
        cap->Visible = !IsRecId(name);
        // "int" and "real" give numeric columns, which also get Align 2 and the comma flag below.
        // Any other type text, including an empty one, gives a text column.
        cap->Type = type == "int" ? CCapInfo::TypeInteger : type == "real" ? CCapInfo::TypeReal : CCapInfo::TypeText;
        cap->SrcType = CCapInfo::TypeNumber(type);
        cap->Editable = handle && handle->CanEditCol(name);
        SetDefinition(cap, j < infos->Count() ? infos->Strings(j) : AnsiString());
        if (cap->Type != CCapInfo::TypeText) {
            cap->Align = 2;
            cap->Flags |= CCapInfo::FlagComma;
        }
        list->Add(cap);
    }

    // This pass only withdraws editing and does not grant it, so a column set read-only stays so.
    // Without a handle every column becomes read-only.
    for (int i = 0; i < list->Count(); ++i) {
        CCapInfo* cap = list->Get(i);
        if (cap && !(handle && handle->CanEditCol(cap->DbName))) cap->Editable = false;
    }
    // If the sweep met no visible column, the whole list is shown except for the record ids.
    if (shown == 0)
        for (int i = 0; i < list->Count(); ++i) {
            CCapInfo* cap = list->Get(i);
            if (cap && !IsRecId(cap->DbName)) cap->Visible = true;
        }
}

// The same names list travels through the whole subtree with its marks. A column that one list
// already held is therefore not appended to lists visited later, while a column unmarked so far is
// added to each list that lacks it.
void CRuleFolder::UpdateAllCapsHir(CDbHandle* handle, TStringList* names, TStringList* types, TStringList* infos) {
    UpdateCaps(handle, names, types, infos);
    for (int i = Children.Count() - 1; i >= 0; --i) Children.Get(i)->UpdateAllCapsHir(handle, names, types, infos);
}

namespace {

// The columns of folder's table as handle reports them, each name qualified with the table.
void TableColumns(CRuleFolder* folder, CDbHandle* handle, TStringList& names, TStringList& types, TStringList* infos) {
    const AnsiString table = folder->GetTableName(0);
    handle->GetCols3(table, &names, &types, infos);
    // The handle reports bare column names, but lists store qualified ones. "Price" of table Sales
    // becomes "Sales.Price", without which no lookup by DbName would match.
    for (int i = 0; i < names.Count(); ++i) names.Put(i, table + "." + names.Strings(i));
}

}  // namespace

void CRuleFolder::UpdateCapInfoListCom(bool hir) {
    CDbHandle* handle = GetDbHandle();
    // A folder without a list of its own stops here, even when hir is set and its children have
    // lists.
    if (!CapInfoList || !handle) return;
    TStringList names, types, infos;
    TableColumns(this, handle, names, types, &infos);
    if (hir)
        UpdateAllCapsHir(handle, &names, &types, &infos);
    else
        UpdateCaps(handle, &names, &types, &infos);
}

void CRuleFolder::UpdateSumCapInfoListHir() {
    CDbHandle* handle = GetDbHandle();
    if (!handle) return;
    TStringList names, types, tables;
    TableColumns(this, handle, names, types, nullptr);
    // Both the columns and the other tables are read once here and shared by all descendants.
    OtherTables(this, tables);
    UpdateSumCapsHir(&tables, handle, &names, &types);
}

void CRuleFolder::UpdateSumCapsHir(TStringList* tables, CDbHandle* handle, TStringList* names, TStringList* types) {
    UpdateSumCaps(tables, handle, names, types);
    for (int i = Children.Count() - 1; i >= 0; --i) Children.Get(i)->UpdateSumCapsHir(tables, handle, names, types);
}

// Refreshes source types only; no sum column is added or removed. A column found neither in names
// nor in another table's list keeps its former type.
void CRuleFolder::UpdateSumCaps(TStringList* tables, CDbHandle*, TStringList* names, TStringList* types) {
    if (!SumCapInfoList || !tables || !names || !types) return;
    for (int i = SumCapInfoList->Count() - 1; i >= 0; --i) {
        CCapInfo* cap = SumCapInfoList->Get(i);
        if (!cap || (cap->Flags & (CCapInfo::FlagExtension | CCapInfo::FlagSumExtension)) ||
            CCapInfo::TableName(cap->DbName) == CCapInfo::SumTable)
            continue;
        const int index = names->IndexOf(cap->DbName);
        if (index >= 0) {
            cap->SrcType = CCapInfo::TypeNumber(index < types->Count() ? types->Strings(index) : AnsiString());
        } else if (const CCapInfo* other = OtherTableColumn(*tables, cap->DbName)) {
            // The type is copied from the other folder's display list, so it is as current as that
            // list's last refresh.
            cap->SrcType = other->SrcType;
        }
    }
}

// Carries a rename through both column lists, EnumCol, the condition and all descendants. Both
// name lists must be non-null and hold qualified names. An EnumCol without a counterpart is left
// as it is.
void CRuleFolder::ChangeColNames(const AnsiString& oldTable, TStringList* oldNames, TStringList* newNames) {
    RenameColumns(CapInfoList.get(), oldTable, oldNames, newNames);
    RenameColumns(SumCapInfoList.get(), oldTable, oldNames, newNames);
    AnsiString renamed;
    if (Counterpart(oldNames, newNames, EnumCol, renamed)) EnumCol = renamed;
    Cond = RenameCondNames(Cond, [&](const AnsiString& name, AnsiString& out) {
        return Counterpart(oldNames, newNames, name, out);
    });
    for (int i = Children.Count() - 1; i >= 0; --i) Children.Get(i)->ChangeColNames(oldTable, oldNames, newNames);
}

// Doubles each slash inside a name so that it can be told from a path separator: "A/B" becomes
// "A//B". Stepping by whole characters keeps double-byte ones intact.
AnsiString CRuleFolder::fnescape(const AnsiString& name) {
    AnsiString out;
    const char* p = name.c_str();
    const char* end = p + name.Length();
    while (p < end) {
        const int n = MbcsCharLen(p, end);
        if (n == 1 && *p == '/') out += '/';
        out += AnsiString(p, n);
        p += n;
    }
    return out;
}

AnsiString CRuleFolder::GetFullName(bool escaped) const {
    AnsiString path;
    // Builds the path from the leaf upwards by prepending. A folder "A/B" under "Top" gives
    // "/Top/A//B" escaped and "/Top/A/B" unescaped.
    for (const CRuleFolder* f = this; f; f = f->Parent) path = "/" + (escaped ? fnescape(f->Name) : f->Name) + path;
    return path;
}

AnsiString CRuleFolder::GetRelation_b(const AnsiString& text, CCapInfoList* columns) {
    CCapInfoList scanned;
    if (!columns) columns = &scanned;
    // Remembers the caller's length. Entries from this index on come from the scans and are
    // removed at the end; the loop below does not visit them.
    const int given = columns->Count();
    for (int i = given - 1; i >= 0; --i) {
        const CCapInfo* cap = columns->Get(i);
        if (!cap || CCapInfo::TableName(cap->DbName) != CCapInfo::ExtTable) continue;
        // The formula is taken from the folder's own definition, because the passed entry may
        // carry just a name, as those built by GetRelation_c do.
        if (const CCapInfo* computed = SearchCapInfo(cap->DbName)) ScanExpr(computed->Formula, columns);
    }
    ScanExpr(text, columns);
    // Must run before the cleanup, since it needs the columns the scans appended.
    const AnsiString relation = GetRelation(text, columns);
    // The scans appended descriptors of their own: remove them again, and free them where the list
    // would not.
    while (columns->Count() > given) {
        const int last = columns->Count() - 1;
        // The pointer is fetched before Delete drops the entry. Deleting it again when the list
        // owns its items would free it twice.
        CCapInfo* added = columns->Get(last);
        columns->Delete(last);
        if (!columns->OwnsItems) delete added;
    }
    return relation;
}

AnsiString CRuleFolder::GetRelation_c(const AnsiString& text, const AnsiString& commaColumns) {
    TStringList items;
    CommaText2List(commaColumns, items);
    CCapInfoList columns;
    // The descriptors are added in reverse, so "T.A,T.B" yields T.B first.
    for (int i = items.Count() - 1; i >= 0; --i) {
        CCapInfo* cap = new CCapInfo;
        cap->Name = items.Strings(i);
        cap->DbName = items.Strings(i);
        columns.Add(cap);
    }
    return GetRelation_b(text, &columns);
}

void CRuleFolder::ScanExpr(const AnsiString& text, CCapInfoList* columns) {
    TQvStrMacro_a scanner;
    scanner.ScanExpr(text, this, columns);
}

void CRuleFolder::CheckTable(TStringList*, const AnsiString&) {}
