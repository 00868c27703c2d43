// Header-index records: update-else-add writes, length-checked reads.
#include "recfile/table/OxrHeaderRecord.h"

#include <algorithm>
#include <vector>

#include "recfile/engine/Orvex.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/table/OxrLayout.h"

namespace oxr {

void BeginHeaderRecord(COxrBuffer& rec, unsigned key) {
    rec.Clear();
    rec.Add(key);
}

int HeaderRecordLimit(COrvex& file) {
    int max = file.GetMaxLen();
    return max > 0 ? std::min(kHeaderRecMax, max) : kHeaderRecMax;
}

bool WriteHeaderRecord(COrvex& file, const COxrBuffer& rec) {
    // An over-long record is refused before the engine sees it: an update of a different length removes
    // the old record first, so a refused insert would lose it.
    if (rec.Length() < kRecIdLen || rec.Length() > HeaderRecordLimit(file)) return false;
    if (!file.SetIdx(kIdxHeader)) return false;
    if (file.UpdRec(rec.Data(), rec.Length())) return true;
    return file.AddRec(rec.Data(), rec.Length());
}

bool ReadHeaderRecord(COrvex& file, unsigned key, COxrBuffer& rec) {
    if (!file.SetIdx(kIdxHeader)) return false;
    unsigned char k[kRecIdLen];
    oxrbe::Put32(k, key);
    std::vector<unsigned char> buf(static_cast<size_t>(std::max(file.GetMaxLen(), kHeaderRecMax)) + 1);
    int len = 0;
    if (!file.GainEqlRec(len, k, buf.data()) || len < kRecIdLen) return false;
    rec.Clear();
    rec.Add(buf.data(), len);
    rec.SetPtr(kRecIdLen);
    return true;
}

bool DeleteHeaderRecord(COrvex& file, unsigned key) {
    if (!file.SetIdx(kIdxHeader)) return false;
    unsigned char k[kRecIdLen];
    oxrbe::Put32(k, key);
    return file.DelRec(k);
}

}  // namespace oxr
