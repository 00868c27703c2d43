// CCompSimpleCmp3 ("cmp3"): the constant filter, a comparison of two constants. Its result is settled
// when it is compiled; it has no table.
#pragma once
#include "query/terms/CompSimpleCmp.h"

class CCompSimpleCmp3 : public CCompSimpleCmp {
public:
    CCompSimpleCmp3(CSearchCond* owner, bool result) : CCompSimpleCmp(owner), result_(result) {}

    bool CompareOne() override { return result_; }
    bool Compare() override { return result_; }
    const char* GetType() const override { return "cmp3"; }

    // The result of comparing the constants left and right under the operation code: numbers when both
    // read as numbers, else texts byte for byte; LIKE as the table's LIKE; a value list (kind listKind on
    // the right) under EQL or NOT_EQL tests membership.
    static bool Evaluate(const AnsiString& left, int code, const AnsiString& right, bool rightIsList);

private:
    bool result_;
};
