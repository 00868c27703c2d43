// SaveSumColumns: adjusting the target row of the save dialog.
#include "summary/save/SaveSumColumns.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

namespace SaveSumColumns {
namespace {
constexpr uint32_t kAutoDefault = 0x2 | 0x4;  // an id number, the date, the date and time, the 10-digit date
constexpr uint32_t kWhenEmpty = 0x20;

bool Occupied(const TTarget& t) { return t.Cap || !t.Text.IsEmpty(); }
}  // namespace

std::vector<TTarget> SourceColumns(const CCapInfoList* caps) {
    std::vector<TTarget> columns;
    for (int i = 0; caps && i < caps->Count(); ++i) columns.push_back({caps->Get(i)->Name, caps->Get(i)});
    return columns;
}

void CheckTopRow(std::vector<TTarget>& targets, std::vector<CCapInfo*>& sources) {
    if (sources.size() < targets.size()) sources.resize(targets.size(), nullptr);
    if (targets.size() < sources.size()) targets.resize(sources.size());
    for (size_t i = targets.size(); i-- > 0;) {
        const CCapInfo* cap = targets[i].Cap;
        if (cap && cap->Name == "登録日時" && (cap->ColDefFlags & kAutoDefault) && (cap->ColDefFlags & kWhenEmpty)) {
            targets[i] = TTarget{};
            break;
        }
    }
    int lastViewpoint = -1;
    for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i] && sources[i]->Viewpoint) lastViewpoint = static_cast<int>(i);
    for (int i = 0; i < lastViewpoint; ++i) {
        if (!sources[static_cast<size_t>(i)] || sources[static_cast<size_t>(i)]->Viewpoint) continue;
        const bool grow = Occupied(targets.back());
        targets.insert(targets.begin() + i, TTarget{});
        if (grow)
            sources.push_back(nullptr);
        else
            targets.pop_back();
    }
    while (!targets.empty() && !Occupied(targets.back()) && !sources.back()) {
        targets.pop_back();
        sources.pop_back();
    }
}

TSumSaveMapping Mapping(const std::vector<TTarget>& targets, const std::vector<CCapInfo*>& sources) {
    TSumSaveMapping pairs;
    for (size_t i = 0; i < sources.size(); ++i) {
        CCapInfo* target = i < targets.size() ? targets[i].Cap : nullptr;
        if (target && sources[i])
            pairs.emplace_back(target, sources[i]);
        else
            pairs.emplace_back(nullptr, nullptr);
    }
    return pairs;
}

}  // namespace SaveSumColumns
