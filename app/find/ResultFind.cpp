// The column-by-column search of the rows behind the main grid.
#include "app/find/ResultFind.h"

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/CodePage.h"
#include "rtl/StringList.h"

// Searches the rows behind the grid one column at a time from a resumable position, NextCol and
// NextRow. Start counts down over visible columns to turn a visible position into a column list
// index. Find moves that position only on a hit, so a stopped or failed search leaves it in place.
void CResultFind::Start(const CCapInfoList& caps, int visibleCol, int row) {
    int c = 0;
    for (; c < caps.Count(); ++c)
        if (caps.Get(c)->Visible && --visibleCol < 0) break;
    NextCol = c;
    NextRow = row;
}

bool CResultFind::Find(const CCapInfoList* caps, const CStringsList* rows, const AnsiString& text, bool down,
                       const std::function<bool(const char*)>& ask) {
    if (!caps || !rows) return false;
    const int cols = caps->Count();
    const int count = rows->GetCount();
    const int step = down ? 1 : -1;
    int c = NextCol, r = NextRow;
    NotFound = false;
    bool wrapped = false;
    for (;;) {
        const char* question = nullptr;
        // Past the end once more after a wrap: every cell was searched.
        if ((c < 0 || c >= cols) && wrapped) {
            NotFound = true;
            return false;
        }
        if (c < 0) {
            question = "一覧の先頭に到達しました。末尾から始めますか？";
            c = cols - 1;
        } else if (c >= cols) {
            question = "一覧の末尾に到達しました。先頭から始めますか？";
            c = 0;
        } else {
            if (caps->Get(c)->Visible) {
                for (; r >= 0 && r < count; r += step) {
                    const TStringList* row = rows->Get(r);
                    if (row && row->Count() > c && MbcsFind(row->Strings(c), text) >= 0) {
                        NextCol = c;
                        // After a hit in the last row walked this is count or -1; the next call's
                        // row loop then ends at once and the search moves to the next column.
                        NextRow = r + step;
                        int hidden = 0;
                        // With only column 1 hidden, a hit at c = 2 gives FoundCol 1.
                        for (int i = 0; i <= c; ++i)
                            if (!caps->Get(i)->Visible) ++hidden;
                        FoundCol = c - hidden;
                        FoundRow = r;
                        return true;
                    }
                }
            }
            // Set before leaving the column, so that a wrap also enters its new column at the
            // right end.
            r = down ? 0 : count - 1;
            c += step;
        }
        if (question && !ask(question)) return false;
        if (question) wrapped = true;
    }
}
