// The filter term.
#include "query/terms/CompSimpleCmp.h"

// Gives a one-row test the shape of a step in the nested loop: the first step of a run compares,
// and a later one ends the run so that stepping back never tests the same combination twice.
int FilterStepNB(int& rowCount, bool pass) {
    if (rowCount != 0 || !pass) {
        rowCount = -1;
        return -1;
    }
    rowCount = 1;
    return 1;
}

CCompSimpleCmp::CCompSimpleCmp(CSearchCond* owner) : CCompSimpleRtv(owner) {}

CCompSimpleCmp::CCompSimpleCmp(CCompSimpleRtv* rtv) : CCompSimpleRtv(rtv->GetOwner()) { CopyFrom(*rtv); }

int CCompSimpleCmp::FetchNB() { return FilterStepNB(rowCount_, rowCount_ == 0 && CompareOne()); }

bool CCompSimpleCmp::Fetch() {
    if (rowCount_ != 0) return false;
    // Set before the comparison, so the next call answers false even when this one passes.
    rowCount_ = -1;
    return Compare();
}

bool CCompSimpleCmp::SetEnumCol(const AnsiString&, int) {
    enumCol_ = AnsiString();
    enumLen_ = -1;
    return false;
}

int CCompSimpleCmp::FetchEnumNB_a(TStringList*) { return enumCol_.IsEmpty() ? FetchNB() : -1; }

int CCompSimpleCmp::GetPri_b(TStringList*) { return 7654321; }
