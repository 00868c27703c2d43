// CBasketAnalysis: loading slips, the frequent items and the levels of rules.
#include "summary/analyses/BasketAnalysis.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "folders/base/StringsList.h"
#include "rtl/CFormat.h"
#include "rtl/Collator.h"
#include "rtl/ErrorReport.h"

namespace {

AnsiString G(double x) { return CFormat("%g", x); }

// Gives every distinct text of column col (over the rows keep accepts) an index in the collator's
// case-sensitive order, as a sorted list with duplicates ignored would: texts the collator holds equal
// share one index, the first seen standing for them in list. Each distinct text is compared once through
// its collation key, not on every row. Answers the index of each kept row in row order.
template <typename Keep>
std::vector<int> CollatedIndexes(CStringsList* rows, int col, Keep keep, TStringList& list) {
    std::unordered_map<std::string, int> seen;
    std::vector<const AnsiString*> firsts;
    std::vector<int> ids;
    for (int r = 0; rows && r < rows->Count(); ++r) {
        TStringList* row = rows->Get(r);
        if (!keep(row)) continue;
        const AnsiString& text = row->Strings(col);
        // The number offered is the next free one and is kept only for a new text; a known text
        // answers its earlier number. For "b", "a", "b" the ids become 0, 1, 0.
        const auto found = seen.emplace(text.str(), static_cast<int>(firsts.size()));
        // These pointers refer to strings inside the rows, so the rows must not change before the
        // list is filled.
        if (found.second) firsts.push_back(&text);
        ids.push_back(found.first->second);
    }
    std::vector<std::pair<std::string, int>> keys;
    keys.reserve(firsts.size());
    for (size_t k = 0; k < firsts.size(); ++k) keys.emplace_back(CollationKey(*firsts[k]), static_cast<int>(k));
    // Equal keys are ordered by their first-seen number, so the earliest text comes first and is
    // the one put into list.
    std::sort(keys.begin(), keys.end());
    list.Clear();
    // The list is unsorted while filling, so that Add appends in the order just made and Count() -
    // 1 is the index of the newest text.
    list.SetSorted(false);
    list.SetCaseSensitive(true);
    list.SetDuplicates(dupIgnore);
    std::vector<int> index(firsts.size());
    for (size_t j = 0; j < keys.size(); ++j) {
        if (j == 0 || keys[j].first != keys[j - 1].first) list.Add(*firsts[static_cast<size_t>(keys[j].second)]);
        index[static_cast<size_t>(keys[j].second)] = list.Count() - 1;
    }
    list.SetSorted(true);  // already in order
    // Turns first-seen numbers into sorted indexes. In the example "a" gets 0 and "b" gets 1, so
    // the ids 0, 1, 0 become 1, 0, 1.
    for (int& id : ids) id = index[static_cast<size_t>(id)];
    return ids;
}

}  // namespace

void CBasketAnalysis::Load(CStringsList* rows, int slipCol, int itemCol) {
    // One test serves both columns, so the two index vectors cover the same rows and can be joined
    // by position.
    auto keep = [&](TStringList* row) { return row && slipCol < row->Count() && itemCol < row->Count(); };
    pairs_.clear();
    {
        const std::vector<int> slips = CollatedIndexes(rows, slipCol, keep, baskets_);
        pairs_.reserve(slips.size());
        for (int b : slips) pairs_.emplace_back(b, 0);
    }
    const std::vector<int> items = CollatedIndexes(rows, itemCol, keep, items_);
    for (size_t r = 0; r < items.size(); ++r) pairs_[r].second = items[r];
    std::sort(pairs_.begin(), pairs_.end());
    // An item repeated on a slip must count once. Sorting puts equal pairs side by side for
    // unique, and Run relies on this when it counts pairs as baskets.
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
}

void CBasketAnalysis::SetThresholds(double support, double confidence, double lift) {
    support_ = support;
    confidence_ = confidence;
    lift_ = lift;
}

int CBasketAnalysis::CutOff() const {
    // With support 0.1, 57 baskets give 5.7 and a cut-off of 5; 5 baskets give 0.5, which
    // truncates to 0 and is raised to 1.
    const int cut = static_cast<int>(std::trunc(support_ * Baskets()));
    return cut < 1 ? 1 : cut;
}

// Counts, for each set, how many of its baskets also hold each other frequent item, and keeps
// those that reach the cut-off. The baskets in basketPos_ must be sorted and posBaskets_ filled,
// as Run does beforehand.
void CBasketAnalysis::Extend(TLevel& level, int size) const {
    const int cut = CutOff();
    const size_t sets = level.counts.size();
    level.first.assign(1, 0);
    level.ext.clear();
    // One counter per position serves all sets. Only the positions listed in touched are set back
    // to zero, which spares clearing the whole array for each set.
    std::vector<int> counts(freqItem_.size(), 0);
    std::vector<int> touched;
    for (size_t k = 0; k < sets; ++k) {
        const int* set = &level.sets[k * static_cast<size_t>(size)];
        // Only the baskets holding the set's rarest item can hold the set.
        int rarest = set[0];
        for (int j = 1; j < size; ++j)
            if (posBaskets_[static_cast<size_t>(set[j])].size() < posBaskets_[static_cast<size_t>(rarest)].size())
                rarest = set[j];
        touched.clear();
        for (int b : posBaskets_[static_cast<size_t>(rarest)]) {
            const std::vector<int>& basket = basketPos_[static_cast<size_t>(b)];
            bool all = true;
            // The rarest item needs no search, as the basket came from its own list.
            for (int j = 0; j < size && all; ++j)
                all = set[j] == rarest || std::binary_search(basket.begin(), basket.end(), set[j]);
            if (!all) continue;
            for (int p : basket)
                if (counts[static_cast<size_t>(p)]++ == 0) touched.push_back(p);
        }
        // Sorting makes a set's extensions, and so its rules, come out in item order and not in
        // the order the baskets brought them up.
        std::sort(touched.begin(), touched.end());
        for (int p : touched) {
            const int n = counts[static_cast<size_t>(p)];
            counts[static_cast<size_t>(p)] = 0;
            // The set's own items were counted in each matching basket too, so they are left out
            // here.
            if (n >= cut && std::find(set, set + size, p) == set + size) level.ext.emplace_back(p, n);
        }
        // Storing the end of each range gives first one entry more than there are sets. Extension
        // counts of 2, 0 and 3 give 0, 2, 2, 5, so a set without extensions has an empty range.
        level.first.push_back(static_cast<int>(level.ext.size()));
    }
}

bool CBasketAnalysis::Report(const TLevel& level, int size, TSink& sink) const {
    sink.Line(CFormat("========== 組み合わせ数 = %d", size + 1));
    sink.Level(size + 1);
    // Without baskets there are no items either, so the loops below do not run and nothing is
    // divided by zero.
    const float baskets = static_cast<float>(Baskets());
    for (size_t k = 0; k < level.counts.size(); ++k) {
        for (int e = level.first[k]; e < level.first[k + 1]; ++e) {
            if (sink.Aborted()) return false;
            const int pos = level.ext[static_cast<size_t>(e)].first;
            const int n = level.ext[static_cast<size_t>(e)].second;
            // With 10 baskets, the antecedent in 4, the consequent in 5 and both together in 3,
            // confidence is 0.75, the consequent's share 0.5, lift 1.5 and support 30 %.
            const float confidence = static_cast<float>(n) / static_cast<float>(level.counts[k]);
            if (static_cast<double>(confidence) < confidence_) continue;
            const float share = static_cast<float>(freqCount_[static_cast<size_t>(pos)]) / baskets;
            const float lift = confidence / share;
            if (static_cast<double>(lift) < lift_) continue;
            TRule rule;
            for (int j = 0; j < size; ++j)
                rule.Items.push_back(freqItem_[static_cast<size_t>(level.sets[k * static_cast<size_t>(size) + j])]);
            rule.Items.push_back(freqItem_[static_cast<size_t>(pos)]);
            rule.Count = n;
            rule.Support = static_cast<double>(static_cast<float>(n) / baskets) * 100;
            rule.Confidence = static_cast<double>(confidence) * 100;
            rule.Lift = static_cast<double>(lift);
            AnsiString names;
            for (size_t j = 0; j < rule.Items.size(); ++j)
                names += (j ? " => " : "") + ItemName(rule.Items[j]);
            sink.Line(CFormat("%s = 件数:%d, 支持度:%s, 信頼度:%s, リフト値:%s", names.c_str(), n,
                              G(rule.Support).c_str(), G(rule.Confidence).c_str(), G(rule.Lift).c_str()));
            sink.Rule(rule);
        }
    }
    sink.LevelDone(size + 1);
    return true;
}

// Works level by level: frequent single items, then the basket lists, then Extend and Report in
// turn, each level's extensions becoming the next level's sets. Load must have filled pairs_
// before.
bool CBasketAnalysis::Run(TSink& sink) {
    const int cut = CutOff();
    sink.Line(CFormat("顧客数=%d, 商品数=%d, 足切り=%d", Baskets(), Items(), cut));

    // Single items, counted over the baskets.
    std::vector<int> itemCount(static_cast<size_t>(Items()), 0);
    for (const auto& p : pairs_) ++itemCount[static_cast<size_t>(p.second)];
    // Frequent items are renumbered densely as positions, and the sets, basket lists and counters
    // use these; -1 marks an item below the cut-off. freqItem_ leads back to the item.
    std::vector<int> posOf(static_cast<size_t>(Items()), -1);
    freqItem_.clear();
    freqCount_.clear();
    for (int i = 0; i < Items(); ++i) {
        const int n = itemCount[static_cast<size_t>(i)];
        if (n < cut) continue;
        posOf[static_cast<size_t>(i)] = static_cast<int>(freqItem_.size());
        freqItem_.push_back(i);
        freqCount_.push_back(n);
        const double support =
            static_cast<double>(static_cast<float>(n) / static_cast<float>(Baskets())) * 100;
        sink.Line(CFormat("%s = 件数:%d, 支持度:%s", ItemName(i).c_str(), n, G(support).c_str()));
        sink.Single(i, n, support);
    }
    basketPos_.assign(static_cast<size_t>(Baskets()), {});
    for (const auto& p : pairs_) {
        const int pos = posOf[static_cast<size_t>(p.second)];
        // Rare items can be dropped from the baskets without losing a rule, since no set
        // containing one can reach the cut-off.
        if (pos >= 0) basketPos_[static_cast<size_t>(p.first)].push_back(pos);
    }
    posBaskets_.assign(freqItem_.size(), {});
    // Visiting baskets in ascending order leaves each list in posBaskets_ ascending.
    for (size_t b = 0; b < basketPos_.size(); ++b) {
        std::vector<int>& basket = basketPos_[b];
        std::sort(basket.begin(), basket.end());
        for (int p : basket) posBaskets_[static_cast<size_t>(p)].push_back(static_cast<int>(b));
    }
    sink.Line("===========================");

    // Stays true on an abort; only the refusal of an oversized level clears it.
    bool sound = true;
    const int positions = static_cast<int>(freqItem_.size());
    if (!sink.Aborted()) {
        TLevel level;
        for (int p = 0; p < positions; ++p) {
            level.sets.push_back(p);
            level.counts.push_back(freqCount_[static_cast<size_t>(p)]);
        }
        Extend(level, 1);
        bool going = !sink.Aborted() && Report(level, 1, sink);
        // An antecedent of size + 1 items needs one more item as consequent. With three frequent
        // items the loop runs once, for rules of three items.
        for (int size = 1; going && size + 1 < positions && !sink.Aborted(); ++size) {
            TLevel next;
            // Each extension becomes one set of the next level, so its size is known and tested
            // before anything is copied.
            if (static_cast<int64_t>(level.ext.size()) > MaxSets) {
                QvMessageBox(CFormat("組み合わせ数 %d の候補が多すぎるため、分析を打ち切りました。", size + 2),
                             "バスケット分析", MB_OK);
                sound = false;
                break;
            }
            for (size_t k = 0; k < level.counts.size(); ++k)
                for (int e = level.first[k]; e < level.first[k + 1]; ++e) {
                    for (int j = 0; j < size; ++j) next.sets.push_back(level.sets[k * static_cast<size_t>(size) + j]);
                    // The new item goes to the end and its count is already known. A, B and B, A
                    // arise as separate sets from their own parents.
                    next.sets.push_back(level.ext[static_cast<size_t>(e)].first);
                    next.counts.push_back(level.ext[static_cast<size_t>(e)].second);
                }
            if (next.counts.empty()) break;
            level = std::move(next);
            Extend(level, size + 1);
            going = Report(level, size + 1, sink);
        }
    }
    // The basket lists serve only this run and are emptied on every way out of the loop.
    basketPos_.clear();
    posBaskets_.clear();
    return sound;
}
