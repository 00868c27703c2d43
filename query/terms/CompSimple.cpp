// The group term: alternatives of AND-lists, stepped one after the other.
#include "query/terms/CompSimple.h"

#include <cstring>

#include "query/select/RecSelect.h"
#include "query/select/SearchCond.h"
#include "query/select/SearchCondList.h"
#include "query/select/TableInfo.h"
#include "query/terms/CompSimpleList.h"
#include "rtl/ErrorReport.h"

// Steps the alternatives of a group term one after the other and supplies default answers for the
// other kinds of term. Reset selects alternative 0; then each FetchNB or FetchEnumNB_a call makes
// one step through StepAlternatives, which keeps its place in alt_. A caller has to go on after a
// 0, since that can also mean a change of alternative or a skipped duplicate.
int st_CompSimple_ar[st_CompSimple_ar_n] = {};

CCompSimple::CCompSimple(CSearchCond* owner) : owner_(owner) {}

CCompSimple::~CCompSimple() = default;

bool CCompSimple::TypeIs(const char* type) const { return std::strcmp(GetType(), type) == 0; }

// Creates the list on first use; AlternativeCount answers 0 without creating it.
CSearchCondList* CCompSimple::GetAlternatives() {
    if (!alternatives_) alternatives_ = std::make_unique<CSearchCondList>();
    return alternatives_.get();
}

int CCompSimple::AlternativeCount() const { return alternatives_ ? alternatives_->Count() : 0; }

CRecSelect* CCompSimple::Query() const { return owner_ ? owner_->GetRecSelect() : nullptr; }

CTableInfo* CCompSimple::FindTableInfo(const AnsiString& name) const {
    CRecSelect* query = Query();
    return query ? query->GetTableInfoList()->Get(name) : nullptr;
}

void CCompSimple::Reset() {
    // Without alternatives the position becomes -1, so the first step reports the end at once.
    alt_ = AlternativeCount() > 0 ? 0 : -1;
    if (alt_ == 0) alternatives_->Get(0)->Reset();
}

bool CCompSimple::Fetch() { return false; }

int CCompSimple::StepAlternatives(TStringList* enumList) {
    const int count = AlternativeCount();
    if (alt_ < 0 || alt_ >= count) return -1;
    CSearchCond* running = alternatives_->Get(alt_);
    const int r = enumList ? running->GetList()->FetchNB_a(enumList) : running->FetchNB();
    if (r == 0) return 0;
    if (r < 0) {
        // The end of an alternative gives 0, even for the last one. With two alternatives alt_
        // goes 0, 1, 2, and the call after that returns -1.
        if (++alt_ < count) alternatives_->Get(alt_)->Reset();
        return 0;
    }
    // A combination that an earlier alternative also yields was delivered by that one already.
    for (int j = 0; j < alt_; ++j)
        if (alternatives_->Get(j)->Compare()) return 0;
    return 1;
}

int CCompSimple::FetchNB() { return StepAlternatives(nullptr); }

bool CCompSimple::CompareOne() { return false; }

// A group without alternatives fails, as nothing in it can pass.
bool CCompSimple::Compare() {
    for (int i = 0; i < AlternativeCount(); ++i)
        if (alternatives_->Get(i)->Compare()) return true;
    return false;
}

bool CCompSimple::ForeseeRecNum(unsigned&) { return false; }

void CCompSimple::GetEnum(const AnsiString&, TStringList*) {}

bool CCompSimple::SetEnumCol(const AnsiString& name, int length) {
    const int count = AlternativeCount();
    // An empty group refuses the column, while an empty CSearchCondList accepts it.
    bool all = count > 0;
    for (int i = 0; i < count; ++i)
        if (!alternatives_->Get(i)->GetList()->SetEnumCol(name, length)) all = false;
    return all;
}

// Fetch is virtual, so a kind that overrides only Fetch is enumerated through its own step.
bool CCompSimple::FetchEnum() { return Fetch(); }

int CCompSimple::FetchEnumNB(TStringList*) { return -1; }

int CCompSimple::FetchEnumNB_a(TStringList* list) { return StepAlternatives(list); }

void CCompSimple::AcceptEnum_a(TStringList*) {}

void CCompSimple::SwapLR() {}

int CCompSimple::GetPri(bool) { return 0; }

// The bound tables play no part here: a pseudo table scores by GetPri, and any other gets 7654421.
int CCompSimple::GetPri_b(TStringList*) { return IsPseudoTable(table_) ? GetPri(false) : 7654321 + 100; }

void CCompSimple::CheckBaseTableName() {
    AnsiString common;
    bool first = true, differ = false;
    for (int i = 0; i < AlternativeCount(); ++i) {
        CCompSimpleList* list = alternatives_->Get(i)->GetList();
        for (int k = 0; k < list->Count(); ++k) {
            CCompSimple* term = list->Get(k);
            if (!term) continue;
            // Nested groups settle their names first, as their result is read next. Empty names
            // are ignored: T, empty, T gives T, while T and U give an empty name. The loops go on
            // after a difference so that the remaining nested groups are settled too.
            term->CheckBaseTableName();
            if (term->GetTableName().IsEmpty()) continue;
            if (first) {
                common = term->GetTableName();
                first = false;
            } else if (common != term->GetTableName()) {
                differ = true;
            }
        }
    }
    table_ = differ ? AnsiString() : common;
}

void CCompSimple::Dump(const AnsiString& prefix) {
    PrintLog("(%s) %s Next->Count=%d", prefix.c_str(), GetType(), AlternativeCount());
    for (int i = 0; i < AlternativeCount(); ++i)
        alternatives_->Get(i)->GetList()->Dump(prefix + ":" + AnsiString(i + 1));
}

// Reaches every alternative, not just the running one, so that joins in alternatives yet to start
// also learn of the result.
void CCompSimple::InformFetch(CCompSimple* who, int result) {
    for (int i = 0; i < AlternativeCount(); ++i) {
        CCompSimpleList* list = alternatives_->Get(i)->GetList();
        for (int k = 0; k < list->Count(); ++k)
            if (list->Get(k)) list->Get(k)->InformFetch(who, result);
    }
}
