// CSummaryMod simulation rows: rows copied into a simulation summary or made from cell texts, adopted
// simulation summaries joined to the rows of a base summary, the ratio against another summary, and the
// stored form of a simulation (caption lines and row lines) with its readers.
#include <cstdio>
#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "query/util/QvuText.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryModGraphKeys.h"

using namespace sumgraph;

namespace {


// The "|"-closed fields of a stored line; false when the line does not end with "|".
bool SplitFields(const AnsiString& line, std::vector<std::string>& fields) {
    // Cleared first, so a line that fails leaves no fields from an earlier call behind.
    fields.clear();
    const std::string& s = line.str();
    if (s.empty() || s.back() != '|') return false;
    size_t from = 0;
    // Each "|" closes one field, so empty fields keep their place: "a||b|" gives "a", "" and "b",
    // and nothing is added after the last "|".
    for (size_t at = s.find('|'); at != std::string::npos; at = s.find('|', from)) {
        fields.push_back(s.substr(from, at - from));
        from = at + 1;
    }
    return true;
}

// SplitFields cuts at every "|" and knows no escapes, so free text such as a column name or a cell
// goes through here before it is put into a stored line. The escaping works on UTF-16, hence the
// conversion there and back.
AnsiString Escaped(const AnsiString& text) { return Utf16ToCp932(QvuEscStr(Cp932ToUtf16(text))); }
AnsiString Unescaped(const std::string& text) {
    return Utf16ToCp932(QvuUnescStr(Cp932ToUtf16(AnsiString(text.c_str()))));
}
}  // namespace

// Appends a copy of one row of src, cells and accumulator states together. The cells are read by
// position, so src must have its columns laid out as this summary has them.
void CSummaryMod::AddSumRec(CSummaryMod* src, int row) {
    CStringsList* from = src ? src->GetDst() : nullptr;
    if (!Caps || !Dst || !from || row < 0 || row >= from->Count()) return;
    const TStringList* source = from->Get(row);
    const CSumValList* sourceValues = src->RowValues(source);
    TStringList* made = NewSumList(AnsiString());
    Dst->Add(made);
    CSumValList* values = RowValues(made);
    // The last position of a row is no cell of its own: its object slot carries the row's
    // accumulator list, so the loop stops before it.
    for (int i = 0; i < Caps->Count() && i < made->Count() - 1; ++i) {
        const CCapInfo* cap = Caps->Get(i);
        made->Put(i, CellAt(source, i));
        if (cap->Viewpoint) continue;
        // Where several columns share a source column, the rightmost one supplies the cell and the
        // state. If columns 2 and 5 have the same SrcIndex, column 2 is filled from 5 and column 5
        // from itself. The scan ends at k == i at the latest, so a value column is matched in any
        // case.
        for (int k = Caps->Count() - 1; k >= i; --k) {
            if (Caps->Get(k)->SrcIndex != cap->SrcIndex) continue;
            made->Put(i, CellAt(source, k));
            CSumVal* into = values ? values->Get(i) : nullptr;
            const CSumVal* state = sourceValues ? sourceValues->Get(k) : nullptr;
            if (into && state) into->Assign2(state);
            break;
        }
    }
}

// Makes a row from bare texts. There is no accumulator state to copy, so the accumulators are fed
// from the finished cells at the end.
void CSummaryMod::AddSumRec(TStringList* cells) {
    if (!Caps || Caps->Count() == 0 || !Dst || !cells) return;
    TStringList* made = NewSumList(AnsiString());
    Dst->Add(made);
    CSumValList* values = RowValues(made);
    for (int i = 0; i < Caps->Count() && i < made->Count() - 1; ++i) {
        const CCapInfo* cap = Caps->Get(i);
        made->Put(i, CellAt(cells, i));
        if (cap->Viewpoint) continue;
        // Stricter than the copy from another summary: the column to the right must share the
        // source column and the SumType as well. Without such a column the cell keeps the text
        // from its own position.
        for (int k = Caps->Count() - 1; k > i; --k)
            if (Caps->Get(k)->SrcIndex == cap->SrcIndex && Caps->Get(k)->SumType == cap->SumType) {
                made->Put(i, CellAt(cells, k));
                break;
            }
    }
    // Runs only after every cell has its final text, because a cell may have been replaced from a
    // column further right.
    for (int i = 0; values && i < values->Count() && i < made->Count() - 1; ++i)
        if (CSumVal* acc = values->Get(i)) acc->Add(made->Strings(i));
}

// Takes one adopted summary out and, if the joined rows were the current ones, joins the remaining
// summaries again. Does nothing for a summary that was not adopted.
void CSummaryMod::DelSmmd(CSummaryMod* s) {
    if (IndexOfSmmd(s) < 0) return;
    Smmds.Remove(s);
    // Noted before the cleanup, as it decides whether the join is rebuilt.
    const bool joined = CurDst == &CompoDst;
    // The views and the selection may hold the joined rows about to go.
    ResetVisible();
    ClearSubTotRows();
    ResetMix();
    CompoDst.Clear();
    CompoCopies.ClearItems();
    // With no adopted summary left, this sets CurDst back to Dst.
    if (joined) MkCompoDst();
}

void CSummaryMod::ClearSmmd() {
    Smmds.Clear();
    ResetVisible();
    ClearSubTotRows();
    ResetMix();
    CompoDst.Clear();
    CompoCopies.ClearItems();
    // CurDst may still point at CompoDst, which is now empty, so it goes back to the summary's own
    // rows.
    CurDst = Dst;
}

// Gives each row a row of ref to be compared with. The key picks the ref rows by the first
// viewpoint, and the remaining viewpoints pair them with the rows here. With viewpoints year and
// shop and the key 2023, the row (2024, A) is paired with (2023, A). Switching off clears the
// references. The recomputation then brings the cells up to date.
void CSummaryMod::SetRatio(const UnicodeString& key, CSummaryMod* ref, bool on) {
    FlagRatioOther = on;
    CStringsList* rows = GetDst();
    if (!on) {
        for (int r = 0; rows && r < rows->Count(); ++r)
            if (CSumValList* values = RowValues(rows->Get(r))) values->Ref = nullptr;
        Recalc();
        return;
    }
    if (ViewIdx.empty() || !ref || !rows) return;
    const int first = ViewIdx.front();
    const AnsiString wanted = Utf16ToCp932(key);
    CStringsList* refRows = ref->GetDst();
    // The positions in ViewIdx are those of this summary but are also used on the rows of ref, so
    // both need their viewpoints at the same positions.
    std::vector<int> candidates;
    for (int r = 0; refRows && r < refRows->Count(); ++r)
        if (CellAt(refRows->Get(r), first) == wanted) candidates.push_back(r);
    // A reference row serves one row only. If two rows here have equal keys and ref has one match,
    // the first takes it and the second keeps the ratio of 1.
    std::vector<bool> taken(candidates.size(), false);
    for (int r = 0; r < rows->Count(); ++r) {
        TStringList* row = rows->Get(r);
        CSumValList* values = RowValues(row);
        if (!values) continue;
        values->Ref = values;  // a ratio of 1 unless a reference row matches
        for (size_t c = 0; c < candidates.size(); ++c) {
            if (taken[c]) continue;
            const TStringList* other = refRows->Get(candidates[c]);
            bool match = true;
            // Starts at 1 because the first viewpoint was already settled by the key and usually
            // differs between the two rows.
            for (size_t v = 1; v < ViewIdx.size() && match; ++v) match = CellAt(other, ViewIdx[v]) == CellAt(row, ViewIdx[v]);
            if (!match) continue;
            // Points into the lists of ref, so its rows have to stay in place while the ratio is
            // in use.
            values->Ref = ref->RowValues(other);
            taken[c] = true;
            break;
        }
    }
    Recalc();
}

// Writes one line per caption: name, viewpoint, formula, text. A text viewpoint named Shop becomes
// "Shop|1|0|1|" if the escaping leaves the name as it is. StringsToCaps reads the fields in this
// order.
void CSummaryMod::GetCapStrings(TStringList* lines) {
    if (!lines || !Caps) return;
    for (int i = 0; i < Caps->Count(); ++i) {
        const CCapInfo* cap = Caps->Get(i);
        const bool text = cap->SrcType == 0 || cap->SrcType == 3;
        lines->Add(Escaped(cap->DbName) +
                   CFormat("|%d|%d|%d|", cap->Viewpoint ? 1 : 0, IsFormulaCap(cap) ? 1 : 0, text ? 1 : 0));
    }
}

// Rebuilds the stored captions in caps, then binds this summary's own captions to them through
// SrcIndex. It has to run before StringsToRec, which uses SrcIndex to find the line of each
// column.
bool CSummaryMod::StringsToCaps(TStringList* lines, CCapInfoList* caps) {
    if (!lines || !caps) return false;
    std::vector<std::vector<std::string>> parsed(static_cast<size_t>(lines->Count()));
    for (int n = 0; n < lines->Count(); ++n)
        if (!SplitFields(lines->Strings(n), parsed[static_cast<size_t>(n)]) || parsed[static_cast<size_t>(n)].size() < 4)
            return false;
    // Reached only when every line has parsed, so a bad line leaves both caption lists as they
    // were.
    caps->ClearItems();
    for (int n = 0; n < lines->Count(); ++n) {
        const std::vector<std::string>& f = parsed[static_cast<size_t>(n)];
        auto* cap = new CCapInfo;
        cap->CellIndex = cap->DstIndex = n;
        cap->SrcIndex = n;
        cap->DbName = Unescaped(f[0]);
        cap->Viewpoint = f[1] == "1";
        if (f[2] == "1")
            cap->Flags |= CCapInfo::FlagSumExtension;
        else
            cap->Flags &= ~CCapInfo::FlagSumExtension;
        // The stored flag tells only text from number, so an integer column comes back as real.
        cap->SrcType = cap->Type = f[3] == "1" ? CCapInfo::TypeText : CCapInfo::TypeReal;
        caps->Add(cap);
    }
    for (int i = 0; Caps && i < Caps->Count(); ++i) {
        CCapInfo* w = Caps->Get(i);
        if (IsFormulaCap(w)) {
            // A formula column takes no stored line: its -1 makes StringsToRec pass over it.
            w->SrcIndex = -1;
            continue;
        }
        w->SrcIndex = -1;
        for (int k = 0; k < caps->Count(); ++k)
            if (caps->Get(k)->DbName == w->DbName && caps->Get(k)->Viewpoint == w->Viewpoint) w->SrcIndex = k;
        w->CellIndex = w->DstIndex = i;
    }
    return true;
}

// Writes one line per caption, in caption order, so a line's number is the index that
// StringsToCaps stores in SrcIndex. Columns with an accumulator store its dump after "1|", the
// others their cell text after "0|".
void CSummaryMod::GetRecStrings(TStringList* lines, int row) {
    CStringsList* rows = GetDst();
    if (!lines || !Caps || !rows || row < 0 || row >= rows->Count()) return;
    const TStringList* cells = rows->Get(row);
    const CSumValList* values = RowValues(cells);
    for (int i = 0; i < Caps->Count(); ++i) {
        const CSumVal* acc = values ? values->Get(i) : nullptr;
        if (acc)
            lines->Add("1|" + Utf16ToCp932(QvuEscStr(acc->GetDump())) + "|");
        else
            lines->Add("0|" + Escaped(CellAt(cells, i)) + "|");
    }
}

bool CSummaryMod::StringsToRec(TStringList* lines, CCapInfoList* /*caps*/) {
    if (!lines || !Caps || !Dst || ColCount < 0) return false;
    // Read every line a caption takes before a row is made.
    std::vector<std::vector<std::string>> fields(static_cast<size_t>(Caps->Count()));
    for (int i = 0; i < Caps->Count(); ++i) {
        const int s = Caps->Get(i)->SrcIndex;
        // A column without a stored line keeps an empty field list, which the filling loop below
        // recognises by its size.
        if (s < 0 || s >= lines->Count()) continue;
        std::vector<std::string>& f = fields[static_cast<size_t>(i)];
        if (!SplitFields(lines->Strings(s), f) || f.size() < 2) return false;
        int number = 0;
        if (std::sscanf(f[0].c_str(), "%d", &number) != 1) return false;
    }
    auto* row = new TStringList;
    // One cell more than there are columns: the extra one at ColCount carries the accumulator list
    // as its object.
    for (int i = 0; i <= ColCount; ++i) row->Add(AnsiString());
    auto* values = new CSumValList;
    ValueLists.Add(values);
    // Filled with nulls first, so that SetItem can place an accumulator at any column position.
    for (int i = 0; i <= ColCount; ++i) values->TList::Add(nullptr);
    row->SetObject(ColCount, values);
    Dst->Add(row);
    for (int i = 0; i < Caps->Count() && i < ColCount; ++i) {
        CCapInfo* cap = Caps->Get(i);
        // Made even when the column has no stored line, so that the summing finds an accumulator
        // in this row too.
        if (!cap->Viewpoint) values->SetItem(i, new CSumVal(cap));
        const std::vector<std::string>& f = fields[static_cast<size_t>(i)];
        if (f.size() < 2) continue;
        const AnsiString text = Unescaped(f[1]);
        if (cap->Viewpoint) {
            row->Put(i, text);
        } else if (!IsFormulaCap(cap)) {
            CSumVal* acc = values->Get(i);
            acc->SetDump(Cp932ToUtf16(text));
            AnsiString shown;
            // The cell text is derived from the restored accumulator, not stored beside it; it
            // stays empty if GetString yields nothing.
            if (acc->GetString(cap, shown)) row->Put(i, shown);
        }
    }
    return true;
}
