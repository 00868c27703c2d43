// The format parts of a folder: their tests, the formats tab's rows and saving from a working copy.
#include "editors/folders/FolderFormats.h"

#include "folders/defs/RuleFolder.h"
#include "rtl/StringList.h"

// Lists a folder's parts in a fixed table and answers from it which rows a kind of folder shows,
// which parts are set and which are copied on saving. Position matters: the first FormatCount
// entries are the ones a table folder shows and Save handles, so a new format part belongs among
// them. IsSet and Holds find a part's data through their own switches, and a mask without a case
// there counts as not set and not held.
const CFolderFormats::Part CFolderFormats::Parts[CFolderFormats::Count] = {
    {"表示書式", CRuleFolder::PartDisplay, true},
    {"集計書式", CRuleFolder::PartSummary, true},
    {"カード書式", CRuleFolder::PartCard, false},
    {"集計カード書式", CRuleFolder::PartSummaryCard, false},
    {"グラフカード書式", CRuleFolder::PartChartCard, false},
    {"グラフスタイル", CRuleFolder::PartChartStyle, false},
    {"HTML出力形式", CRuleFolder::PartHtml, false},
    {"ボード表示形式", CRuleFolder::PartBoard, false},
    {"検索条件", CRuleFolder::PartCondition, false},
    {"検索時処理", CRuleFolder::PartSearchScript, false},
    {"集計時処理", CRuleFolder::PartSummaryScript, false},
};

namespace {

// A list that was never created counts as empty, the same as one with no entries.
template <class List>
bool Filled(const std::unique_ptr<List>& list) {
    return list && list->Count() > 0;
}

}  // namespace

// mask must be a single part's bit; several bits together match no case and give false.
bool CFolderFormats::IsSet(const CRuleFolder& f, int mask) {
    switch (mask) {
        case CRuleFolder::PartDisplay: return Filled(f.CapInfoList);
        case CRuleFolder::PartSummary: return Filled(f.SumCapInfoList);
        case CRuleFolder::PartCard: return Filled(f.CardInfoList);
        case CRuleFolder::PartSummaryCard: return Filled(f.SumCardInfoList);
        case CRuleFolder::PartChartCard: return Filled(f.GraCardInfoList);
        case CRuleFolder::PartChartStyle: return !f.ChartStyle.IsEmpty();
        case CRuleFolder::PartHtml: return Filled(f.HtmlInfoList);
        case CRuleFolder::PartBoard: return Filled(f.MultiInfoList);
        case CRuleFolder::PartCondition: return !f.Cond.IsEmpty();
        // Scripts are judged by their name, so script text without a name counts as not set.
        case CRuleFolder::PartSearchScript: return !f.SearchCmdName.IsEmpty();
        case CRuleFolder::PartSummaryScript: return !f.SumCmdName.IsEmpty();
        default: return false;
    }
}

// The table folder test comes first, so heading has no effect there. 検索条件 stands at index 8 and is
// therefore outside a table folder's eight rows; a mask not in the table has no row.
bool CFolderFormats::HasRow(int mask, bool tableFolder, bool heading) {
    for (int i = 0; i < Count; ++i)
        if (Parts[i].Mask == mask) {
            if (tableFolder) return i < FormatCount;
            return !(heading && mask == CRuleFolder::PartCondition);
        }
    return false;
}

// The list is rebuilt from empty: eight rows for a table folder, ten for a heading folder and
// eleven for the others.
void CFolderFormats::Rows(const CRuleFolder& folder, bool tableFolder, bool heading, TStringList& rows) {
    rows.Clear();
    for (const Part& part : Parts)
        if (HasRow(part.Mask, tableFolder, heading))
            rows.Add(AnsiString(part.Name) + "=" + (IsSet(folder, part.Mask) ? "○" : ""));
}

// Unlike IsSet, an existing list with no entries counts here, so Save can carry an emptied list
// over instead of clearing the part. The condition and the scripts give false.
bool CFolderFormats::Holds(const CRuleFolder& w, int mask) {
    switch (mask) {
        case CRuleFolder::PartDisplay: return w.CapInfoList != nullptr;
        case CRuleFolder::PartSummary: return w.SumCapInfoList != nullptr;
        case CRuleFolder::PartCard: return w.CardInfoList != nullptr;
        case CRuleFolder::PartSummaryCard: return w.SumCardInfoList != nullptr;
        case CRuleFolder::PartChartCard: return w.GraCardInfoList != nullptr;
        case CRuleFolder::PartChartStyle: return !w.ChartStyle.IsEmpty();
        case CRuleFolder::PartHtml: return w.HtmlInfoList != nullptr;
        case CRuleFolder::PartBoard: return w.MultiInfoList != nullptr;
        default: return false;
    }
}

// touched may combine several bits. If it names the card and HTML parts, and work has an empty
// card list but no HTML list, the card part is pasted, the HTML part is cleared and the other six
// stay.
void CFolderFormats::Save(CRuleFolder& work, CRuleFolder& target, int touched) {
    for (int i = 0; i < FormatCount; ++i) {
        const int mask = Parts[i].Mask;
        if (!(touched & mask)) continue;
        if (Holds(work, mask))
            target.PasteFrom(&work, mask);
        else
            target.Clear(mask);
    }
}
