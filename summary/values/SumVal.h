// CSumVal: the accumulator of one aggregate column of one summary row. It counts the values that came,
// keeps the numbers among them (count, minimum, maximum, sum, and every number for the variance), the
// smallest and largest text and the set of distinct texts, and turns that state into the cell text of the
// column's aggregate method (GetString) or a number (GetDouble).
//
// Accumulators of a group's rows are merged into the group's first one, the head (Sum): a merged
// accumulator points to its head and every reading looks at the head, so each row of the group reports
// the group's values. The head keeps a copy of its own state to go back to before the next merge.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/UnicodeString.h"
#include "summary/values/SumDistinct.h"

class CCapInfo;

// The aggregate method of a caption's kind: a negative kind (a frozen or derived column) is the method
// minus 10000.
inline int SumMethod(int kind) { return kind < 0 ? kind + 10000 : kind; }

class CSumVal {
public:
    // Bits of Flags.
    static constexpr int FlagValueSet = 0x1;  // Value holds the number last computed (or set from outside)
    static constexpr int FlagRefSet = 0x2;    // RefValue is set (ratio view)
    static constexpr int FlagDiffSet = 0x4;   // Diff is set
    static constexpr int FlagRatioSet = 0x8;  // Ratio is set

    // The numbers among the values.
    struct NumPart {
        int Count = 0;  // values that held a number
        double Min = 0, Max = 0, Sum = 0;
    };
    // The smallest and largest text by bytes.
    struct TextPart {
        AnsiString Min, Max;
    };

    // An accumulator for cap's aggregate method: the distinct set for the distinct count (7) and nothing
    // else; otherwise both parts for a formula column, the numeric part for integer and real columns and
    // the text part for the others, plus the number array for variance (8) and standard deviation (9).
    // Without a caption it has no part (Assign2 gives copies theirs). The caption stays the caller's.
    explicit CSumVal(CCapInfo* cap = nullptr);
    ~CSumVal();
    CSumVal(const CSumVal&) = delete;
    CSumVal& operator=(const CSumVal&) = delete;

    // A cell value read as a number once for every accumulator of its column.
    struct TParsed {
        bool number = false;
        double value = 0;
    };
    // The number in value, as the numeric part reads it (CCapInfo::Str2Double).
    static TParsed Parse(const AnsiString& value);

    // Adds one cell value and returns the new count. An arithmetic overflow is reported in a message box
    // titled "EOverflow"; the value then counts but the steps from the failing one on are skipped.
    int Add(const AnsiString& value);
    // The same for a value read already: parsed must be Parse(value).
    int Add(const AnsiString& value, const TParsed& parsed);
    // The accumulation itself; EOverflow passes to the caller.
    int Add_g(const AnsiString& value);
    int Add_g(const AnsiString& value, const TParsed& parsed);
    // Merges other's values into this accumulator (nothing when other is empty or merged itself); returns
    // the new count.
    int Add(const CSumVal* other);
    // Merges other into this group head, or into the head this one is merged into, and marks other as
    // merged; an overflow is reported like Add's and leaves other unmarked.
    void Sum(CSumVal* other);
    void Sum_g(CSumVal* other);

    // The accumulator whose values this one reports: its head when merged, else itself.
    CSumVal* Head() { return MergedInto ? MergedInto : this; }
    const CSumVal* Head() const { return MergedInto ? MergedInto : this; }

    // The cell text of cap's aggregate method (a formula column's by its total kind); false, text
    // untouched, when there is nothing to show. Stores the number in Value. EOverflow passes to the caller.
    bool GetString(CCapInfo* cap, AnsiString& text);
    // The aggregate of cap's own method as a number; false when there is none.
    bool GetDouble(const CCapInfo* cap, double& value) const;
    // Texts of the head's average, population variance and standard deviation; empty without numbers.
    void GetAverage(AnsiString& text) const;
    void GetVariance(AnsiString& text) const;
    void GetStdDeviation(AnsiString& text) const;
    // The head's rank and rank count as "%i"; empty when 0 or less.
    void GetRank(AnsiString& text) const;
    void GetLastRank(AnsiString& text) const;

    // Copies other's state into the parts this accumulator has (see Assign2 for the structure).
    void Assign(const CSumVal* other);
    // Makes the parts exactly those of other, takes its caption, then Assign.
    void Assign2(const CSumVal* other);

    // What-if editing: scales the state so that the shown value oldValue becomes newValue.
    void Modify(const CCapInfo* cap, double oldValue, double newValue, int mode);
    // What-if editing: sets the shown value of cap's method to value (mode: the editing mode).
    void Modify(const CCapInfo* cap, double value, int mode);
    // The one-line text form: "0|count|" without parts, "1|count|min|max|sum|" with the numeric part,
    // "2|count|smallest|largest|" with the text part (texts escaped; numbers as "%lg").
    UnicodeString GetDump() const;
    // Rebuilds the count and the parts from a dump (the distinct set, number array and flags stay); a
    // field that is no number leaves its number as it was.
    void SetDump(const UnicodeString& text);

    int Count = 0;                         // values added, numbers or not
    std::unique_ptr<NumPart> Num;          // numeric part, when the column has one
    std::unique_ptr<TextPart> Text;        // text part, when the column has one
    // The distinct texts (distinct count only), each as the byte key of its UTF-16 form.
    std::unique_ptr<CSumDistinct> Distinct;
    std::unique_ptr<CSumVal> Saved;        // own state saved before other rows were merged in
    CCapInfo* Cap = nullptr;               // the caption it was made for; not owned; null for copies
    std::unique_ptr<std::vector<double>> Numbers;  // every number in arrival order (variance, deviation)
    CSumVal* MergedInto = nullptr;         // the group head that absorbed it; not owned
    int Flags = 0;
    double Value = 0;                      // number last computed by GetString, or set from outside
    double RefValue = 0, Diff = 0, Ratio = 0;  // ratio view: compared value, difference, ratio
    int Rank = 0, RankCount = 0;           // ranking: place in descending order, rows ranked
    double RankTotal = 0, RunningSum = 0;  // ranking: total of the ranked values, cumulative sum

private:
    // The population variance of the head's number array about sum / number count; NaN without numbers.
    double Variance() const;
    void ApplyModify(const CCapInfo* cap, double value, int mode);
};
