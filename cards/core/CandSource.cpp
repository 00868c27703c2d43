// The candidate window's reads of the folder node and the descriptors.
#include "cards/core/CandSource.h"

#include "folders/columns/CapInfo.h"
#include "folders/runtime/DbFolder.h"

namespace CandSource {

// Passes the request to the folder; a null folder, a refusal and an empty list all come out as
// false.
bool Columns(CDbFolder* folder, CCapInfoList* edit, CCapInfo* current, CCapInfoList* out) {
    return folder && folder->GetCandListCaps(edit, current, out) && out->Count() > 0;
}

bool Start(CDbFolder* folder, CCapInfoList* candidates, CCapInfo* key, const AnsiString& text, const char* op) {
    return folder && folder->CandListStart(candidates, key, text, op);
}

// A null folder answers -1, which ends the caller's reading like a finished list instead of asking
// it to wait.
int Next(CDbFolder* folder, TStringList* row) { return folder ? folder->CandListNext(row) : -1; }

// Either flag alone switches assistance off, and so does a null descriptor.
bool Assisted(const CCapInfo* cap) {
    return cap && !(cap->Flags & CCapInfo::FlagNoInputAssist) && !(cap->Flags & CCapInfo::FlagDocument);
}

bool Numeric(const CCapInfo* cap) { return cap && (cap->SrcType == 1 || cap->SrcType == 2); }

int LinkIndex(const CCapInfo* cap) { return cap ? cap->SrcIndex : -1; }

}  // namespace CandSource
