// The shared frame of the row-scanning summary functions.
#include "summary/SumFuncFrame.h"

#include "folders/columns/CapInfo.h"
#include "rtl/AnsiString.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"

namespace {
// A missing row or position reads as the empty text, so RangeEnd can compare rows of different
// length.
AnsiString FrameCell(const TStringList* row, int pos) {
    return row && pos >= 0 && pos < row->Count() ? row->Strings(pos) : AnsiString();
}
}  // namespace

// True means the caller has to compute the result; false means answer is final, either taken from
// the cache or empty because a check failed.
bool CSumFuncFrame::Begin(CSummaryMod* sum, CSumMacro* m, TStringList* args, const char* tag, int mode,
                          int minArgs, bool attachNow, AnsiString& answer) {
    Sum = sum;
    M = m;
    answer = AnsiString();
    const int rowNumber = m->Count;
    const int n = m->CallCount++;
    // The first call on the first row starts a new scan, so results of the previous one are thrown
    // away. This precedes the checks so that a failing call is counted too.
    if (rowNumber == 1 && n == 0) m->FuncCache.clear();

    TStringList* row = m->CurRow;
    if (!args || args->Count() < minArgs || !row || !m->RowList) return false;
    if (sum->ColCount < 0 || sum->ColCount >= row->Count() || !sum->RowValues(row)) return false;
    if (m->CurCap && (m->CurCap->DstIndex < 0 || m->CurCap->DstIndex >= row->Count())) return false;
    Row = rowNumber - 1;
    if (Row < 0 || Row >= m->RowList->Count()) return false;

    // Tag, mode and arguments identify a result list. The line ends keep the arguments "ab" and
    // "a", "b" apart.
    Key = std::string(tag) + std::to_string(mode) + "\n";
    for (int i = 0; i < args->Count(); ++i) Key += args->Strings(i).str() + "\r\n";
    auto it = m->FuncCache.find(Key);
    if (it == m->FuncCache.end()) it = m->FuncCache.emplace(Key, nullptr).first;
    Results = it->second.get();
    // A list filled ahead answers later rows directly: after Put(5), rows 1 to 6 are served from
    // here, with gaps read as empty.
    if (Results && static_cast<int>(Results->size()) >= rowNumber) {
        answer = (*Results)[Row];
        return false;
    }
    if (attachNow) Attach();

    ArgIdx = sum->SmGetColmIndex(m, args->Strings(0));
    ArgCap = m->SmCapsGet(ArgIdx);
    return ArgCap && !ArgCap->Viewpoint;
}

void CSumFuncFrame::ChooseRange(TStringList* args, int argIndex, bool withSw, bool autoChoose) {
    RangePos = -1;
    RangeOnly = false;
    const int given = args && args->Count() > argIndex ? Sum->SmGetColmIndex(M, args->Strings(argIndex)) : -1;
    if (CCapInfo* cap = M->SmCapsGet(given)) {
        RangePos = cap->DstIndex;
    } else if (autoChoose) {
        // The second viewpoint to the left of the argument column; the first one is the column's own group.
        int seen = 0;
        // With viewpoints at columns 0, 1 and 2 and the argument at 4, column 2 is seen first and
        // column 1 is chosen. With fewer than two, RangePos stays -1.
        for (int i = ArgIdx - 1; i >= 0; --i) {
            CCapInfo* cap = M->SmCapsGet(i);
            if (!cap || !cap->Viewpoint) continue;
            if (++seen == 2) {
                RangePos = cap->DstIndex;
                break;
            }
        }
    }
    if (withSw && args && args->Count() > argIndex + 1) RangeOnly = args->Strings(argIndex + 1).ToIntDef(1) == 1;
}

// Returns the exclusive end of the run that starts at the current row; without a range column it
// reaches the end of the list.
int CSumFuncFrame::RangeEnd() const {
    const int count = M->RowList->Count();
    if (RangePos < 0) return count;
    const TStringList* cur = M->CurRow;
    int end = Row + 1;
    for (; end < count; ++end) {
        const TStringList* row = M->RowList->Get(end);
        bool same = true;
        // For RangePos 1 and rows (A,x), (A,x), (B,x), the run from row 0 ends at 2 when all
        // columns up to RangePos count, and at 3 with RangeOnly.
        for (int p = RangeOnly ? RangePos : 0; p <= RangePos && same; ++p) same = FrameCell(row, p) == FrameCell(cur, p);
        if (!same) break;
    }
    return end;
}

TStringList* CSumFuncFrame::RowAt(int i) const { return M->RowList->Get(i); }

CSumVal* CSumFuncFrame::ValAt(int i, int capIdx) const {
    CSumValList* values = Sum->RowValues(RowAt(i));
    return values ? values->Get(capIdx) : nullptr;
}

CSumVal* CSumFuncFrame::ArgVal(int i) const { return ValAt(i, ArgIdx); }

// Needs the Key set by Begin. Repeated calls return the same list until FuncCache is cleared.
std::vector<AnsiString>& CSumFuncFrame::Attach() {
    auto& slot = M->FuncCache[Key];
    if (!slot) slot = std::make_unique<std::vector<AnsiString>>();
    Results = slot.get();
    return *Results;
}

// Only grows the list; new entries are empty texts and count as answered in Begin.
void CSumFuncFrame::Pad(int i) {
    std::vector<AnsiString>& list = Attach();
    if (static_cast<int>(list.size()) <= i) list.resize(static_cast<size_t>(i) + 1);
}

void CSumFuncFrame::Put(int i, const AnsiString& text) {
    Pad(i);
    (*Results)[static_cast<size_t>(i)] = text;
}

AnsiString CSumFuncFrame::Answer() const {
    return Results && Row < static_cast<int>(Results->size()) ? (*Results)[static_cast<size_t>(Row)] : AnsiString();
}
