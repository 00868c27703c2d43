// Running a term list: the nested loop with backtracking, its step budget, and the enumeration over it.
#include "query/terms/CompSimpleList.h"

#include "query/select/RecSelect.h"
#include "query/select/SearchCond.h"
#include "query/select/SearchCondList.h"
#include "query/terms/CompSimple.h"
#include "rtl/ErrorReport.h"

// Steps an AND-list with a single cursor: a pass moves it forward and resets the term it enters, a
// failure moves it back so that the term before can offer another row, and leaving the front ends
// the run. Reset has to come before a new run. For an enumeration, SetEnumCol first picks the term
// that supplies the values; FetchEnumNB then drives the same loop, returns the cursor to that term
// and merges the collected texts into the caller's list.
CCompSimpleList::CCompSimpleList(CSearchCond* owner) : owner_(owner) {}

CCompSimpleList::~CCompSimpleList() {
    for (int i = Count() - 1; i >= 0; --i) delete Get(i);
    TList::Clear();
}

int CCompSimpleList::Add(CCompSimple* term) {
    if (!term) return -1;
    term->SetOwner(owner_);
    return TList::Add(term);
}

void CCompSimpleList::DropAt(int index) {
    delete Get(index);
    // The position stays as a null so that a loop over the indexes is not shifted; Pack closes the
    // gaps afterwards.
    SetItem(index, nullptr);
}

int CCompSimpleList::IndexOfEqual(CCompSimple* term) const {
    for (int i = 0; i < Count(); ++i)
        if (CompSimpleEqual(Get(i), term)) return i;
    return -1;
}

void CCompSimpleList::Pack() {
    // Running backward keeps a deletion from moving positions that are still to be visited.
    for (int i = Count() - 1; i >= 0; --i)
        if (!Get(i)) TList::Delete(i);
}

void CCompSimpleList::Reset() {
    cursor_ = 0;
    if (Count() > 0 && Get(0)) Get(0)->Reset();
}

void CCompSimpleList::Inform(int index, int result) {
    CCompSimple* who = Get(index);
    for (int i = index + 1; i < Count(); ++i)
        if (Get(i)) Get(i)->InformFetch(who, result);
}

int CCompSimpleList::Run(bool enumerate, TStringList* enumList, bool& passed) {
    passed = false;
    for (int steps = 0;; ++steps) {
        // The end is lasting: the cursor stays below zero until Reset or SetEnumCol sets it to 0
        // again.
        if (cursor_ < 0) return -1;
        if (cursor_ >= Count()) {
            // Every term passed for the current rows; the next call resumes at the last term.
            cursor_ = Count() - 1;
            passed = true;
            return 1;
        }
        if (steps >= StepBudget) return 0;
        CCompSimple* term = Get(cursor_);
        if (enumerate && enumList && cursor_ == enumTerm_) enumList->Clear();
        const int r = enumerate ? term->FetchEnumNB_a(enumList) : term->FetchNB();
        // The cursor does not move and no later term is informed, so the next call steps the same
        // term again.
        if (r == 0) return 0;
        Inform(cursor_, r);
        if (r > 0) {
            // Only a term entered from the front is reset. One reached by stepping back keeps its
            // state and goes on to its next row.
            if (++cursor_ < Count()) Get(cursor_)->Reset();
        } else {
            --cursor_;
        }
    }
}

int CCompSimpleList::FetchNB() {
    bool passed;
    return Run(false, nullptr, passed);
}

int CCompSimpleList::FetchNB_a(TStringList* enumList) {
    bool passed;
    return Run(enumList != nullptr, enumList, passed);
}

bool CCompSimpleList::SetEnumCol(const AnsiString& name, int length) {
    enumTerm_ = -1;
    cursor_ = 0;
    if (name.IsEmpty()) return false;
    for (int i = 0; i < Count(); ++i) {
        if (!Get(i)) continue;
        if (enumTerm_ >= 0)
            Get(i)->SetEnumCol(AnsiString(), length);
        else if (Get(i)->SetEnumCol(name, length))
            enumTerm_ = i;
    }
    return enumTerm_ >= 0;
}

bool CCompSimpleList::FetchEnum() {
    for (;;) {
        if (cursor_ < 0) return false;
        if (cursor_ >= Count()) {
            // Later terms can only confirm the enumeration term's current row, so the search goes
            // on with that term's next row and not with further combinations of the same one.
            cursor_ = enumTerm_ >= 0 ? enumTerm_ : Count() - 1;
            return true;
        }
        if (Get(cursor_)->FetchEnum()) {
            if (++cursor_ < Count()) Get(cursor_)->Reset();
        } else {
            --cursor_;
        }
    }
}

int CCompSimpleList::FetchEnumNB(TStringList* result) {
    if (enumTerm_ < 0) return FetchNB();
    // Kept between calls, because a run may pause with 0 while collected values still wait for the
    // later terms.
    if (!enumList_) enumList_ = std::make_unique<TStringList>();
    CRecSelect* query = owner_ ? owner_->GetRecSelect() : nullptr;
    // The enumeration term's rows are read only by the terms after it and by a fetch filter: without
    // either, the values come without their rows (a column's dictionary then answers alone).
    Get(enumTerm_)->SetEnumRows(enumTerm_ != Count() - 1 || !query || query->HasFetchFilter());
    bool passed;
    const int r = Run(true, enumList_.get(), passed);
    if (r < 0) {
        enumList_.reset();
        return -1;
    }
    if (!passed) return 0;
    // The cursor is at the last term here, so after a refusal the next call tries that term's next
    // row first.
    if (query && !query->CheckFetchAcc(1)) return 0;
    cursor_ = enumTerm_;
    // The term must see the accepted values before the list is emptied below.
    Get(enumTerm_)->AcceptEnum_a(enumList_.get());
    int added = 0;
    for (int i = enumList_->Count() - 1; i >= 0; --i) {
        const AnsiString& text = (*enumList_)[i];
        // The output grows to every value of the column: asked through a set of its texts, not scanned.
        if (resultTexts_.Holds(*result, text)) continue;
        result->AddObject(text, enumList_->Objects(i));
        ++added;
    }
    enumList_->Clear();
    return added;
}

void CCompSimpleList::Dump(const AnsiString& prefix) {
    const AnsiString head = prefix.IsEmpty() ? prefix : prefix + "-";
    for (int i = 0; i < Count(); ++i)
        if (Get(i)) Get(i)->Dump(head + AnsiString(i + 1));
}
