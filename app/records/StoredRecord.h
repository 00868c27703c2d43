// What the card's save checks before it writes a record: the record as it is stored now, read afresh by
// its record id, against the values the card showed, so that a change another user (or another copy of
// the program) saved since is not written over unasked. Kept free of the window layer, like RecordRows.
#pragma once
#include "app/records/RecordRows.h"

class CDbFolder;

namespace StoredRecord {
// The stored values of the changed columns (their stored names) of the folder's record id into stored, in
// the same order; false when the record is gone or cannot be read.
bool Read(CDbFolder* folder, const AnsiString& recId, const RecordRows::CChangeList& changes, TStringList& stored);
// How the stored record stands against the view row the card showed (shown) for the changes about to be
// written.
enum class Standing { AsShown, ChangedSince, Gone };
// ChangedSince lists in differ, one line per column another change reached, the column's heading, the value
// shown, the one stored now and the one to save.
Standing Compare(CDbFolder* folder, const AnsiString& recId, const TStringList* shown,
                 const RecordRows::CChangeList& changes, AnsiString& differ);
}  // namespace StoredRecord
