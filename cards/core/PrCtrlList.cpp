// The page-break walk of a summary card's printable items.
#include "cards/core/PrCtrlList.h"

#include <algorithm>
#include <map>

// Needs a new call whenever Heights or LineWidth changes: Span notices only a changed number of
// rows. Heights 20 and 30 with a line of 1 give ends 0, 21, 52, so row 1 alone spans 31.
void TPrGridRows::MakeEnds() {
    ends_.assign(Heights.size() + 1, 0);
    for (size_t k = 0; k < Heights.size(); ++k) ends_[k + 1] = ends_[k] + Heights[k] + LineWidth;
}

long long TPrGridRows::Span(int first, int count) const {
    if (count <= 0) return 0;
    // The sums are used only when they match the number of rows; otherwise the rows are added up
    // one by one with the same result.
    if (ends_.size() == Heights.size() + 1) return ends_[static_cast<size_t>(first + count)] - ends_[static_cast<size_t>(first)];
    long long sum = 0;
    for (int k = first; k < first + count; ++k) sum += Heights[static_cast<size_t>(k)] + LineWidth;
    return sum;
}

namespace PrCtrlPages {

namespace {

int CtrlListTrunc(double v) { return static_cast<int>(v); }

// Rows of the piece: its count, or all rows from its first.
int RowsOf(const TPrCtrl& item) {
    const int all = static_cast<int>(item.Rows->Heights.size()) - item.FirstRow;
    return item.RowCount > 0 ? std::min(item.RowCount, all) : std::max(0, all);
}

// Inserts piece among the items from position from on, before the first lying lower.
void InsertByTop(TPrCtrlList& list, size_t from, const TPrCtrl& piece) {
    // Searching past equal tops puts the piece behind items at the same height and keeps the list
    // in top order, provided it was so from position from on.
    size_t j = from;
    while (j < list.size() && list[j].Rect.Top <= piece.Rect.Top) ++j;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), piece);
}

}  // namespace

void SortByTop(TPrCtrlList& list) {
    std::stable_sort(list.begin(), list.end(), [](const TPrCtrl& a, const TPrCtrl& b) { return a.Rect.Top < b.Rect.Top; });
}

void SortByIndex(TPrCtrlList& list) {
    std::stable_sort(list.begin(), list.end(), [](const TPrCtrl& a, const TPrCtrl& b) { return a.Index < b.Index; });
}

// Only items after i are looked at, so the list must be in top order. Items beside i, whose top
// lies above its bottom, stay where they are.
void GrowDown(TPrCtrlList& list, size_t i, int dy) {
    if (dy == 0 || i >= list.size()) return;
    const int bottom = list[i].Rect.Bottom;
    for (size_t j = i + 1; j < list.size(); ++j)
        if (list[j].Rect.Top >= bottom) {
            list[j].Rect.Top += dy;
            list[j].Rect.Bottom += dy;
        }
    list[i].Rect.Bottom += dy;
}

void BreakPages(TPrCtrlList& list, int H, double yRatio) {
    if (H <= 0) return;
    std::map<int, int> grown;  // growth already passed on below each break
    size_t i = 0;
    while (i < list.size()) {
        // A copy, because the erase and inserts below would invalidate a reference into the list.
        const TPrCtrl item = list[i];
        const int top = item.Rect.Top, bottom = item.Rect.Bottom;
        // The bottom edge is exclusive: with H 100 an item from 50 to 100 stays on its page, one
        // from 50 to 101 is cut. After a cut i does not advance, so whatever now stands there is
        // examined in its turn.
        if (bottom <= top || top / H == (bottom - 1) / H) {
            ++i;
            continue;
        }
        const int B = (top / H + 1) * H;
        std::vector<TPrCtrl> pieces;
        if (item.Rows) {
            const std::vector<int>& h = item.Rows->Heights;
            const int lw = item.Rows->LineWidth;
            const int count = RowsOf(item);
            // The grid's top line comes before the first row. y stays a double, so that truncation
            // does not add up over the rows.
            double y = top + lw * yRatio;
            int fit = 0;
            while (fit < count) {
                const double next = y + (h[static_cast<size_t>(item.FirstRow + fit)] + lw) * yRatio;
                if (CtrlListTrunc(next) > B) break;
                y = next;
                ++fit;
            }
            int firstBottom = CtrlListTrunc(y);
            // Without this case a row that does not fit even from the top of a page would be
            // pushed to the next page again and again, and the walk would not end. When the grid
            // starts lower on the page, fit stays 0 and all its rows move to the next page first.
            if (fit == 0 && count > 0 && top % H == 0) {
                // A row taller than a whole page: it keeps its page alone, cut at the break.
                fit = 1;
                firstBottom = B;
            }
            if (fit > 0) {
                TPrCtrl first = item;
                first.RowCount = fit;
                first.Rect.Bottom = firstBottom;
                pieces.push_back(first);
            }
            if (count - fit > 0) {
                // The rest starts with a top line of its own, hence the extra lw. If it is still
                // longer than a page, it is cut again when the walk reaches it.
                const double rest = lw + static_cast<double>(item.Rows->Span(item.FirstRow + fit, count - fit));
                TPrCtrl second = item;
                second.FirstRow = item.FirstRow + fit;
                second.RowCount = count - fit;
                second.Rect.Top = B;
                second.Rect.Bottom = B + CtrlListTrunc(rest * yRatio);
                pieces.push_back(second);
            }
        } else {
            TPrCtrl moved = item;
            moved.Rect.Top = B;
            // The height is held below H so that the moved item fits its new page; a taller one
            // would cross the next break and be moved forever.
            moved.Rect.Bottom = B + std::min(bottom - top, H - 1);
            pieces.push_back(moved);
        }
        const int end = pieces.empty() ? bottom : pieces.back().Rect.Bottom;
        const int growth = end - bottom;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (growth > 0) {
            // Items side by side can cross the same break, and what lies below must move by the
            // largest growth, not by the sum. If the first grows by 30, a second growing by 20
            // moves nothing, and a third growing by 45 moves the rest by 15.
            int& passed = grown[B];
            const int move = growth - passed;
            if (move > 0) {
                // This runs before the pieces are inserted, so they are not shifted themselves.
                // The old bottom decides what lies below.
                for (size_t j = i; j < list.size(); ++j)
                    if (list[j].Rect.Top >= bottom) {
                        list[j].Rect.Top += move;
                        list[j].Rect.Bottom += move;
                    }
                passed = growth;
            }
        }
        for (const TPrCtrl& piece : pieces) InsertByTop(list, i, piece);
    }
}

int Bottom(const TPrCtrlList& list) {
    int b = 0;
    for (const TPrCtrl& item : list) b = std::max(b, item.Rect.Bottom);
    return b;
}

int Right(const TPrCtrlList& list) {
    int r = 0;
    for (const TPrCtrl& item : list) r = std::max(r, item.Rect.Right);
    return r;
}

// A bottom exactly on a break opens no further page: with H 100 a bottom of 200 gives 2 pages and
// 201 gives 3. An empty list gives 0.
int PageCount(const TPrCtrlList& list, int H) {
    if (H <= 0) return 0;
    const int b = Bottom(list);
    return (b + H - 1) / H;
}

}  // namespace PrCtrlPages
