// COxRecord: comparing two column values under a comparison code of the condition language.
#include "recfile/OxRecord.h"
#include "recfile/OxrValue.h"

namespace {
// Comparison codes of the condition language.
enum : int { kLes = 4, kLesEql = 5, kEql = 6, kGrtEql = 7, kGrt = 8, kNotEql = 9, kLike = 10, kNotLike = 11, kAll = 12 };
}  // namespace

bool COxRecord::CompColm(const COxrValue* a, int code, const COxrValue* b) const { return CompColmSt(a, code, b, compareMode_); }

bool COxRecord::CompColmSt(const COxrValue* a, int code, const COxrValue* b, bool alt) {
    if (!a || !b) return false;
    switch (code) {
    case kLes: return (alt ? a->CompareSE(*b) : a->Compare(*b)) < 0;
    case kLesEql: return (alt ? a->CompareSE(*b) : a->Compare(*b)) <= 0;
    case kGrtEql: return (alt ? a->CompareSE(*b) : a->Compare(*b)) >= 0;
    case kGrt: return (alt ? a->CompareSE(*b) : a->Compare(*b)) > 0;
    case kEql: return a->Compare(*b) == 0;
    case kNotEql: return a->Compare(*b) != 0;
    case kLike: return a->LikeCompare(*b);
    case kNotLike: return !a->LikeCompare(*b);
    case kAll: return true;
    default: return false;  // REJ and unknown codes
    }
}
