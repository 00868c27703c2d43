// CRecSelect: fetching result rows, each combination of records once across the AND-lists; updates and
// deletes by condition; the distinct-value enumeration.
#include <algorithm>
#include <set>
#include <string>

#include "query/select/RecFileList.h"
#include "query/select/RecSelect.h"
#include "query/select/SearchCond.h"
#include "query/terms/CompSimple.h"
#include "query/terms/CompSimpleList.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"

bool CRecSelect::DeliveredEarlier(int branch) {
    for (int i = 0; i < branch; ++i)
        if (orList_->Get(i)->Compare()) return true;
    return false;
}

int CRecSelect::ResultColumnCount() const {
    return std::min(columns_->ResultCount < 0 ? columns_->Count() : columns_->ResultCount, columns_->Count());
}

template <class Take>
void CRecSelect::ForEachResultValue(Take take) {
    const int n = ResultColumnCount();
    for (int i = 0; i < n; ++i) {
        const CColmInfo* c = columns_->Get(i);
        take(c->TableIndex >= 0 && c->TableIndex < tables_->Count() ? tables_->Get(c->TableIndex)->Values.Get(c->ColmIndex)
                                                                     : nullptr);
    }
}

void CRecSelect::MakeResult(TStringList* row) {
    // The cells of a row share one block of items; each text is moved in, not copied.
    row->Reserve(row->Count() + ResultColumnCount());
    ForEachResultValue([row](const COxrValue* v) { row->Add(v ? v->ToDisp() : AnsiString()); });
}

TStringList* CRecSelect::MakePackedResult() {
    // The values write their texts one after the other into one buffer kept from row to row, and the
    // packed row is cut from it: no text and no list of items is made and freed per row. The buffer grows
    // only where a value might not fit (it soon holds any row), so a value is written without checks.
    packedEnds_.clear();
    size_t used = 0;
    ForEachResultValue([this, &used](const COxrValue* v) {
        if (v) {
            const size_t need = used + v->DispBound();
            if (packedText_.size() < need) packedText_.resize(std::max(need, 2 * packedText_.size()));
            used = static_cast<size_t>(v->WriteDisp(packedText_.data() + used) - packedText_.data());
        }
        packedEnds_.push_back(static_cast<uint32_t>(used));
    });
    return TStringList::NewPackedRow(std::string_view(packedText_.data(), used), packedEnds_.data(),
                                     static_cast<int>(packedEnds_.size()));
}

int CRecSelect::FetchNB(TStringList* row) {
    const int r = NextMatchNB();
    if (r == 1) MakeResult(row);
    return r;
}

int CRecSelect::FetchPackedNB(TStringList*& row) {
    const int r = NextMatchNB();
    if (r == 1) row = MakePackedResult();
    return r;
}

int CRecSelect::FetchValuesNB(std::vector<const COxrValue*>& row) {
    const int r = NextMatchNB();
    if (r == 1) {
        row.resize(static_cast<size_t>(ResultColumnCount()));
        const COxrValue** at = row.data();
        ForEachResultValue([&at](const COxrValue* v) { *at++ = v; });
    }
    return r;
}

int CRecSelect::NextMatchNB() {
    if (branch_ >= orList_->Count()) return -1;
    const int r = orList_->Get(branch_)->FetchNB();
    if (r < 0) {
        if (++branch_ < orList_->Count()) orList_->Get(branch_)->Reset();
        return 0;
    }
    if (r == 0 || DeliveredEarlier(branch_) || !CheckFetchAcc(1)) return 0;
    return 1;
}

bool CRecSelect::Fetch(TStringList* row) {
    int r;
    do r = FetchNB(row);
    while (r == 0);
    return r == 1;
}

void CRecSelect::FetchPause() {
    for (int i = 0; i < tables_->Count(); ++i)
        if (tables_->Get(i)->Rec) tables_->Get(i)->Rec->GetRecPause();
}

void CRecSelect::SetFlagMultiFile(bool on) {
    for (int i = 0; i < tables_->Count(); ++i)
        if (tables_->Get(i)->Rec) tables_->Get(i)->Rec->SetFlagMultiFile(on);
}

void CRecSelect::SetFlagNoThread(bool on) {
    for (int i = 0; i < tables_->Count(); ++i)
        if (tables_->Get(i)->Rec) tables_->Get(i)->Rec->SetFlagNoThread(on);
}

void CRecSelect::SetFlagReadBeside(bool on) {
    // The tables of a join are read again for the records of the others: a reader would start for each.
    if (tables_->Count() == 1 && tables_->Get(0)->Rec) tables_->Get(0)->Rec->SetFlagReadBeside(on);
}

template <class Visit>
void CRecSelect::ForEachMatch(int kind, Visit visit, int* refused) {
    for (; branch_ < orList_->Count(); ++branch_) {
        CSearchCond* cond = orList_->Get(branch_);
        cond->Reset();
        for (;;) {
            const int r = cond->FetchNB();
            if (r < 0) break;
            if (r == 0 || DeliveredEarlier(branch_)) continue;
            if (CheckFetchAcc(kind)) visit();
            else if (refused) ++*refused;
        }
    }
}

bool CRecSelect::FileUpdate(CTableInfo* info, TStringList* values, const std::vector<int>* positions) {
    if (!info) return true;
    // The columns the row writes, each with the text it takes (the first one naming a column wins).
    const int count = info->Values.Count();
    updateTexts_.assign(static_cast<size_t>(count), nullptr);
    const int given = positions ? static_cast<int>(positions->size()) : values->Count();
    const int n = std::min(columns_->Count(), given);
    static const AnsiString none;
    // The text of column i: its cell of the row, picked through positions when they are given.
    const auto textOf = [&](int i) -> const AnsiString& {
        if (!positions) return (*values)[i];
        const int p = (*positions)[static_cast<size_t>(i)];
        return p >= 0 && p < values->Count() ? (*values)[p] : none;
    };
    int taken = 0;
    // The record-id column's name made once: a comparison with it makes no text per column and row, and
    // tells most other names apart by their lengths.
    static const AnsiString recIdColumn(oxr::kRecIdColumn);
    for (int i = n - 1; i >= 0; --i) {
        const CColmInfo* c = columns_->Get(i);
        if (c->ColmName == recIdColumn) {
            // The record changed is the current one; an id text that is none is a failed change.
            int fileNo;
            uint32_t id;
            if (!COxRecord::ParseRecordId(textOf(i), fileNo, id)) return false;
            continue;
        }
        if (c->TableIndex < 0 || tables_->Get(c->TableIndex) != info || c->ColmIndex < 0 || c->ColmIndex >= count)
            continue;
        updateTexts_[static_cast<size_t>(c->ColmIndex)] = &textOf(i);
        ++taken;
    }
    if (taken == 0) return true;
    // The current record's values, copied over those of the record before (same columns, same types)
    // where they can be: no value is made anew per record, and a value the row writes is read from its
    // text alone.
    COxrValueList* copy = &updateValues_;
    bool inPlace = copy->Count() == count;
    for (int i = 0; inPlace && i < count; ++i) inPlace = copy->Get(i)->GetType() == info->Values.Get(i)->GetType();
    if (!inPlace) {
        copy->ClearObj();
        for (int i = 0; i < count; ++i) copy->Add(info->Values.Get(i)->Clone());
    }
    for (int i = 0; i < count; ++i) {
        const AnsiString* text = updateTexts_[static_cast<size_t>(i)];
        if (text) copy->Get(i)->FromDisp(*text);
        else if (inPlace) *copy->Get(i) = *info->Values.Get(i);
    }
    return info->Rec && info->Rec->ReplaceData(*copy);
}

bool CRecSelect::Update(const AnsiString& columns, const AnsiString& table, TStringList* values,
                        const AnsiString& condition, const TBeforeUpdate& before, TUpdateCount* count) {
    if (count) *count = TUpdateCount{};
    if (!values || !Set(columns, table, condition)) return false;
    return UpdatePrepared(table, values, before, count);
}

bool CRecSelect::UpdatePrepared(const AnsiString& table, TStringList* values, const TBeforeUpdate& before,
                                TUpdateCount* count, const std::vector<int>* positions) {
    if (count) *count = TUpdateCount{};
    if (!values || orList_->Count() == 0) return false;
    branch_ = 0;
    SetFlagMultiFile(true);
    SetFlagNoThread(true);
    CTableInfo* target = tables_->Get(table);
    int changed = 0, failed = 0, refused = 0;
    ForEachMatch(
        2,
        [&] {
            // A stand-in row of an outer join is no record.
            if (target && target->DefaultRow) return;
            ++changed;
            if ((before && target && !before(*target)) || !FileUpdate(target, values, positions)) ++failed;
        },
        &refused);
    if (count) *count = TUpdateCount{changed, refused};
    return changed > 0 && failed == 0;
}

int CRecSelect::Delete(const AnsiString& table, const AnsiString& condition) {
    if (!owner_ || !Set(oxr::kRecIdColumn, table, condition)) return -1;
    CTableInfo* target = tables_->Get(table);
    TStringList ids;
    std::set<std::string> seen;
    ForEachMatch(4, [&] {
        if (target && target->DefaultRow) return;
        TStringList row;
        MakeResult(&row);
        if (row.Count() > 0 && !row[0].IsEmpty() && seen.insert(row[0].str()).second) ids.Add(row[0]);
    });
    return owner_->DeleteRecByIds(table, &ids);
}

bool CRecSelect::FetchEnum(AnsiString& value) {
    if (!orList_->FetchEnum()) return false;
    if (columns_->Count() == 0) return true;
    const CColmInfo* c = columns_->Get(0);
    const COxrValue* v =
        c->TableIndex >= 0 && c->TableIndex < tables_->Count() ? tables_->Get(c->TableIndex)->Values.Get(c->ColmIndex) : nullptr;
    value = v ? v->ToDisp() : AnsiString();
    return true;
}

int CRecSelect::FetchEnumNB(TStringList* list) { return orList_->FetchEnumNB(list); }

void CRecSelect::GetEnum(const AnsiString& column, TStringList* list) {
    for (int i = 0; i < orList_->Count(); ++i) {
        CCompSimpleList* terms = orList_->Get(i)->GetList();
        for (int k = 0; k < terms->Count(); ++k) {
            terms->Get(k)->Reset();
            terms->Get(k)->GetEnum(column, list);
        }
    }
}
