// FolderSummary: a folder's finished summary and its own summary caption list.
#include "summary/search/FolderSummary.h"

#include <memory>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/ListPorts.h"
#include "query/containers/ListFunc.h"
#include "rtl/CodePage.h"
#include "summary/SummaryMod.h"
#include "summary/search/DerivedSearch.h"
#include "summary/search/SumColSearch.h"

namespace {

// Two summary rows by the sort keys in order; the first that differs decides.
int CompareBySortKeys(void* a, void* b, void* context) {
    auto* keys = static_cast<CCapInfoList*>(context);
    for (int i = 0; i < keys->Count(); ++i) {
        const int c = keys->Get(i)->SortCompare(static_cast<TStringList*>(a), static_cast<TStringList*>(b));
        if (c != 0) return c;
    }
    return 0;
}

}  // namespace

CSummaryMod* MakeSummaryMod(CDbFolder* node) {
    auto summary = std::make_unique<CSummaryMod>();
    if (!node) return summary.release();
    node = node->GetDbFolder();
    CRuleFolder* definition = node->RuleFolder;
    CCapInfoList* caps = node->GetCapInfoList();
    CCapInfoList* sumCaps = node->GetSumCapInfoList();
    CStringsList rows;
    std::unique_ptr<CRecidRegistry> recids = NewSearchRecids ? NewSearchRecids(caps) : nullptr;
    CCapInfoList keys(false);

    if (UpSearch(node, nullptr, nullptr, nullptr, caps, &rows) == 0) GetRecs(node, &rows);
    if (definition) summary->SetRuleFolder(definition, Cp932ToUtf16(definition->SearchNendoMD()));
    summary->Reset(nullptr, sumCaps, caps);
    summary->SetName(node->Name);
    for (int r = 0; r < rows.Count(); ++r) {
        TStringList* row = rows.Get(r);
        if (row && (!recids || recids->AddRec(row) == 0)) summary->AddSource(row);
    }
    if (definition) {
        summary->FlagRatio =
            definition->SearchAction(CRuleFolder::ActRatioMask) == 0x40000000u;
        // The second form of the cross table is a bit of the definition's edit mask, handed back only when
        // the cross setting is the definition's own; an inherited setting gives the first form.
        uint32_t editMask = 0;
        int cross = 0;
        if (definition->SearchAction(CRuleFolder::ActCrossMask, &editMask) == 0x10000000u)
            cross = (editMask & CRuleFolder::EditCrossB) ? 2 : 1;
        summary->SetFlagCross(cross);
    }
    summary->Sort();
    summary->SetSrcListValid(false);
    summary->AdjustSortKey_a(&keys);
    if (keys.Count() > 0)
        if (CStringsList* visible = summary->GetVisibleData()) QkSort2(visible, &keys, CompareBySortKeys);
    summary->PostSort();
    return summary.release();
}

void AttachSumCaps(CDbFolder* node) {
    CRuleFolder* definition = node ? node->RuleFolder : nullptr;
    if (!definition || definition->SumCapInfoList) return;
    for (CRuleFolder* above = definition->Parent; above; above = above->Parent) {
        if (!above->SumCapInfoList) continue;
        definition->SumCapInfoList = std::move(above->SumCapInfoList);
        above->SumCapInfoList = std::make_unique<CCapInfoList>();
        above->SumCapInfoList->Assign(definition->SumCapInfoList.get());
        return;
    }
}
