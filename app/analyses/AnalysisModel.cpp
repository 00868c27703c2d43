// AnalysisModel: the summary and folder work of the analysis windows.
#include "app/analyses/AnalysisModel.h"

#include <memory>

#include "editors/columns/CapEditRules.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "summary/SummaryMod.h"
#include "summary/analyses/ChangeClasses.h"

namespace AnalysisModel {

// Reads column lists of a summary for the analysis windows and turns selected change classes into
// a condition folder. The small lookups accept a null list and an index outside it, answering with
// an empty or neutral value, so callers need no checks of their own. MakeChangeClassFolder does
// the larger work: it gets the change column from the summary, places it in both column lists of a
// new child folder and builds the condition on its stored name.
bool FirstIsViewpoint(CSummaryMod* sum) {
    CCapInfoList* caps = sum ? sum->GetVisibleCaps() : nullptr;
    return caps && caps->Count() > 0 && caps->Get(0)->Viewpoint;
}

void CopySumCaps(CSummaryMod* sum, CCapInfoList* out, uint32_t clear) {
    // Emptied before sum is looked at, so a null sum leaves out empty.
    out->ClearItems();
    CCapInfoList* all = sum ? sum->GetAllCaps() : nullptr;
    for (int i = 0; all && i < all->Count(); ++i) {
        CCapInfo* cap = all->Get(i)->Clone();
        // The bits are cleared in the clone, leaving the summary's own column as it was: clear 6
        // turns flags 7 into 1.
        cap->Flags &= ~clear;
        out->Add(cap);
    }
}

int FirstViewpoint(CCapInfoList* caps, AnsiString& column) {
    for (int i = 0; caps && i < caps->Count(); ++i)
        if (caps->Get(i)->Viewpoint) {
            column = CCapInfo::ColumnName(caps->Get(i)->DbName);
            return i;
        }
    // column keeps its former value in this case.
    return -1;
}

AnsiString DbName(CCapInfoList* caps, int col) {
    return caps && col >= 0 && col < caps->Count() ? caps->Get(col)->DbName : AnsiString();
}
bool Visible(CCapInfoList* caps, int col) { return caps && col >= 0 && col < caps->Count() && caps->Get(col)->Visible; }
int CellIndex(CCapInfoList* caps, int col) {
    const int index = caps && col >= 0 && col < caps->Count() ? caps->Get(col)->CellIndex : -1;
    // A column without a cell index of its own stands at its list position: index 5 gives 5, index
    // -1 at col 3 gives 3.
    return index >= 0 ? index : col;
}

CRuleFolder* MakeChangeClassFolder(CSummaryMod* sum, int threshold, int column, int mode, int comparison,
                                   const std::vector<AnsiString>& labels, const std::vector<bool>& selected) {
    CRuleFolder* folder = sum ? sum->RuleFolder : nullptr;
    if (!folder) return nullptr;
    std::unique_ptr<CCapInfo> change(sum->MakeZougenCap(threshold, 0, column, mode, comparison));
    if (!change) return nullptr;
    std::unique_ptr<CCapInfo> shown(CapEditRules::SummaryCandidate(*change));
    // Taken now because shown is handed to the list before the condition is built.
    const AnsiString operand = shown->DbName;

    // Counted after the null checks, so a refused call leaves the folder unchanged.
    folder->ModCountPlus(1);
    CRuleFolder* child = folder->CreateChild();
    child->Type = CRuleFolder::TypeCondition;
    child->Name = folder->CheckedName(child, change->Name + "で検索");
    child->SumCapInfoList = std::make_unique<CCapInfoList>();
    child->SumCapInfoList->Assign(folder->SearchSumCapInfoList());
    CCapInfoList* sums = child->SumCapInfoList.get();
    int at = -1;
    for (int i = 0; i < sums->Count() && at < 0; ++i)
        if (sums->Get(i)->Name == change->Name) at = i;
    if (at >= 0) {
        // Deleting and inserting at the same index keeps the column's position in the list. The
        // list takes over the descriptor, hence the release.
        sums->Delete(at);
        sums->Insert(at, change.release());
    } else {
        sums->Add(change.release());
    }
    child->CapInfoList = std::make_unique<CCapInfoList>();
    child->CapInfoList->Assign(folder->SearchCapInfoList());
    CCapInfoList* list = child->CapInfoList.get();
    at = -1;
    for (int i = 0; i < list->Count() && at < 0; ++i)
        if (list->Get(i)->DbName == operand) at = i;
    if (at >= 0) {
        list->Delete(at);
        list->Insert(at, shown.release());
    } else {
        list->Add(shown.release());
    }
    child->Cond = ChangeClasses::Condition(labels, selected, mode, operand);
    return child;
}

}  // namespace AnalysisModel
