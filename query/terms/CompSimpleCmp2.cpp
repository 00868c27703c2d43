// The join filter.
#include "query/terms/CompSimpleCmp2.h"

#include "query/containers/ListFunc.h"
#include "query/terms/CompSimpleCmp.h"

// Tests the current rows of two tables with the one-answer step of the one-table filter, copies
// its comparison from a join retrieval and declines an enumeration column.
CCompSimpleCmp2::CCompSimpleCmp2(CSearchCond* owner) : CCompSimpleRtv2(owner) {}

CCompSimpleCmp2::CCompSimpleCmp2(CCompSimpleRtv2* rtv2) : CCompSimpleRtv2(rtv2->GetOwner()) { CopyFrom2(*rtv2); }

int CCompSimpleCmp2::FetchNB() { return FilterStepNB(rowCount_, rowCount_ == 0 && CompareOne()); }

bool CCompSimpleCmp2::Fetch() {
    if (rowCount_ != 0) return false;
    rowCount_ = -1;
    return Compare();
}

bool CCompSimpleCmp2::SetEnumCol(const AnsiString&, int) {
    enumCol_ = AnsiString();
    enumLen_ = -1;
    return false;
}

int CCompSimpleCmp2::FetchEnumNB_a(TStringList*) { return enumCol_.IsEmpty() ? FetchNB() : -1; }

// Only a second table found in bound earns the top score; with a null bound the inherited priority
// decides.
int CCompSimpleCmp2::GetPri_b(TStringList* bound) { return bound && StrListIndexOf(bound, table2_, false) >= 0 ? 7654321 : GetPri(true); }
