// ChangeClasses: labels, table cells, kept rows and the condition of the change-class view.
#include "summary/analyses/ChangeClasses.h"

#include <cstdio>
#include <cstring>

#include "rtl/CFormat.h"
#include "rtl/FormatFloat.h"

namespace ChangeClasses {

namespace {
// The position is the class index in mode 1: 0 to 4 are increases from the longest run down, 5 to
// 9 decreases from the shortest up, and 10 is no change. ZeroClass and the run bounds depend on
// this order.
const char* const kRunLabels[] = {"5回以上増加", "4回増加", "3回増加", "2回増加", "1回増加", "1回減少",
                                  "2回減少",     "3回減少", "4回減少", "5回以上減少", "増減なし"};
const char* const kHeaders[] = {"件数", "集計値", "差額", "件数％", "集計値％", "差額％"};

// Reads a leading number with its sign and ignores the text behind it, so "+20以上" gives 20. A
// label that starts with text gives false.
bool LeadingInt(const AnsiString& label, int& value) { return std::sscanf(label.c_str(), "%d", &value) == 1; }
}  // namespace

int ClassCount(int upper, int lower, int step, int mode) {
    if (mode == 1) return 11;
    if (step <= 0) step = 5;
    // The two extra classes are the open one at the top and the one below lower. Upper 20, lower
    // -20 and step 10 give 6: +20以上, +10, +0, -10, -20 and -20未満.
    return (upper - lower) / step + 2;
}

AnsiString ClassLabel(int upper, int lower, int step, int mode, int index) {
    if (mode == 1) return index >= 0 && index < 11 ? AnsiString(kRunLabels[index]) : AnsiString();
    if (step <= 0) step = 5;
    const int last = ClassCount(upper, lower, step, mode) - 1;
    if (index == 0) return CFormat("%+d以上", upper);
    if (index == last) return CFormat("%+d未満", lower);
    return CFormat("%+d", upper - index * step);
}

// The last class counted as a rise: the +0 class in step mode (20 / 10 = 2 in the example), the
// single increase in mode 1. TableRows splits its subtotals after it.
int ZeroClass(int upper, int step, int mode) {
    if (mode == 1) return 4;
    if (step <= 0) step = 5;
    return upper / step;
}

// The remainder keeps the sign of a negative kind, so 6 is added before the second one: -1 leads
// to 5, the last header.
AnsiString KindHeader(int kind) { return kHeaders[((kind % 6) + 6) % 6]; }

// Gives one row per class and then three status rows. classTotals needs a value for every class;
// statusTotals holds the vanished, the new and the overall total, and the last is the base of the
// shares.
std::vector<TRow> TableRows(int upper, int lower, int step, int kind, int mode, const double* classTotals,
                            const double* statusTotals) {
    std::vector<TRow> rows;
    const int n = ClassCount(upper, lower, step, mode);
    const bool share = kind >= 3;
    const char* picture = share ? "0.0" : "#,##0";
    const double all = statusTotals[2];
    const int zero = ZeroClass(upper, step, mode);
    double up = 0, down = 0;
    for (int c = 0; c < n; ++c) {
        TRow row;
        row.Label = ClassLabel(upper, lower, step, mode, c);
        // Shares of a zero total cannot be formed, so those cells keep their defaults and the row
        // stays unmarked.
        if (!(share && all == 0)) {
            const double value = share ? classTotals[c] / all * 100 : classTotals[c];
            (mode == 1 && c == 10 ? row.Sub : row.Value) = FormatFloat(picture, value);
            row.Marked = true;
            row.Bar = value;
        }
        // The no-change class of mode 1 belongs to neither subtotal.
        if (mode == 1 && c == 10) {
        } else if (c <= zero) {
            up += classTotals[c];
        } else {
            down += classTotals[c];
        }
        rows.push_back(row);
    }
    if (!(share && all == 0)) {
        // The subtotals stand where the two halves meet: the rise on its last row, the fall on the
        // row after it.
        rows[static_cast<size_t>(zero)].Sub = FormatFloat(picture, share ? up / all * 100 : up);
        rows[static_cast<size_t>(zero) + 1].Sub = FormatFloat(picture, share ? down / all * 100 : down);
    }
    TRow gone, fresh, total;
    gone.Label = "前回から消滅";
    gone.Value = FormatFloat("#,##0", statusTotals[0]);
    fresh.Label = "初登場";
    fresh.Sub = FormatFloat("#,##0", statusTotals[1]);
    total.Label = "全て";
    total.Sub = FormatFloat("#,##0", statusTotals[2]);
    // RowKept finds these rows by their distance from the end, so their order must match the
    // status numbers 0, 1 and 2.
    rows.push_back(gone);
    rows.push_back(fresh);
    rows.push_back(total);
    return rows;
}

bool RowKept(int cls, int status, int rowCount, const std::function<bool(int)>& selected) {
    if (cls >= 0 && cls < rowCount && selected(cls)) return true;
    // In mode 1 there are 11 + 3 = 14 rows, so statuses 0, 1 and 2 belong to rows 11, 12 and 13.
    const int statusRow = rowCount - 3 + status;
    if (status >= 0 && status <= 2 && statusRow >= 0 && selected(statusRow)) return true;
    // A row of status 1 is also kept when the last row, the overall one, is selected.
    return status == 1 && rowCount > 0 && selected(rowCount - 1);
}

namespace {
// Bounds of a run of mode 1 by its first and last class index.
bool RunUpper(int c, int& bound) {
    if (c <= 0 || c > 9) return false;
    // The bound is exclusive: class 1, four increases, gives 5, and class 5, one decrease, gives
    // 0. The formula changes after class 4 because the value 0 lies between the halves and has its
    // own class.
    bound = c <= 4 ? 6 - c : 5 - c;
    return true;
}
bool RunLower(int c, int& bound) {
    if (c < 0 || c >= 9) return false;
    // The inclusive counterpart: class 1 gives 4 and class 5 gives -1, so together with RunUpper
    // each inner class covers exactly one whole number.
    bound = c <= 4 ? 5 - c : 4 - c;
    return true;
}
}  // namespace

// Joins neighbouring selected classes into one range and links the ranges with OR. Labels must be
// in table order, since a step class takes its upper limit from the label before it.
AnsiString Condition(const std::vector<AnsiString>& labels, const std::vector<bool>& selected, int mode,
                     const AnsiString& operand) {
    AnsiString cond;
    const char* x = operand.c_str();
    auto term = [&](int first, int last) {
        int upper = 0, lower = 0;
        bool hasUpper, hasLower;
        if (mode == 1) {
            hasUpper = RunUpper(first, upper);
            hasLower = RunLower(last, lower);
        } else {
            // With +10 selected below +20以上, the term becomes operand < 20 AND operand >= 10. The
            // first class has no label above it and so no upper limit.
            hasUpper = first > 0 && LeadingInt(labels[static_cast<size_t>(first) - 1], upper);
            const AnsiString& end = labels[static_cast<size_t>(last)];
            hasLower = LeadingInt(end, lower) && !(lower == -100 && std::strstr(end.c_str(), "未満"));
        }
        AnsiString t;
        if (hasUpper && hasLower)
            t = CFormat("%s < %d AND %s >= %d", x, upper, x, lower);
        else if (hasUpper)
            t = CFormat("%s < %d", x, upper);
        else if (hasLower)
            t = CFormat("%s >= %d", x, lower);
        // A range open at both ends restricts nothing and adds no term.
        if (t.IsEmpty()) return;
        if (!cond.IsEmpty()) cond += " OR ";
        cond += t;
    };
    int start = -1;
    for (size_t i = 0; i < labels.size(); ++i) {
        int value;
        const bool numbered = LeadingInt(labels[i], value);
        if (numbered && i < selected.size() && selected[i]) {
            if (start < 0) start = static_cast<int>(i);
            continue;
        }
        if (start >= 0) term(start, static_cast<int>(i) - 1);
        start = -1;
        // The first label without a number ends the classes; the status rows behind it have no
        // place in the condition.
        if (!numbered) break;
    }
    // Closes a range that runs to the very last label, which the loop had no later label to end.
    if (start >= 0) term(start, static_cast<int>(labels.size()) - 1);
    return cond;
}

}  // namespace ChangeClasses
