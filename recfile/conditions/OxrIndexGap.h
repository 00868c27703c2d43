// COxrIndexGap: what one read of an index established: the entry found (Past) is the first one above the
// key the read was made for (From), so no entry lies between them. A later read of the same index whose
// answer must fall in that gap is answered by Past without asking the file again. A condition module keeps
// one only for the length of one request: between requests another process may have written in the gap.
#pragma once
#include <cstring>

#include "recfile/values/OxrBigEndian.h"

struct COxrIndexGap {
    // Longest key and record kept: the keys of value and occurrence indexes; longer ones are not noted.
    static constexpr int kMaxLen = 64;

    bool Known = false;
    int Idx = 0;             // the index read
    int KeyLen = 0;          // bytes of From and of the keys compared
    bool FromIncl = false;   // the read was for entries at or above From (else above)
    int PastLen = 0;
    unsigned char From[kMaxLen] = {};  // the key read for (KeyLen bytes)
    unsigned char Past[kMaxLen] = {};  // the whole record found (PastLen bytes)

    void Forget() { Known = false; }
    // Notes that the read of index idx for from (orEqual) found rec (len bytes, at least keyLen).
    void Note(int idx, const unsigned char* from, bool orEqual, int keyLen, const unsigned char* rec, int len) {
        Known = keyLen > 0 && keyLen <= len && len <= kMaxLen;
        if (!Known) return;
        Idx = idx;
        KeyLen = keyLen;
        FromIncl = orEqual;
        PastLen = len;
        oxrbe::CopyKey(From, from, keyLen);
        oxrbe::CopyKey(Past, rec, len);
    }
    // True when a read of index idx for the first entry above key (orEqual: at or above) would find Past:
    // every entry that qualifies lies above From (so at or above Past), and Past qualifies.
    bool Answers(int idx, const unsigned char* key, bool orEqual) const {
        if (!Known || idx != Idx) return false;
        const int low = oxrbe::KeyCmp(key, From, KeyLen);
        // An entry equal to From itself may exist; an at-or-above read for From would find it.
        if (low < 0 || (low == 0 && orEqual && !FromIncl)) return false;
        const int high = oxrbe::KeyCmp(Past, key, KeyLen);
        return orEqual ? high >= 0 : high > 0;
    }
};
