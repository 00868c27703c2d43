// CSummaryMod record intake: finding a record's group by its viewpoint keys and accumulating the record
// into the group's row.
//
// A key is compared as the UTF-16 text it reads as; its byte key is the CP932 round trip through UTF-16,
// so plain texts are their own keys. Each viewpoint numbers its distinct keys and remembers the number of
// every cell text it met (up to a bound), so a record's group is found through one hash look-up of its
// key numbers, without converting, copying or joining texts: the cells are looked up as they lie in the
// record. The groups are also indexed by their joined key texts,
// for records whose keys are given as texts.
#include <cstdint>
#include <cstring>

#include "folders/columns/CapInfo.h"
#include "rtl/CodePage.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryRowCells.h"

namespace {
// Distinct cell texts whose key number a viewpoint remembers; beyond it keys are computed again.
constexpr size_t kCellMemoMax = 65536;

// Cell index of record as a text: the item itself, or for a packed row its bytes copied into buf (the row
// stays packed).
const AnsiString& RecordCell(const TStringList* record, int index, AnsiString& buf) {
    if (!record->Packed()) return record->Strings(index);
    buf.str().assign(record->Cell(index));
    return buf;
}
}  // namespace

AnsiString CSummaryMod::ViewpointKey(CCapInfo* cap, const AnsiString& cell) {
    if (!cap) return AnsiString();
    if (cap->SumType <= 100) return Cp932RoundTrip(cell);
    return Utf16ToCp932(cap->ConvertDate(Cp932ToUtf16(cell), NendoMD));
}

uint32_t CSummaryMod::ViewpointKeyNumber(size_t level, CCapInfo* cap, std::string_view cell) {
    TKeyMemo& memo = keyMemo_[level];
    auto known = memo.byCell.find(cell);
    if (known != memo.byCell.end()) return known->second;
    AnsiString key = ViewpointKey(cap, AnsiString(cell.data(), static_cast<int>(cell.size())));
    auto [it, added] = memo.byKey.emplace(key.str(), static_cast<uint32_t>(memo.keys.size()));
    if (added) memo.keys.push_back(std::move(key));
    if (memo.byCell.size() < kCellMemoMax) {
        memo.cells.emplace_back(cell);
        memo.byCell.emplace(memo.cells.back(), it->second);
    }
    return it->second;
}

void CSummaryMod::AddSource(TStringList* record) {
    if (Sorted || !record || !Caps || !Dst) return;
    const size_t levels = ViewIdx.size();
    if (levels == 0) {
        if (Dst->Count() == 0) NewDstList();
        AddToRow(record, Dst->Get(0), nullptr, 0);
        return;
    }
    if (keyMemo_.size() != levels) {
        keyMemo_.clear();
        keyMemo_.resize(levels);
    }
    numberPath_.clear();
    for (size_t n = 0; n < levels; ++n) {
        CCapInfo* cap = Caps->Get(ViewIdx[n]);
        const std::string_view cell =
            cap->SrcIndex >= 0 && cap->SrcIndex < record->Count() ? record->Cell(cap->SrcIndex) : std::string_view();
        // A viewpoint without a source column has the empty key.
        const uint32_t number = ViewpointKeyNumber(n, cap->SrcIndex < 0 ? nullptr : cap, cell);
        numberPath_.append(reinterpret_cast<const char*>(&number), sizeof number);
    }
    const AnsiString* keys[16];
    std::vector<const AnsiString*> moreKeys;
    const AnsiString** keyPtrs = keys;
    if (levels > 16) {
        moreKeys.resize(levels);
        keyPtrs = moreKeys.data();
    }
    for (size_t n = 0; n < levels; ++n) {
        uint32_t number;
        std::memcpy(&number, numberPath_.data() + n * sizeof number, sizeof number);
        keyPtrs[n] = &keyMemo_[n].keys[number];
    }
    // One or two viewpoints: the numbers side by side in one integer; more: their bytes.
    const bool pair = levels <= 2;
    uint64_t pairKey = 0;
    if (pair) std::memcpy(&pairKey, numberPath_.data(), numberPath_.size());
    TStringList* row = nullptr;
    if (pair) {
        auto found = groupsByPair_.find(pairKey);
        if (found != groupsByPair_.end()) row = found->second;
    } else {
        auto found = groupsByNumber_.find(numberPath_);
        if (found != groupsByNumber_.end()) row = found->second;
    }
    if (!row) {
        keyBuf_.resize(levels);
        for (size_t n = 0; n < levels; ++n) keyBuf_[n] = *keyPtrs[n];
        row = GroupRow(keyBuf_);
        if (pair) groupsByPair_.emplace(pairKey, row);
        else groupsByNumber_.emplace(numberPath_, row);
    }
    AddToRow(record, row, keyPtrs, levels);
}

void CSummaryMod::AddSource_a(TStringList* record, const std::vector<UnicodeString>& keys) {
    std::vector<AnsiString> keys8;
    keys8.reserve(keys.size());
    for (const UnicodeString& key : keys) keys8.push_back(Utf16ToCp932(key));
    AddSourceKeys(record, keys8);
}

TStringList* CSummaryMod::GroupRow(const std::vector<AnsiString>& keys) {
    pathBuf_.clear();
    for (size_t n = 0; n < ViewIdx.size(); ++n) sumrow::AppendKey(pathBuf_, n < keys.size() ? keys[n] : AnsiString());
    auto it = groups_.find(pathBuf_);
    if (it != groups_.end()) return it->second;
    TStringList* row = NewDstList();
    groups_.emplace(pathBuf_, row);
    return row;
}

void CSummaryMod::AddSourceKeys(TStringList* record, const std::vector<AnsiString>& keys) {
    if (Sorted || !Dst) return;
    if (ViewIdx.empty()) {
        if (Dst->Count() == 0) NewDstList();
        AddSourceX(record, Dst->Get(0), keys);
        return;
    }
    AddSourceX(record, GroupRow(keys), keys);
}

TStringList* CSummaryMod::NewDstList() {
    auto* row = new TStringList;
    Dst->Add(row);
    if (Caps)
        while (row->Count() < Caps->Count()) row->Add(AnsiString());
    return row;
}

void CSummaryMod::AddSourceX(TStringList* record, TStringList* row, const std::vector<AnsiString>& keys) {
    std::vector<const AnsiString*> pointers(keys.size());
    for (size_t n = 0; n < keys.size(); ++n) pointers[n] = &keys[n];
    AddToRow(record, row, pointers.data(), pointers.size());
}

void CSummaryMod::AddToRow(TStringList* record, TStringList* row, const AnsiString* const* keys, size_t keyCount) {
    while (row->Count() <= ColCount) row->Add(AnsiString());
    if (!Caps) return;
    auto* values = static_cast<CSumValList*>(row->Objects(ColCount));
    if (!values) {
        values = new CSumValList;
        for (int i = 0; i < Caps->Count(); ++i) {
            CCapInfo* cap = Caps->Get(i);
            while (values->Count() <= cap->DstIndex) values->TList::Add(nullptr);
            if (!cap->Viewpoint && !(cap->Flags & CCapInfo::FlagDerived) && !values->Items(cap->DstIndex))
                values->SetItem(cap->DstIndex, new CSumVal(cap));
        }
        ValueLists.Add(values);
        row->SetObject(ColCount, values);
    }
    if (!record) return;
    // A record the caller frees after the intake (SrcListValid off) is not remembered.
    if (SrcListValid) values->SrcList.Add(record);
    size_t viewpoint = 0;
    // Aggregates of one source column read its number once.
    int parsedIndex = -1;
    CSumVal::TParsed parsed;
    for (int i = 0; i < Caps->Count(); ++i) {
        CCapInfo* cap = Caps->Get(i);
        const size_t keyIndex = cap->Viewpoint ? viewpoint++ : 0;
        if (cap->SrcIndex < 0 || cap->SrcIndex >= record->Count()) continue;
        if (cap->Viewpoint) {
            if (row->Strings(cap->DstIndex).IsEmpty() && keyIndex < keyCount) row->Put(cap->DstIndex, *keys[keyIndex]);
        } else if (cap->SumType >= 0 && !(cap->Flags & CCapInfo::FlagSumExtension)) {
            if (CSumVal* val = values->Get(cap->DstIndex)) {
                const AnsiString& cell = RecordCell(record, cap->SrcIndex, cellBuf_);
                if (parsedIndex != cap->SrcIndex) {
                    parsed = CSumVal::Parse(cell);
                    parsedIndex = cap->SrcIndex;
                }
                val->Add(cell, parsed);
            }
        }
    }
}

TStringList* CSummaryMod::NewDst(CCapInfoList* caps, CSumValListList* owner, TStringList* templ) {
    auto* row = new TStringList;
    const int n = caps ? caps->Count() : 0;
    for (int i = 0; i < n; ++i) row->Add(AnsiString());
    auto* values = new CSumValList;
    for (int i = 0; i < n; ++i) values->TList::Add(nullptr);
    if (owner) owner->Add(values);
    row->AddObject(AnsiString(), values);
    if (templ) {
        for (int i = 0; i < n && i < templ->Count(); ++i) {
            row->SetObject(i, templ->Objects(i));
            if (caps->Get(i)->Viewpoint) row->Put(i, templ->Strings(i));
        }
    }
    return row;
}
