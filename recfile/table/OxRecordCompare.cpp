// COxRecord: comparing two column values under a comparison code of the condition language.
#include "recfile/table/OxRecord.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/values/OxrValue.h"

// Judges a condition on two column values by turning the sign of a comparison into yes or no for
// the code; the member form supplies the table's compareMode_ as alt.
bool COxRecord::CompColm(const COxrValue* a, int code, const COxrValue* b) const { return CompColmSt(a, code, b, compareMode_); }

bool COxRecord::CompColmSt(const COxrValue* a, int code, const COxrValue* b, bool alt) {
    // A missing value meets no code, not even OpAll or the negated ones.
    if (!a || !b) return false;
    switch (code) {
    case oxr::OpLes: return (alt ? a->CompareSE(*b) : a->Compare(*b)) < 0;
    case oxr::OpLesEql: return (alt ? a->CompareSE(*b) : a->Compare(*b)) <= 0;
    case oxr::OpGrtEql: return (alt ? a->CompareSE(*b) : a->Compare(*b)) >= 0;
    case oxr::OpGrt: return (alt ? a->CompareSE(*b) : a->Compare(*b)) > 0;
    // Equality ignores alt: only the four ordering codes switch to CompareSE.
    case oxr::OpEql: return a->Compare(*b) == 0;
    case oxr::OpNotEql: return a->Compare(*b) != 0;
    case oxr::OpLike: return a->LikeCompare(*b);
    case oxr::OpNotLike: return !a->LikeCompare(*b);
    case oxr::OpAll: return true;
    default: return false;  // REJ and unknown codes
    }
}
