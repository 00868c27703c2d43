// COxRecord: owner user and group, access-table id and access mode kept in the table's header.
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/table/OxrTableInfo.h"

// Setters write a text to the header through file_ and update the cached member only once that
// write succeeds; getters answer from the cached members alone, taking empty as not set.
bool COxRecord::SetHeaderText(unsigned key, const AnsiString& text, AnsiString& kept) {
    if (!file_) return false;
    COxrTableInfo info;
    if (!info.WriteStr(*file_, text, key)) return false;
    kept = text;
    return true;
}

bool COxRecord::SetUserId(const AnsiString& user, const AnsiString& group) {
    // The && stops at a failed user write, so the group is then not attempted.
    return SetHeaderText(oxr::kRecUserId, user, userId_) && SetHeaderText(oxr::kRecGroupId, group, groupId_);
}

bool COxRecord::SetAcTableId(const AnsiString& id) { return SetHeaderText(oxr::kRecAcTableId, id, acTableId_); }

bool COxRecord::SetAccMode(const AnsiString& mode) { return SetHeaderText(oxr::kRecAccMode, mode, accMode_); }

bool COxRecord::GetUserId(AnsiString& user, AnsiString& group) {
    // The three ids count only as a full set: one empty id gives false and leaves both outputs
    // untouched.
    if (userId_.IsEmpty() || groupId_.IsEmpty() || acTableId_.IsEmpty()) return false;
    user = userId_;
    group = groupId_;
    return true;
}

bool COxRecord::GetAcTableId(AnsiString& id) {
    if (userId_.IsEmpty() || groupId_.IsEmpty() || acTableId_.IsEmpty()) return false;
    id = acTableId_;
    return true;
}

bool COxRecord::GetAccMode(AnsiString& mode) {
    // The mode is independent of the ids and readable without them.
    if (accMode_.IsEmpty()) return false;
    mode = accMode_;
    return true;
}
