// The retrieval term: binding, comparing, index conditions, the retrieval step and priorities.
#include "query/terms/CompSimpleRtv.h"

#include <algorithm>
#include <cstring>

#include "query/containers/ListFunc.h"
#include "query/select/RecSelect.h"
#include "query/select/TableInfo.h"
#include "query/terms/CashData.h"
#include "query/terms/CompSimpleRtv2.h"
#include "query/conditions/CondTreeNode.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/conditions/OxrCondControl.h"
#include "recfile/engine/Tunables.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrEnumCut.h"
#include "recfile/values/CommaText.h"
#include "rtl/CoarseTick.h"
#include "rtl/ErrorReport.h"

namespace {
// Binary search of a list sorted by bytes.
bool HasBytes(const TStringList& list, const AnsiString& text) {
    // The range is half open, and mid leaves it after every comparison, so the loop ends; an empty
    // list answers false at once. The order it relies on comes from SetValueList.
    int lo = 0, hi = list.Count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = std::strcmp(list[mid].c_str(), text.c_str());
        if (c == 0) return true;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return false;
}

// Adds elapsed milliseconds to one statistic on every way out of a step.
class StepTimer {
public:
    explicit StepTimer(int index) : index_(index), start_(TickCount32Coarse()) {}
    // The difference is taken before it is converted to a signed number, so a counter that wraps
    // during the step still gives the elapsed time.
    ~StepTimer() { st_CompSimple_ar[index_] += static_cast<int>(TickCount32Coarse() - start_); }
    StepTimer(const StepTimer&) = delete;
    StepTimer& operator=(const StepTimer&) = delete;

private:
    int index_;
    uint32_t start_;
};
}  // namespace

CCompSimpleRtv::CCompSimpleRtv(CSearchCond* owner) : CCompSimple(owner) {}

CCompSimpleRtv::~CCompSimpleRtv() { FreeCash(); }

// Takes over the comparison and the row position, but not the enumeration column, the attached
// filters or the cached rows. A copy therefore starts without any run of its own at the table.
void CCompSimpleRtv::CopyFrom(const CCompSimpleRtv& other) {
    table_ = other.table_;
    info_ = other.info_;
    colName_ = other.colName_;
    colIndex_ = other.colIndex_;
    code_ = other.code_;
    constText_ = other.constText_;
    typed_ = other.typed_;
    typedText_ = other.typedText_;
    typedReady_ = other.typedReady_;
    rowCount_ = other.rowCount_;
    valueIndex_ = other.valueIndex_;
    // The list is duplicated, so both terms can be changed or deleted independently.
    if (other.valueList_) valueList_ = std::make_unique<TStringList>(*other.valueList_);
    // The typed values are not copied and have to be built again from the texts.
    typedValuesReady_ = false;
}

void CCompSimpleRtv::SetColName(const AnsiString& name) {
    colName_ = name;
    // The column index and both typed forms of the constants depend on the column, so all three
    // are given up together.
    colIndex_ = -1;
    typedReady_ = false;
    typedValuesReady_ = false;
}

// Both lists belong to this term as long as the pointers are set. SetCash clears cashPending_ when
// the cache takes that list over.
void CCompSimpleRtv::FreeCash() {
    delete cashPending_;
    cashPending_ = nullptr;
    delete cashHits_;
    cashHits_ = nullptr;
}

void CCompSimpleRtv::Reset() {
    // Only the state of the run is dropped, while the table and column bindings stay. With
    // started_ and condSet_ false the next step sets the conditions again, which matters when the
    // constant has changed since the last run.
    rowCount_ = 0;
    condSet_ = false;
    started_ = false;
    cacheRun_ = false;
    directRun_ = false;
    alt_ = -1;
    FreeCash();
    // A finished run leaves the last value in constText_, so a new one has to go back to the
    // first.
    if (valueList_ && valueList_->Count() > 0) {
        valueIndex_ = 0;
        constText_ = (*valueList_)[0];
    }
}

void CCompSimpleRtv::SetValueList() {
    valueList_ = std::make_unique<TStringList>();
    CommaText2List(constText_, *valueList_);
    std::vector<AnsiString> values;
    for (int i = 0; i < valueList_->Count(); ++i) values.push_back((*valueList_)[i]);
    // Sorting serves the binary search in HasBytes, and dropping duplicates keeps a value from
    // being retrieved twice: b,a,b becomes a,b.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    valueList_->Clear();
    for (const AnsiString& v : values) valueList_->Add(v);
    valueIndex_ = 0;
    typedValuesReady_ = false;
    constText_ = valueList_->Count() > 0 ? (*valueList_)[0] : AnsiString();
}

CTableInfo* CCompSimpleRtv::Info() {
    // A failed search is not remembered, so a table that is not found is looked for again on the
    // next call.
    if (!info_) info_ = FindTableInfo(table_);
    return info_;
}

bool CCompSimpleRtv::BindColumn() {
    if (colIndex_ >= 0) return true;
    if (!Info()) return false;
    // A missing column leaves -1, which makes the next call search again.
    colIndex_ = StrListIndexOf(&info_->ColNames, colName_, false);
    typedReady_ = false;
    return colIndex_ >= 0;
}

int CCompSimpleRtv::ColumnType() const {
    if (!info_ || colIndex_ < 0) return OxrTypeString;
    // The table's own column description comes first. Without it the value held at the moment
    // gives the type, and string is the last resort.
    if (info_->Rec && info_->Rec->GetColInfoList() && colIndex_ < info_->Rec->GetColInfoList()->Count())
        return info_->Rec->GetColInfoList()->Get(colIndex_)->Type;
    const COxrValue* v = info_->Values.Get(colIndex_);
    return v ? v->GetType() : OxrTypeString;
}

const COxrValue& CCompSimpleRtv::TypedConst() {
    // The text is compared as well as the flag, because constText_ changes without clearing the
    // flag when a value list moves on.
    if (!typedReady_ || typedText_ != constText_) {
        typed_.FromDisp(ColumnType(), constText_);
        typedText_ = constText_;
        typedReady_ = true;
    }
    return typed_;
}

bool CCompSimpleRtv::CheckValue(const COxrValue* value, int code, const COxrValue& bound, int type) const {
    if (!value) return false;
    if (OxrIsNumericType(type) && !COxrCondControl::NumberCanMatch(code, *value, bound)) return false;
    return info_ && info_->Rec ? info_->Rec->CompColm(value, code, &bound)
                               : COxRecord::CompColmSt(value, code, &bound, false);
}

const std::vector<COxrValue>& CCompSimpleRtv::TypedValues() {
    if (!typedValuesReady_ && valueList_) {
        typedValues_.clear();
        for (int i = 0; i < valueList_->Count(); ++i) {
            COxrValue v;
            v.FromDisp(ColumnType(), (*valueList_)[i]);
            typedValues_.push_back(v);
        }
        typedValuesReady_ = true;
    }
    return typedValues_;
}

bool CCompSimpleRtv::CompareOne() {
    // A sum table has no column to compare, so its row passes.
    if (IsSumTable(table_)) return true;
    if (!BindColumn()) return false;
    const COxrValue* value = info_->Values.Get(colIndex_);
    if (!valueList_) return CheckValue(value, code_, TypedConst(), ColumnType());
    // Membership as the retrieval of each value decides it: exact bytes for strings; a word of a keyword
    // list, or an equal number, for the other types.
    if (!value) return false;
    if (ColumnType() == OxrTypeString) return HasBytes(*valueList_, value->ToDisp());
    for (const COxrValue& v : TypedValues())
        if (CheckValue(value, oxr::OpEql, v, ColumnType())) return true;
    return false;
}

bool CCompSimpleRtv::AcceptRow() {
    // Each value of a list is a retrieval of its own, so a row matching two values would come
    // twice. With the list a,b a keyword cell holding both words is delivered for a and refused
    // for b, where valueIndex_ is 1. A string cell equals at most one value and needs no check.
    if (!valueList_ || valueIndex_ == 0 || !BindColumn() || ColumnType() == OxrTypeString) return true;
    const COxrValue* value = info_->Values.Get(colIndex_);
    const std::vector<COxrValue>& values = TypedValues();
    for (int j = 0; j < valueIndex_ && j < static_cast<int>(values.size()); ++j)
        if (CheckValue(value, oxr::OpEql, values[static_cast<size_t>(j)], ColumnType())) return false;
    return true;
}

bool CCompSimpleRtv::SetAtRecCond() {
    if (IsPseudoTable(table_)) return true;
    if (!Info() || !info_->Rec) return false;
    COxRecord* rec = info_->Rec;
    // A retrieval on its own whose table holds the same comparison with another value (the one before,
    // in a run of look-ups by key) only rebinds the value.
    condSet_ = attached_.Count() == 0 && rec->RebindCond(colName_, IndexCode(), constText_);
    if (condSet_) return true;
    // The old conditions must go first, or they would go on narrowing this retrieval.
    rec->ClearCond();
    rec->AddCond(colName_, IndexCode(), constText_);
    for (int i = 0; i < attached_.Count(); ++i) {
        auto* filter = static_cast<CCompSimpleRtv*>(attached_.Items(i));
        // An attached join filter that is not bound is left out of the index conditions; it still
        // runs as a term of its own.
        if (filter->TypeIs("cmp2") && !static_cast<CCompSimpleRtv2*>(filter)->IsBound()) continue;
        rec->AddCond(filter->colName_, filter->IndexCode(), filter->constText_);
    }
    rec->AddCondEnd();
    condSet_ = true;
    return true;
}

AnsiString CCompSimpleRtv::EnumColumnName() const { return CRecSelect::ColumnName(enumCol_); }

int CCompSimpleRtv::Step(TStringList* list) {
    // The first step of a run picks the source of the rows, which is cached results, a direct key
    // look-up or the table's conditions, and later steps stay with it. The answer is 1 for a row,
    // 0 for nothing yet and -1 for the end.
    if (rowCount_ < 0) return -1;
    if (IsExtTable(table_)) return list ? FetchEnumNB_fre(list) : FetchNB_fre();
    if (IsSumTable(table_)) return list ? FetchEnumNB_sum(list) : FetchNB_sum();
    if (!started_) {
        started_ = true;
        if (!Info() || !info_->Rec) {
            rowCount_ = -1;
            return -1;
        }
        // The cache is asked before any condition is set, so a hit leaves the table untouched.
        cacheRun_ = SearchCash(list) > 0;
        if (!cacheRun_) {
            // A lone equality marked for it looks its key up directly when the table serves that.
            directRun_ = directKey_ && !list && attached_.Count() == 0 && !valueList_ && !IsPseudoTable(table_) &&
                         IndexCode() == oxr::OpEql && info_->Rec->BeginKeyLookUp(colName_, constText_);
            if (!directRun_ && !SetAtRecCond()) {
                rowCount_ = -1;
                return -1;
            }
            if (list) {
                info_->Rec->SetEnumCol(EnumColumnName(), enumLen_);
                info_->Rec->SetEnumRows(enumRows_);
            }
        }
    }
    int r;
    if (cacheRun_) {
        r = UseCash(list);
    } else {
        // A row fetch fills the values of the record before in place (no value is freed and made anew per
        // row); an enumeration starts from empty values.
        if (list) info_->Values.ClearObj();
        info_->DefaultRow = false;
        r = list         ? info_->Rec->GetEnumNB_a(info_->Values, *list)
            : directRun_ ? info_->Rec->NextKeyLookUp(info_->Values)
                         : info_->Rec->GetRecNB(info_->Values);
        // A refused row answers 0 instead of looping on, which gives control back to the caller.
        // It may bypass SetCash, because rows are refused only for value lists and those are not
        // cached.
        if (r > 0 && !AcceptRow()) {
            // The texts of the refused row must not stay among the collected values.
            if (list) list->Clear();
            return 0;
        }
        // Only rows read from the table pass through here; those from the cache are stored
        // already.
        r = SetCash(r, list);
    }
    if (r < 0) {
        if (valueList_ && valueIndex_ + 1 < valueList_->Count()) {
            // The next value of the list: its conditions are set on the next call.
            constText_ = (*valueList_)[++valueIndex_];
            started_ = false;
            cacheRun_ = false;
            FreeCash();
            return 0;
        }
        rowCount_ = -1;
        return -1;
    }
    // The count is also the index of the next row in UseCash, so it may grow only when a row is
    // delivered.
    if (r > 0) ++rowCount_;
    return r;
}

int CCompSimpleRtv::FetchNB() {
    StepTimer timer(3);
    return Step(nullptr);
}

// The blocking calls and FetchEnumNB set their conditions here, without the cache and the key
// look-up that Step tries.
bool CCompSimpleRtv::SetPlainCond() { return Info() && info_->Rec && SetAtRecCond(); }

bool CCompSimpleRtv::ReadRow() {
    // The table fills the values of the record before in place: no value is freed and made anew per row.
    info_->DefaultRow = false;
    // info_ and its record are used unchecked, so conditions must have been set successfully
    // before this is called.
    if (info_->Rec->GetRec(info_->Values)) {
        ++rowCount_;
        return true;
    }
    rowCount_ = -1;
    return false;
}

bool CCompSimpleRtv::Fetch() {
    if (rowCount_ < 0) return false;
    if (IsExtTable(table_)) return FetchNB_fre() > 0;
    if (IsSumTable(table_)) return FetchNB_sum() > 0;
    // Set conditions are kept from call to call, so that later calls continue the retrieval
    // instead of starting it over.
    if (!condSet_ && !SetPlainCond()) {
        rowCount_ = -1;
        return false;
    }
    return ReadRow();
}

int CCompSimpleRtv::FetchNB_fre() {
    StepTimer timer(4);
    // Such a table gives at most one row per run, so a step after it ends the run.
    if (rowCount_ != 0 || !Info()) {
        rowCount_ = -1;
        return -1;
    }
    CRecSelect* query = Query();
    // FcSetAvData has to answer above 0 before the row is compared.
    if (query && query->FcSetAvData() > 0 && CompareOne()) {
        rowCount_ = 1;
        return 1;
    }
    rowCount_ = -1;
    return -1;
}

int CCompSimpleRtv::FetchEnumNB_fre(TStringList* list) {
    const int r = FetchNB_fre();
    if (r <= 0) return r;
    // A positive answer means Info() succeeded, so info_ is set here.
    const int at = StrListIndexOf(&info_->ColNames, EnumColumnName(), false);
    const COxrValue* value = at >= 0 ? info_->Values.Get(at) : nullptr;
    // The row has passed even though it has no such column, so the step still counts as a pass.
    if (!value) return 1;
    AnsiString text = value->ToDisp();
    const bool cut = enumLen_ >= 1 && oxr::EnumCut(text, enumLen_, true);
    for (int i = 0; i < list->Count(); ++i)
        if ((*list)[i] == text) return 0;
    list->AddObject(text, oxr::CutMark(cut));
    return 1;
}

int CCompSimpleRtv::FetchNB_sum() {
    StepTimer timer(5);
    // One pass per run lets the other terms go on, and the step after it ends the run.
    if (rowCount_ != 0) {
        rowCount_ = -1;
        return -1;
    }
    rowCount_ = 1;
    return 1;
}

int CCompSimpleRtv::FetchEnumNB_sum(TStringList*) { return -1; }

bool CCompSimpleRtv::SetEnumCol(const AnsiString& name, int length) {
    if (CRecSelect::TableName(name) != table_) {
        // A column of another table also withdraws the one set before, so that the term falls back
        // to plain row steps.
        enumCol_ = AnsiString();
        enumLen_ = -1;
        return false;
    }
    const AnsiString column = CRecSelect::ColumnName(name);
    // A full scan compares nothing, so its column is free to become the one being enumerated. A
    // term with a real comparison must keep its own.
    if (code_ == oxr::OpAll && column != colName_) SetColName(column);
    enumCol_ = name;
    enumLen_ = length;
    return true;
}

void CCompSimpleRtv::GetEnum(const AnsiString& name, TStringList* list) {
    if (!list || CRecSelect::TableName(name) != table_ || IsPseudoTable(table_)) return;
    // Conditions of a running retrieval are reused, and they are set only when there are none yet.
    if (!condSet_ && (!Info() || !info_->Rec || !SetAtRecCond())) return;
    info_->Rec->GetEnum(CRecSelect::ColumnName(name), *list);
}

bool CCompSimpleRtv::FetchEnum() {
    if (rowCount_ < 0 || IsPseudoTable(table_)) return false;
    if (!condSet_) {
        if (!SetPlainCond()) {
            rowCount_ = -1;
            return false;
        }
        // Done only together with setting the conditions, so later calls do not disturb the
        // enumeration under way.
        if (!enumCol_.IsEmpty()) info_->Rec->SetEnumCol(EnumColumnName(), enumLen_);
    }
    return ReadRow();
}

int CCompSimpleRtv::FetchEnumNB(TStringList* list) {
    if (enumCol_.IsEmpty() || !list) return FetchNB();
    if (rowCount_ < 0) return -1;
    if (IsExtTable(table_)) return FetchEnumNB_fre(list);
    if (IsSumTable(table_)) return FetchEnumNB_sum(list);
    if (!started_) {
        started_ = true;
        // Unlike FetchEnumNB_a, this path neither reads nor fills the cache and always asks for
        // the rows.
        if (!SetPlainCond()) {
            rowCount_ = -1;
            return -1;
        }
        info_->Rec->SetEnumCol(EnumColumnName(), enumLen_);
        info_->Rec->SetEnumRows(true);
    }
    const int r = info_->Rec->GetEnumNB(*list);
    if (r < 0) {
        rowCount_ = -1;
        return -1;
    }
    if (r > 0) ++rowCount_;
    return r;
}

int CCompSimpleRtv::FetchEnumNB_a(TStringList* list) {
    if (enumCol_.IsEmpty() || !list) return FetchNB();
    StepTimer timer(3);
    return Step(list);
}

void CCompSimpleRtv::AcceptEnum_a(TStringList* list) {
    if (!list || IsPseudoTable(table_) || !Info()) return;
    // When the values came from the cache the table supplied none of them, so only the cache is
    // told.
    if (!cacheRun_ && info_->Rec) info_->Rec->AcceptEnum_a(*list);
    info_->Cash.AcceptEnum_a(list);
}

int CCompSimpleRtv::GetPri(bool) {
    if (IsSumTable(table_)) return 0;
    if (IsExtTable(table_)) return 1;
    // Tested before the operation, so an equality against a value list scores 9 and not 1003.
    if (valueList_) return 9;
    switch (code_) {
    case oxr::OpEql: return 1003;
    // A pattern with a fixed beginning scores 103 and ranks above the ranges at 13, while one
    // beginning with a percent sign falls below them to 8.
    case oxr::OpLike: return constText_.Length() > 0 && constText_[1] == '%' ? 8 : 103;
    case oxr::OpLes:
    case oxr::OpLesEql:
    case oxr::OpGrtEql:
    case oxr::OpGrt:
    case oxr::OpNotEql: return 13;
    default: return 3;
    }
}

// The 100 extra put a retrieval above a filter at 7654321, but CountTableCol can outweigh them:
// with six later terms on its table a retrieval gets 7654421 + 880 = 7655301, less than the
// 7655321 of a filter with none.
int CCompSimpleRtv::GetPri_b(TStringList*) { return IsPseudoTable(table_) ? GetPri(false) : 7654321 + 100; }

void CCompSimpleRtv::Dump(const AnsiString& prefix) {
    PrintLog("(%s) %s %s.%s %s '%s'", prefix.c_str(), GetType(), table_.c_str(), colName_.c_str(),
             CondOpName(code_), constText_.c_str());
    if (!enumCol_.IsEmpty()) PrintLog("        EnumCol=%s", enumCol_.c_str());
}

bool CCompSimpleRtv::CashAdmits() const {
    // A value list changes constText_ during its run, so no single key could describe its rows.
    if (valueList_ || IsPseudoTable(table_) || (info_ && info_->NoCash)) return false;
    switch (CashMethod_CD) {
    case 0: return false;
    case 1: return code_ == oxr::OpEql;
    case 2: return code_ != oxr::OpAll;
    default: return true;
    }
}

AnsiString CCompSimpleRtv::MakeCashKey(TStringList* list) {
    // Whatever shapes the result has to be in the key, or two different retrievals would share
    // rows. An enumeration adds its column and length, since the same rows then carry different
    // texts.
    AnsiString key = table_ + "$" + colName_ + "$" + AnsiString(code_) + "$" + constText_;
    if (list) key += "$" + enumCol_ + "$" + AnsiString(enumLen_);
    for (int i = 0; i < attached_.Count(); ++i) {
        auto* filter = static_cast<CCompSimpleRtv*>(attached_.Items(i));
        // Left out by the same test as in SetAtRecCond, so that the key describes the conditions
        // actually set.
        if (filter->TypeIs("cmp2") && !static_cast<CCompSimpleRtv2*>(filter)->IsBound()) continue;
        key += "$" + filter->colName_ + "$" + AnsiString(filter->IndexCode()) + "$" + filter->constText_;
    }
    return key;
}

int CCompSimpleRtv::SearchCash(TStringList* list) {
    delete cashHits_;
    cashHits_ = nullptr;
    if (valueList_ || IsPseudoTable(table_) || !Info() || !info_->Rec || info_->NoCash) return -1;
    // The cache gets the table's modification count before it is searched, because rows stored
    // under an older count may no longer hold.
    info_->Cash.Check(info_->Rec->GetModCount(1));
    if (info_->Cash.GetCount() == 0) return -1;
    cashHits_ = info_->Cash.Search(MakeCashKey(list));
    return cashHits_ ? 1 : -1;
}

int CCompSimpleRtv::UseCash(TStringList* list) {
    // Running past the last cached row is the normal end. An empty cached result ends on the first
    // step, without the table being asked.
    if (!cashHits_ || rowCount_ < 0 || rowCount_ >= cashHits_->Count()) return -1;
    TCashDataItem* item = cashHits_->Get(rowCount_);
    if (list) {
        if (!item->Strings) return -1;
        list->Assign(*item->Strings);
    }
    info_->Values.ClearObj();
    info_->DefaultRow = false;
    if (item->Values) {
        // TakeFrom works on a clone, so the cached item keeps its own values.
        std::unique_ptr<COxrValueList> copy(item->Values->Clone());
        info_->Values.TakeFrom(*copy);
    }
    ++st_CompSimple_ar[2];
    return 1;
}

int CCompSimpleRtv::SetCash(int result, TStringList* list) {
    // Nothing has been found yet, so there is neither a row to store nor an end to record.
    if (result == 0) return 0;
    // Results without their rows are not kept: a later run may want the rows.
    if (rowCount_ == 0 && !cashPending_ && CashAdmits() && (enumRows_ || !list)) {
        info_->Cash.Check(info_->Rec->GetModCount(0));
        cashKey_ = MakeCashKey(list);
        cashPending_ = new TCashDataItemList;
    }
    if (!cashPending_) return result;
    if (result > 0) {
        if (cashPending_->Count() < MaxCashList_CD) {
            cashPending_->AddCopy(&info_->Values, list);
            ++st_CompSimple_ar[1];
        } else {
            // A list that grows too long is thrown away whole, because a part of it would later
            // pass for the complete result. It is not begun again, as the row count is above 0
            // from then on.
            delete cashPending_;
            cashPending_ = nullptr;
            ++st_CompSimple_ar[0];
        }
        return result;
    }
    // The list is handed over only at the end of the run, when it is complete; one from a run
    // broken off is deleted by FreeCash. On a negative answer it still belongs to this term and is
    // deleted here, otherwise the cache keeps it and only the pointer is cleared.
    if (info_->Cash.AddList(cashKey_, cashPending_) < 0) delete cashPending_;
    cashPending_ = nullptr;
    return result;
}
