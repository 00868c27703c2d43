// CBasketAnalysis: loading slips, the frequent items and the levels of rules.
#include "summary/analyses/BasketAnalysis.h"

#include <algorithm>
#include <cmath>

#include "folders/base/StringsList.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"

namespace {
void SortedSet(TStringList& list) {
    list.Clear();
    list.SetCaseSensitive(true);
    list.SetDuplicates(dupIgnore);
    list.SetSorted(true);
}
AnsiString G(double x) { return CFormat("%g", x); }
}  // namespace

void CBasketAnalysis::Load(CStringsList* rows, int slipCol, int itemCol) {
    SortedSet(baskets_);
    SortedSet(items_);
    pairs_.clear();
    if (!rows) return;
    auto ok = [&](TStringList* row) { return row && slipCol < row->Count() && itemCol < row->Count(); };
    for (int r = 0; r < rows->Count(); ++r) {
        TStringList* row = rows->Get(r);
        if (!ok(row)) continue;
        baskets_.Add(row->Strings(slipCol));
        items_.Add(row->Strings(itemCol));
    }
    for (int r = 0; r < rows->Count(); ++r) {
        TStringList* row = rows->Get(r);
        if (!ok(row)) continue;
        int b = -1, i = -1;
        baskets_.Find(row->Strings(slipCol), b);
        items_.Find(row->Strings(itemCol), i);
        pairs_.emplace_back(b, i);
    }
    std::sort(pairs_.begin(), pairs_.end());
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
}

void CBasketAnalysis::SetThresholds(double support, double confidence, double lift) {
    support_ = support;
    confidence_ = confidence;
    lift_ = lift;
}

int CBasketAnalysis::CutOff() const {
    const int cut = static_cast<int>(std::trunc(support_ * Baskets()));
    return cut < 1 ? 1 : cut;
}

void CBasketAnalysis::Extend(TLevel& level, int size) const {
    const int cut = CutOff();
    const int positions = static_cast<int>(freqItem_.size());
    const size_t sets = level.counts.size();
    level.first.assign(1, 0);
    level.ext.clear();
    std::vector<int> counts(static_cast<size_t>(positions));
    for (size_t k = 0; k < sets; ++k) {
        const int* set = &level.sets[k * static_cast<size_t>(size)];
        std::fill(counts.begin(), counts.end(), 0);
        for (const std::vector<int>& basket : basketPos_) {
            bool all = true;
            for (int j = 0; j < size && all; ++j) all = std::binary_search(basket.begin(), basket.end(), set[j]);
            if (!all) continue;
            for (int p : basket) ++counts[static_cast<size_t>(p)];
        }
        for (int j = 0; j < size; ++j) counts[static_cast<size_t>(set[j])] = -1;
        for (int p = 0; p < positions; ++p)
            if (counts[static_cast<size_t>(p)] >= cut) level.ext.emplace_back(p, counts[static_cast<size_t>(p)]);
        level.first.push_back(static_cast<int>(level.ext.size()));
    }
}

bool CBasketAnalysis::Report(const TLevel& level, int size, TSink& sink) const {
    sink.Line(CFormat("========== 組み合わせ数 = %d", size + 1));
    sink.Level(size + 1);
    const float baskets = static_cast<float>(Baskets());
    for (size_t k = 0; k < level.counts.size(); ++k) {
        for (int e = level.first[k]; e < level.first[k + 1]; ++e) {
            if (sink.Aborted()) return false;
            const int pos = level.ext[static_cast<size_t>(e)].first;
            const int n = level.ext[static_cast<size_t>(e)].second;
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

bool CBasketAnalysis::Run(TSink& sink) {
    const int cut = CutOff();
    sink.Line(CFormat("顧客数=%d, 商品数=%d, 足切り=%d", Baskets(), Items(), cut));

    // Single items, counted over the baskets.
    std::vector<int> itemCount(static_cast<size_t>(Items()), 0);
    for (const auto& p : pairs_) ++itemCount[static_cast<size_t>(p.second)];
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
        if (pos >= 0) basketPos_[static_cast<size_t>(p.first)].push_back(pos);
    }
    for (auto& basket : basketPos_) std::sort(basket.begin(), basket.end());
    sink.Line("===========================");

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
        for (int size = 1; going && size + 1 < positions && !sink.Aborted(); ++size) {
            TLevel next;
            if (static_cast<int64_t>(level.ext.size()) > MaxSets) {
                QvMessageBox(CFormat("組み合わせ数 %d の候補が多すぎるため、分析を打ち切りました。", size + 2),
                             "バスケット分析", MB_OK);
                sound = false;
                break;
            }
            for (size_t k = 0; k < level.counts.size(); ++k)
                for (int e = level.first[k]; e < level.first[k + 1]; ++e) {
                    for (int j = 0; j < size; ++j) next.sets.push_back(level.sets[k * static_cast<size_t>(size) + j]);
                    next.sets.push_back(level.ext[static_cast<size_t>(e)].first);
                    next.counts.push_back(level.ext[static_cast<size_t>(e)].second);
                }
            if (next.counts.empty()) break;
            level = std::move(next);
            Extend(level, size + 1);
            going = Report(level, size + 1, sink);
        }
    }
    basketPos_.clear();
    return sound;
}
