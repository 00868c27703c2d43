// The question every road that writes a shown record asks first (the card's save, the record sheet's rows):
// whether its changes may go over the record as it is stored now, when another user or another copy of the
// program changed it since it was shown.
#pragma once
#include "app/records/RecordRows.h"

class CDbFolder;

// What the write may do.
enum class OverStored { Write, Keep, Gone };
// Write when every changed column still holds the value shown; otherwise the user sees both values per
// column and says (the default keeps the stored record: Keep). A record gone or unreadable is said so (Gone).
// savedAbove: this save wrote the record already from an earlier row of the same sheet (a record listed
// twice, once per joined record), so the question names that row as where the other change came from.
OverStored MayWriteOverStored(CDbFolder* folder, const AnsiString& recId, const TStringList* shown,
                              const RecordRows::CChangeList& changes, bool savedAbove = false);
