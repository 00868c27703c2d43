// The record commands' work on rows: line breaks, column facts, change lists and the scripted update.
#include "app/records/RecordRows.h"

#include <algorithm>

#include "app/main/UserHooks.h"
#include "folders/base/StringsList.h"
#include "folders/binding/RfCmdStage.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "query/conditions/Lexer.h"
#include "recfile/table/OxrLayout.h"
#include "users/QvUser.h"

// Converts cell text between sheet and stored form, tells which columns belong to a folder's own
// table, and writes one changed row with the edit scripts run around the update. The table name
// drives the column tests: a missing folder or rule folder gives an empty name, for which OfTable
// and RecIdColumn find no column. FolUpdateData borrows the row's place in the caller's list, may
// extend the caller's changes, and leaves the write bracket to its caller.
AnsiString lf_to_crlf(const AnsiString& text) {
    std::string out;
    const std::string& s = text.str();
    out.reserve(s.size() + 8);
    for (size_t i = 0; i < s.size(); ++i) {
        // Only a bare '\n' gains a '\r', so "a\nb" and "a\r\nb" both give "a\r\nb".
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
        out += s[i];
    }
    return AnsiString(out.c_str(), static_cast<int>(out.size()));
}

AnsiString crlf_to_lf(const AnsiString& text) {
    std::string out;
    const std::string& s = text.str();
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // A '\r' inside a line stays: "a\rb\r\n" gives "a\rb\n".
        if (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] == '\n')) continue;
        out += s[i];
    }
    return AnsiString(out.c_str(), static_cast<int>(out.size()));
}

namespace RecordRows {

AnsiString DbName(const CCapInfo* cap) { return cap ? cap->DbName : AnsiString(); }
bool Editable(const CCapInfo* cap) { return cap && cap->Editable; }

bool OfTable(const CCapInfo* cap, const AnsiString& table) {
    return cap && !table.IsEmpty() && CCapInfo::TableName(cap->DbName) == table;
}

// Line breaks are turned back before uncooking; otherwise an untouched cell of several lines could
// differ from its row and count as a change.
AnsiString StoredValue(const CCapInfo* cap, const AnsiString& cell) {
    const AnsiString text = crlf_to_lf(cell);
    return cap ? cap->UnCookedStr(text) : text;
}

AnsiString TableName(CDbFolder* folder) {
    return folder && folder->RuleFolder ? folder->RuleFolder->GetTableName(0) : AnsiString();
}

int RecIdColumn(CCapInfoList* caps, const AnsiString& table) {
    if (!caps || table.IsEmpty()) return -1;
    return caps->GetByDbName(table + "." + oxr::kRecIdColumn);
}

bool MayChange(CRuleFolder* def, int mode, CCapInfoList* caps, TStringList* row, int sequence) {
    return !QvUser || QvUser->CheckAccess(def, mode, caps, row, sequence);
}

AnsiString CellOf(const TStringList* row, int index) {
    return row && index >= 0 && index < row->Count() ? row->Strings(index) : AnsiString();
}

bool FolUpdateData(CDbFolder* folder, CCapInfoList* viewCaps, CStringsList* viewRows, int rowIndex,
                   CChangeList& changes) {
    // 1. Without scripts the update is the folder's.
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    // One script of either kind is enough; with a missing list or a row index out of range the
    // changes are written as they came.
    const bool scripted =
        def && viewCaps && viewRows && rowIndex >= 0 && rowIndex < viewRows->Count() &&
        (def->DoCommand_a(RfCmdBeforeEdit, viewCaps, viewRows, rowIndex, false) ||
         def->DoCommand_a(RfCmdAfterEdit, viewCaps, viewRows, rowIndex, false));
    if (!scripted) return folder && folder->UpdateData(&changes.Caps, &changes.Values);

    // 2. The scripts work on a copy in the view row's place; the before-edit script sees the row unchanged.
    auto* kept = viewRows->Get(rowIndex);
    auto* copy = new TStringList;
    if (kept) copy->Assign(*kept);
    // Both ways out put kept back before copy is deleted, so the list is not left holding a
    // deleted row.
    viewRows->SetItem(rowIndex, copy);
    bool ok = false;
    try {
        folder->DoCommand_a(RfCmdBeforeEdit, viewCaps, viewRows, rowIndex);
        // 3. The changes into the copy, by stored name.
        for (int i = 0; i < changes.Count(); ++i) {
            // A change whose column the view lacks is skipped here but stays in changes and is
            // still written.
            const int j = viewCaps->GetByDbName(changes.Caps.Get(i)->DbName);
            if (j >= 0 && j < copy->Count()) copy->Put(j, changes.Values.Strings(i));
        }
        // 4.
        folder->DoCommand_a(RfCmdAfterEdit, viewCaps, viewRows, rowIndex);
        // 5. The script has the last word on the changed columns; other columns it changed are added when the
        // user could have changed them. The record id is never taken from the script: it names the record.
        const AnsiString table = TableName(folder);
        const int idColumn = RecIdColumn(viewCaps, table);
        for (int j = std::min(viewCaps->Count(), copy->Count()) - 1; j >= 0; --j) {
            CCapInfo* cap = viewCaps->Get(j);
            if (!cap || j == idColumn) continue;
            int found = -1;
            for (int m = 0; m < changes.Count() && found < 0; ++m)
                if (changes.Caps.Get(m)->DbName == cap->DbName) found = m;
            // If the user set column 3 to "b" and the script makes it "B" and turns column 4 from
            // "1" to "2", changes ends with "B" and an added "2".
            if (found >= 0) changes.Values.Put(found, copy->Strings(j));
            else if (cap->Editable && OfTable(cap, table) && copy->Strings(j) != CellOf(kept, j))
                changes.Add(cap, copy->Strings(j));
        }
        // 6.
        ok = folder->UpdateData(&changes.Caps, &changes.Values);
        // The result stays false whatever this run does, and what it puts into the row goes with
        // the copy.
        if (!ok) folder->DoCommand_a(RfCmdAfterEdit, viewCaps, viewRows, rowIndex);
    } catch (...) {
        viewRows->SetItem(rowIndex, kept);
        delete copy;
        throw;
    }
    // 7.
    viewRows->SetItem(rowIndex, kept);
    delete copy;
    return ok;
}

}  // namespace RecordRows

// Gives the left name of a join condition that starts as name = name, else an empty string: "K =
// L" gives "K", "K > L" nothing. Tokens after the third are not read. A non-empty table already
// proves that folder and its RuleFolder are not null.
AnsiString RecordRows::RelationKey(CDbFolder* folder, const CCapInfo* cap) {
    const AnsiString table = TableName(folder);
    if (!cap || table.IsEmpty()) return AnsiString();
    const AnsiString other = CCapInfo::TableName(cap->DbName);
    if (other.IsEmpty() || other == table) return AnsiString();
    const AnsiString cond = folder->RuleFolder->GetRelCond(table, other);
    if (cond.IsEmpty()) return AnsiString();
    CLexer lexer(cond.c_str());
    lexer.Next();
    if (lexer.Kind() != TK_NAME) return AnsiString();
    const AnsiString key = lexer.Text();
    lexer.Next();
    if (lexer.Kind() != TK_OPE || lexer.Text() != "=") return AnsiString();
    lexer.Next();
    return lexer.Kind() == TK_NAME ? key : AnsiString();
}
