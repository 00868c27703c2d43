// The record commands' work on rows, apart from the windows: the line-break forms of the editing grid,
// what a view column may write, the change lists an update or insert hands the folder, and the update of one
// record with the folder's before-edit and after-edit scripts. Kept free of the window layer, whose font type
// never meets the column descriptor's.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"
#include "folders/columns/CapInfoList.h"

class CCapInfo;
class CDbFolder;
class CRuleFolder;
class CStringsList;

// A copy of text with a CR put before every LF that does not follow one (view rows keep LF, the editing
// grid shows CR LF).
AnsiString lf_to_crlf(const AnsiString& text);
// A copy of text with the CR of every CR LF pair dropped; a lone CR stays, except at the very end.
AnsiString crlf_to_lf(const AnsiString& text);

namespace RecordRows {
// What the record commands read of a column descriptor beyond the grid filler's (CapAccess); empty and
// false for a null descriptor.
AnsiString DbName(const CCapInfo* cap);
bool Editable(const CCapInfo* cap);
// The column belongs to table (the table part of its stored name); joined columns of other tables do not.
bool OfTable(const CCapInfo* cap, const AnsiString& table);
// The stored form of an editing cell: its line breaks as LF, a numeric column's plain number.
AnsiString StoredValue(const CCapInfo* cap, const AnsiString& cell);
// The folder's table name (its definition's); empty without one.
AnsiString TableName(CDbFolder* folder);
// The view column of the folder's record ids (table + ".__REC__ID__"); -1 when there is none.
int RecIdColumn(CCapInfoList* caps, const AnsiString& table);
// Whether the current user may do mode (a record right) on the record of row, described by caps;
// sequence numbers the checks of one command from 1 (see CQvUser::CheckAccess). Nobody logged: yes.
bool MayChange(CRuleFolder* def, int mode, CCapInfoList* caps, TStringList* row, int sequence);
// A view row's cell, empty past its end or for a null row.
AnsiString CellOf(const TStringList* row, int index);

// The changed columns of one record and their new stored values, in the same order; the descriptors are
// borrowed from the view columns.
struct CChangeList {
    CCapInfoList Caps{false};
    TStringList Values;
    void Add(CCapInfo* cap, const AnsiString& value) {
        Caps.Add(cap);
        Values.Add(value);
    }
    int Count() const { return Caps.Count(); }
    void Clear() {
        Caps.Clear();
        Values.Clear();
    }
};

// Updates one record: the changed columns (the record id column last) with their values. When the folder
// has a before-edit or after-edit script, the before-edit script sees the view row at rowIndex as it was,
// the after-edit script a copy with the changes written in; what the scripts changed is written too
// (editable columns of the folder's table), and on a failed update the after-edit script runs once more.
// The view row is the same object afterwards. True when the folder's update succeeded.
bool FolUpdateData(CDbFolder* folder, CCapInfoList* viewCaps, CStringsList* viewRows, int rowIndex,
                   CChangeList& changes);
}  // namespace RecordRows

namespace RecordRows {
// For a joined column (one of another table than the folder's): the stored name K of the folder's key
// column, from the relation condition between the two tables, which must begin "K = name"; empty for a
// column of the folder's table, without a relation or with another form.
AnsiString RelationKey(CDbFolder* folder, const CCapInfo* cap);
}  // namespace RecordRows
