// SaveSumColumns: adjusting the target row of the save dialog.
#include "summary/save/SaveSumColumns.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

namespace SaveSumColumns {
namespace {
constexpr uint32_t kAutoDefault = 0x2 | 0x4;  // an id number, the date, the date and time, the 10-digit date
constexpr uint32_t kWhenEmpty = 0x20;

bool Occupied(const TTarget& t) { return t.Cap || !t.Text.IsEmpty(); }

AnsiString Heading(const TTarget& t) { return !t.Text.IsEmpty() || !t.Cap ? t.Text : t.Cap->Name; }

// Pairs each summary column with the table column of its heading (the first one not yet taken), then the
// summary columns left with the table columns left, in order; table columns still left stand past the
// summary columns. False, changing nothing, when no heading matches.
bool PairByHeadings(std::vector<TTarget>& targets, std::vector<CCapInfo*>& sources) {
    std::vector<TTarget> pool;
    for (const TTarget& t : targets)
        if (Occupied(t)) pool.push_back(t);
    std::vector<int> match(sources.size(), -1);
    std::vector<bool> used(pool.size(), false);
    bool any = false;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!sources[i]) continue;
        for (size_t k = 0; k < pool.size() && match[i] < 0; ++k)
            if (!used[k] && Heading(pool[k]) == sources[i]->Name) {
                match[i] = static_cast<int>(k);
                used[k] = true;
                any = true;
            }
    }
    if (!any) return false;
    size_t next = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!sources[i] || match[i] >= 0) continue;
        while (next < pool.size() && used[next]) ++next;
        if (next == pool.size()) break;
        match[i] = static_cast<int>(next);
        used[next] = true;
    }
    std::vector<TTarget> laid(sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
        if (match[i] >= 0) laid[i] = pool[static_cast<size_t>(match[i])];
    for (size_t k = 0; k < pool.size(); ++k)
        if (!used[k]) {
            laid.push_back(pool[k]);
            sources.push_back(nullptr);
        }
    targets = std::move(laid);
    return true;
}

// Pairs by position, an aggregate before the last viewpoint getting no table column (the table columns
// from there move one place right).
void PairByPosition(std::vector<TTarget>& targets, std::vector<CCapInfo*>& sources) {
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
}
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
    // A table whose headings are the summary's (one made for it with 表作成) is paired by heading, so that
    // every summary column lands in its own column whatever order the table has them in.
    if (!PairByHeadings(targets, sources)) {
        PairByPosition(targets, sources);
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
