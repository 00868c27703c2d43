// CBasketAnalysis: market-basket rules over result rows read as slips. Every distinct value of the slip
// column is a basket, every distinct value of the item column an item (both sorted, case-sensitive,
// duplicates ignored). Items found in at least the cut-off number of baskets (support × baskets, at least
// 1) are frequent; rules grow from one-item sets (A => B) to longer antecedents (A, B => C, ...), an
// antecedent being an ordered sequence, so a rule of three items appears once per order of its two
// antecedent items. A rule is reported when its count reaches the cut-off and its confidence and lift
// reach their thresholds; count / baskets, count / antecedent count and confidence / (consequent count /
// baskets) are formed in single precision.
//
// Baskets are kept as sorted lists of their frequent items, not as a dense baskets × items matrix, with
// each frequent item's list of baskets beside them: a set is counted over the baskets of its rarest item
// only. Each set keeps only the extensions that reach the cut-off, so memory follows the data and the result;
// a level whose sets would pass MaxSets is refused with a message instead of exhausting memory.
#pragma once
#include <cstdint>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CStringsList;

class CBasketAnalysis {
public:
    // Most item sets one level may hold.
    static constexpr int64_t MaxSets = 20000000;

    struct TRule {
        std::vector<int> Items;  // item indexes: the antecedent in its order, then the consequent
        int Count = 0;           // baskets holding every item
        double Support = 0;      // % of the baskets
        double Confidence = 0;   // %
        double Lift = 0;
    };
    // What an analysis reports, in order. Aborted is asked before the pair step, before every level and
    // before every rule candidate (the window processes its messages there).
    struct TSink {
        virtual ~TSink() = default;
        virtual void Line(const AnsiString& /*text*/) {}
        virtual void Single(int /*item*/, int /*count*/, double /*supportPercent*/) {}
        virtual void Level(int /*ruleSize*/) {}
        virtual void Rule(const TRule& /*rule*/) {}
        // After the rules of one size were reported whole (the window moves its caret to the end).
        virtual void LevelDone(int /*ruleSize*/) {}
        virtual bool Aborted() { return false; }
    };

    // Reads baskets and items from rows (cells at slipCol and itemCol; rows without them are skipped).
    void Load(CStringsList* rows, int slipCol, int itemCol);
    // Thresholds as fractions (support, confidence) and the plain lift.
    void SetThresholds(double support, double confidence, double lift);
    int Baskets() const { return baskets_.Count(); }
    int Items() const { return items_.Count(); }
    // trunc(support × baskets), at least 1.
    int CutOff() const;
    const AnsiString& ItemName(int item) const { return items_.Strings(item); }

    // Runs the analysis into sink. False when it stopped on a refusal (too many sets, said in a box
    // titled "バスケット分析"); an abort ends it quietly with what was reported.
    bool Run(TSink& sink);

private:
    struct TLevel {
        std::vector<int> sets;   // size positions per set, flat
        std::vector<int> counts; // basket count per set
        // extensions reaching the cut-off: per set a range [first[k], first[k+1]) of (position, count)
        std::vector<int> first;
        std::vector<std::pair<int, int>> ext;
    };
    // Fills level's extensions from its sets (size positions each).
    void Extend(TLevel& level, int size) const;
    // Reports the rules of level (rule size size + 1); false when aborted.
    bool Report(const TLevel& level, int size, TSink& sink) const;

    TStringList baskets_;
    TStringList items_;
    std::vector<std::pair<int, int>> pairs_;  // (basket, item) of every row
    double support_ = 0.1, confidence_ = 0.5, lift_ = 1.0;

    // Working state of one run.
    std::vector<int> freqItem_;               // position -> item index
    std::vector<int> freqCount_;              // position -> basket count
    std::vector<std::vector<int>> basketPos_; // basket -> sorted positions of its frequent items
    std::vector<std::vector<int>> posBaskets_; // position -> baskets holding it, ascending
};
