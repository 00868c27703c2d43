// CSummaryMod record intake: finding a record's group by its viewpoint keys and accumulating the record
// into the group's row.
//
// A key is compared as the UTF-16 text it reads as; its byte key is the CP932 round trip through UTF-16,
// so plain texts are their own keys. The groups are found through one hash index over the joined keys of
// all viewpoints, one look-up per record. Date buckets are computed once per distinct cell text (the
// memory of them is bounded).
#include <cstdint>

#include "folders/columns/CapInfo.h"
#include "rtl/CodePage.h"
#include "summary/SummaryMod.h"

namespace {
// Distinct cell texts whose date bucket a viewpoint remembers; the memory starts afresh beyond it.
constexpr size_t kBucketMemoMax = 4096;

void AppendKey(std::string& path, const AnsiString& key) {
    const uint32_t n = static_cast<uint32_t>(key.Length());
    path.append(reinterpret_cast<const char*>(&n), sizeof n);
    path.append(key.data(), static_cast<size_t>(key.Length()));
}
}  // namespace

AnsiString CSummaryMod::ViewpointKey(size_t level, CCapInfo* cap, const AnsiString& cell) {
    if (cap->SumType <= 100) return Cp932RoundTrip(cell);
    if (bucketMemo_.size() <= level) bucketMemo_.resize(level + 1);
    auto& memo = bucketMemo_[level];
    auto it = memo.find(cell.str());
    if (it != memo.end()) return it->second;
    const AnsiString key = Utf16ToCp932(cap->ConvertDate(Cp932ToUtf16(cell), NendoMD));
    if (memo.size() >= kBucketMemoMax) memo.clear();
    memo.emplace(cell.str(), key);
    return key;
}

void CSummaryMod::AddSource(TStringList* record) {
    if (Sorted || !record || !Caps) return;
    keyBuf_.resize(ViewIdx.size());
    for (size_t n = 0; n < ViewIdx.size(); ++n) {
        CCapInfo* cap = Caps->Get(ViewIdx[n]);
        if (cap->SrcIndex < 0) {
            keyBuf_[n] = AnsiString();
            continue;
        }
        const AnsiString cell = cap->SrcIndex < record->Count() ? record->Strings(cap->SrcIndex) : AnsiString();
        keyBuf_[n] = ViewpointKey(n, cap, cell);
    }
    AddSourceKeys(record, keyBuf_);
}

void CSummaryMod::AddSource_a(TStringList* record, const std::vector<UnicodeString>& keys) {
    std::vector<AnsiString> keys8;
    keys8.reserve(keys.size());
    for (const UnicodeString& key : keys) keys8.push_back(Utf16ToCp932(key));
    AddSourceKeys(record, keys8);
}

void CSummaryMod::AddSourceKeys(TStringList* record, const std::vector<AnsiString>& keys) {
    if (Sorted || !Dst) return;
    if (ViewIdx.empty()) {
        if (Dst->Count() == 0) NewDstList();
        AddSourceX(record, Dst->Get(0), keys);
        return;
    }
    pathBuf_.clear();
    for (size_t n = 0; n < ViewIdx.size(); ++n) AppendKey(pathBuf_, n < keys.size() ? keys[n] : AnsiString());
    auto it = groups_.find(pathBuf_);
    if (it != groups_.end()) {
        AddSourceX(record, it->second, keys);
        return;
    }
    TStringList* row = NewDstList();
    AddSourceX(record, row, keys);
    groups_.emplace(pathBuf_, row);
}

TStringList* CSummaryMod::NewDstList() {
    auto* row = new TStringList;
    Dst->Add(row);
    if (Caps)
        while (row->Count() < Caps->Count()) row->Add(AnsiString());
    return row;
}

void CSummaryMod::AddSourceX(TStringList* record, TStringList* row, const std::vector<AnsiString>& keys) {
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
    values->SrcList.Add(record);
    size_t viewpoint = 0;
    for (int i = 0; i < Caps->Count(); ++i) {
        CCapInfo* cap = Caps->Get(i);
        const size_t keyIndex = cap->Viewpoint ? viewpoint++ : 0;
        if (cap->SrcIndex < 0 || cap->SrcIndex >= record->Count()) continue;
        if (cap->Viewpoint) {
            if (row->Strings(cap->DstIndex).IsEmpty() && keyIndex < keys.size()) row->Put(cap->DstIndex, keys[keyIndex]);
        } else if (cap->SumType >= 0 && !(cap->Flags & CCapInfo::FlagSumExtension)) {
            if (CSumVal* val = values->Get(cap->DstIndex)) val->Add(record->Strings(cap->SrcIndex));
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
