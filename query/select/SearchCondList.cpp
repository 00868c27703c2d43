// The OR-list: its container, term equality, the enumeration over the AND-lists and the debug dump.
#include "query/select/SearchCondList.h"

#include <cstring>

#include "query/select/SearchCond.h"
#include "query/terms/CompSimpleList.h"
#include "query/terms/CompSimpleRtv.h"
#include "query/terms/CompSimpleRtv2.h"
#include "recfile/conditions/OxrCondCodes.h"

// Compares terms and runs the OR-list's clean-up, enumeration and dump over its AND-lists.
// SetEnumCol has to come first: it offers the column to each AND-list and starts branch 0.
// FetchEnum and FetchEnumNB then step the branch held in EnumBranch and go on to the next when it
// ends, so both share one position. Equality of terms ignores the order of their value lists: with
// all else the same, 1, 2 matches 2, 1.
bool CompSimpleEqual(CCompSimple* a, CCompSimple* b) {
    if (!a || !b || std::strcmp(a->GetType(), b->GetType()) != 0) return false;
    const bool join = a->TypeIs("rtv2") || a->TypeIs("cmp2");
    if (!join && !a->TypeIs("rtv") && !a->TypeIs("cmp")) return false;
    auto* ra = static_cast<CCompSimpleRtv*>(a);
    auto* rb = static_cast<CCompSimpleRtv*>(b);
    if (a->GetTableName() != b->GetTableName() || ra->GetColName() != rb->GetColName() || ra->GetCode() != rb->GetCode())
        return false;
    if (join) {
        auto* ja = static_cast<CCompSimpleRtv2*>(a);
        auto* jb = static_cast<CCompSimpleRtv2*>(b);
        return ja->GetTableName2() == jb->GetTableName2() && ja->GetColName2() == jb->GetColName2();
    }
    if (ra->GetCode() == oxr::OpAll) return true;
    if (ra->GetConstText() != rb->GetConstText()) return false;
    TStringList* la = ra->GetValueList();
    TStringList* lb = rb->GetValueList();
    if (!la || !lb) return !la && !lb;
    if (la->Count() != lb->Count()) return false;
    for (int i = 0; i < la->Count(); ++i) {
        bool found = false;
        for (int k = 0; k < lb->Count() && !found; ++k) found = (*la)[i] == (*lb)[k];
        if (!found) return false;
    }
    return true;
}

CSearchCondList::~CSearchCondList() { ClearObj(); }

// The base list holds plain pointers, so the AND-lists must be deleted before TList::Clear forgets
// them.
void CSearchCondList::ClearObj() {
    for (int i = Count() - 1; i >= 0; --i) delete Get(i);
    TList::Clear();
}

// Recurses through group terms down to the leaf terms, whose answers are ignored. Entries are used
// without a null test, so the term lists must be packed.
void CSearchCondList::MarkEnumCol(const AnsiString& column, int length) {
    for (int i = Count() - 1; i >= 0; --i) {
        CCompSimpleList* list = Get(i)->GetList();
        for (int k = list->Count() - 1; k >= 0; --k) {
            CCompSimple* term = list->Get(k);
            if (term->AlternativeCount() > 0)
                term->GetAlternatives()->MarkEnumCol(column, length);
            else
                term->SetEnumCol(column, length);
        }
    }
}

// An index equal to Count() is allowed: it resets nothing and marks the end for both fetch
// methods.
void CSearchCondList::StartBranch(int index) {
    EnumBranch = index;
    if (index < Count()) Get(index)->GetList()->Reset();
}

bool CSearchCondList::SetEnumCol(const AnsiString& column, int length) {
    bool all = true;
    for (int i = 0; i < Count(); ++i)
        if (!Get(i)->GetList()->SetEnumCol(column, length)) all = false;
    StartBranch(0);
    return all;
}

bool CSearchCondList::FetchEnum() {
    if (EnumBranch < 0) return false;
    while (EnumBranch < Count()) {
        if (!Get(EnumBranch)->GetList()->FetchEnum()) {
            StartBranch(EnumBranch + 1);
            continue;
        }
        bool earlier = false;
        // Earlier branches are tested against the rows now current. If branch 2 runs and branch 0
        // also passes, the row was already delivered, and the loop steps branch 2 again.
        for (int i = 0; i < EnumBranch && !earlier; ++i) earlier = Get(i)->Compare();
        if (!earlier) return true;
    }
    return false;
}

int CSearchCondList::FetchEnumNB(TStringList* list) {
    if (EnumBranch < 0) return -1;
    while (EnumBranch < Count()) {
        const int r = Get(EnumBranch)->GetList()->FetchEnumNB(list);
        // A 0 goes back to the caller with the branch unchanged, so the next call resumes it; only
        // a negative answer moves on.
        if (r >= 0) return r;
        StartBranch(EnumBranch + 1);
    }
    return -1;
}

void CSearchCondList::Dump(const AnsiString& prefix) {
    for (int i = 0; i < Count(); ++i) Get(i)->GetList()->Dump(prefix + AnsiString(i + 1));
}
