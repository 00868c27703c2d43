// Operation codes of conditions, one numbering from the condition trees of the query layer down to the
// index walk of a table: the connectives, the comparisons, and the two constants ALL (always true) and
// REJ (always false).
#pragma once

namespace oxr {

enum : int {
    OpNull = 0,
    OpAnd = 1,
    OpOr = 2,
    OpNot = 3,
    OpLes = 4,      // below the value
    OpLesEql = 5,   // below or equal
    OpEql = 6,      // equal
    OpGrtEql = 7,   // above or equal
    OpGrt = 8,      // above
    OpNotEql = 9,   // not equal
    OpLike = 10,    // matches a LIKE pattern
    OpNotLike = 11, // does not match
    OpAll = 12,     // always true
    OpRej = 13,     // always false
};

}  // namespace oxr
