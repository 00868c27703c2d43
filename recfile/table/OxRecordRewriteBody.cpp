// COxRecord: rewriting a record's body. A body that was and stays one engine record is replaced in one
// engine change (recorded in the undo log with the old record), whatever its new length: the engine
// replaces it in its block where it fits. A body with continuation records on either side takes the whole
// delete-and-store road.
#include <vector>

#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrBodyCodec.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrBigEndian.h"

bool COxRecord::RewriteBody(uint32_t id, const COxrValueList& values, int first) {
    if (!file_ || !EncodeBody(values, id, first)) return false;
    unsigned char key[oxr::kRecIdLen];
    oxrbe::Put32(key, id);
    const int maxLen = file_->GetMaxLen();
    // The body RewriteRecord read for this change, or the stored one.
    std::vector<unsigned char> read;
    const bool held = heldBodyValid_ && heldBodyId_ == id;
    const std::vector<unsigned char>& old = held ? heldBody_ : read;
    const bool oldSingle = (held || ReadRecord(oxr::kIdxBody, key, read)) &&
                           old.size() >= static_cast<size_t>(oxr::kBodyHeadLen) &&
                           oxr::BodyStoredLength(old.data()) <= static_cast<uint32_t>(maxLen);
    const int len = work_.Length();
    if (oldSingle && len <= maxLen)
        return StoreUpdate(oxr::kIdxBody, work_.Data(), len, old.data(), static_cast<int>(old.size()));
    // DeleteBody reads records of its own (work_ is left alone).
    DeleteBody(key);
    return StoreEncodedBody(false);
}
