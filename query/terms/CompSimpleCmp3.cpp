// The constant filter's comparison of two constants.
#include "query/terms/CompSimpleCmp3.h"

#include <cstring>

#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/values/CommaText.h"
#include "recfile/values/LikeCmp.h"
#include "rtl/CScan.h"

namespace {
// A text that is one number as a whole.
bool WholeNumber(const AnsiString& text, double& value) {
    // The scan has to stop at the terminator, so a text with something left over, such as 12a, is
    // compared as text.
    const char* end = CScanDecimal(text.c_str(), value);
    return end && *end == '\0';
}
}  // namespace

bool CCompSimpleCmp3::Evaluate(const AnsiString& left, int code, const AnsiString& right, bool rightIsList) {
    // Under other codes a list is not taken apart and is compared as one text.
    if (rightIsList && (code == oxr::OpEql || code == oxr::OpNotEql)) {
        TStringList values;
        CommaText2List(right, values);
        bool member = false;
        for (int i = 0; i < values.Count() && !member; ++i) member = values[i] == left;
        // Comparing the two flags serves both codes: for NOT_EQL a text outside the list gives
        // false == false, which is true.
        return (code == oxr::OpEql) == member;
    }
    int order;
    double a, b;
    // Both sides must be numbers: 9 is less than 10, but 9 against 10a goes by bytes and is
    // greater.
    if (WholeNumber(left, a) && WholeNumber(right, b))
        order = a < b ? -1 : a > b ? 1 : 0;
    else
        order = std::strcmp(left.c_str(), right.c_str());
    switch (code) {
    case oxr::OpLes: return order < 0;
    case oxr::OpLesEql: return order <= 0;
    case oxr::OpEql: return order == 0;
    case oxr::OpGrtEql: return order >= 0;
    case oxr::OpGrt: return order > 0;
    case oxr::OpNotEql: return order != 0;
    case oxr::OpLike: return LikeCmp(left.c_str(), right.c_str());
    case oxr::OpNotLike: return !LikeCmp(left.c_str(), right.c_str());
    case oxr::OpAll: return true;
    default: return false;
    }
}
