// Table folder: candidate lists. While the user types into a cell of an editing grid, the candidate
// window offers the values the column already has, starting from the typed text; for a column that refers
// to a related table it offers whole rows of that table and fills the referring column from the chosen
// row. The table folder says which columns the list shows and where each value goes, and reads the
// candidates on a copy of the data handle of the table read.
#include <cmath>
#include <cstdio>
#include <memory>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolderTbl.h"
#include "recfile/table/OxrColInfo.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"

namespace {

const char* const MissingEditColumn = "編集カラムに 「%s」 がありません。";

// The last position of columns whose stored name is name, among the shown ones only when shownOnly;
// -1 when none.
int LastPosition(const CCapInfoList& columns, const AnsiString& name, bool shownOnly) {
    for (int i = columns.Count() - 1; i >= 0; --i) {
        const CCapInfo* cap = columns.Get(i);
        if (cap && cap->DbName == name && (cap->Visible || !shownOnly)) return i;
    }
    return -1;
}

// A copy of cap whose value goes to the edit column at srcIndex.
CCapInfo* CandidateCopy(const CCapInfo* cap, int srcIndex) {
    CCapInfo* copy = cap->Clone();
    copy->SrcIndex = srcIndex;
    return copy;
}

AnsiString Qualified(const AnsiString& table, const AnsiString& name) {
    return CCapInfo::TableName(name).IsEmpty() ? table + "." + name : name;
}

}  // namespace

bool CRuleFolderTbl::GetCandListCaps(CCapInfoList* columns, CCapInfo* current, CCapInfoList* candidates) {
    if (!candidates) return false;
    candidates->ClearItems();
    if (!current) return false;
    CCapInfoList none;
    const CCapInfoList& edit = columns ? *columns : none;

    // The own side of a relation reads the related column.
    std::unique_ptr<CCapInfo> translated;
    for (int k = 0; k < RelPairs.Count() / 2; ++k) {
        if (PairOwn(k) != current->DbName) continue;
        translated.reset(current->Clone());
        translated->DbName = RelPairs.Strings(2 * k + 1);
        break;
    }
    const CCapInfo* column = translated ? translated.get() : current;
    const AnsiString table = CCapInfo::TableName(column->DbName);

    AnsiString message;
    bool found = false;
    if (table == TableName) {
        const int at = LastPosition(edit, column->DbName, false);
        if (at >= 0 && edit.Get(at)->Visible) {
            candidates->Add(CandidateCopy(edit.Get(at), at));
            found = true;
        } else {
            message = CFormat(MissingEditColumn, column->DbName.c_str());
        }
    } else {
        int pair = -1;
        for (int k = 0; k < RelPairs.Count() / 2 && pair < 0; ++k)
            if (PairTable(k) == table) pair = k;
        if (pair >= 0) {
            const AnsiString own = PairOwn(pair);
            const AnsiString related = RelPairs.Strings(2 * pair + 1);
            const int target = LastPosition(edit, own, true);
            const int source = LastPosition(edit, related, true);
            if (target < 0) {
                message = CFormat(MissingEditColumn, own.c_str());
            } else {
                for (int i = 0; i < edit.Count(); ++i) {
                    const CCapInfo* cap = edit.Get(i);
                    if (!cap || !cap->Visible) continue;
                    if (i == target) {
                        // The related key is not shown: the edited column stands in for it.
                        if (source >= 0) continue;
                        CCapInfo* copy = CandidateCopy(cap, target);
                        copy->DbName = related;
                        candidates->Add(copy);
                    } else if (CCapInfo::TableName(cap->DbName) == table) {
                        candidates->Add(CandidateCopy(cap, i == source ? target : -1));
                    }
                }
                found = true;
            }
        }
    }
    if (!found && !message.IsEmpty()) QvMessageBox(message, "確認", MB_OK);
    return found;
}

bool CRuleFolderTbl::CandListStart(CCapInfoList* candidates, CCapInfo* current, const AnsiString& value,
                                   const AnsiString& op) {
    CandFolder = nullptr;
    if (!candidates || candidates->Count() == 0 || !current) return false;
    const AnsiString table = CCapInfo::TableName(current->DbName);
    CRuleFolderTbl* source = table.IsEmpty() || table == TableName ? this : FindTableFolder(table);
    if (!source) return false;
    CandFolder = source;
    if (source->GetAtrColInfoOpt(current->DbName) & oxr::kFlagNoIndex) return false;
    const AnsiString column = Qualified(source->TableName, current->DbName);
    source->CandHandle.reset();
    if (!source->DbHandle) return false;

    AnsiString cond;
    if (current->SrcType == 2) {
        double number;
        // A number too large for a double (1e400) reads as an infinity, which would print as a name: such a
        // text asks from the first value on.
        if (std::sscanf(value.c_str(), "%lf", &number) == 1 && std::isfinite(number))
            cond = CFormat("%s %s %lf", column.c_str(), op.c_str(), number);
    } else if (current->SrcType == 1) {
        int number;
        if (std::sscanf(value.c_str(), "%d", &number) == 1)
            cond = CFormat("%s %s %d", column.c_str(), op.c_str(), number);
    } else {
        cond = CFormat("%s %s '%s'", column.c_str(), op.c_str(), escape(value).c_str());
    }

    AnsiString fields;
    for (int i = 0; i < candidates->Count(); ++i) {
        if (i) fields += ",";
        fields += Qualified(source->TableName, candidates->Get(i)->DbName);
    }
    source->CandSingle = candidates->Count() == 1;
    source->CandHandle.reset(source->DbHandle->Clone());
    if (source->CandSingle)
        source->CandHandle->EnumStart(cond, fields, -1);
    else
        source->CandHandle->ListStart(cond, fields);
    return true;
}

int CRuleFolderTbl::CandListNext(TStringList* row) {
    if (!CandFolder || !row) return -1;
    // The folder read may have left the tree since the list started.
    if (CandFolder != this) {
        TList folders;
        GetTableFolderList(&folders);
        if (folders.IndexOf(CandFolder) < 0) {
            CandFolder = nullptr;
            return -1;
        }
    }
    if (!CandFolder->CandHandle) return -1;
    if (CandFolder->CandSingle) {
        row->Clear();
        return CandFolder->CandHandle->EnumNextNB(row);
    }
    return CandFolder->CandHandle->ListNextNB(row);
}

uint32_t CRuleFolderTbl::GetAtrColInfoOpt(const AnsiString& column) {
    if (!DbHandle) return 0;
    const AnsiString table = CCapInfo::TableName(column).IsEmpty() ? TableName : CCapInfo::TableName(column);
    const AnsiString name = CCapInfo::ColumnName(column);
    TStringList names, infos;
    DbHandle->GetCols3(table, &names, nullptr, &infos);
    for (int i = names.Count() - 1; i >= 0; --i) {
        if (names.Strings(i) != name || i >= infos.Count()) continue;
        unsigned flags = 0;
        AnsiString first, second;
        COxrColInfo::DecompoInfo(infos.Strings(i), flags, first, second);
        return flags;
    }
    return 0;
}
