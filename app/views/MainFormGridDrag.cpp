// Column drags on the main result grid: the start of a drag, the drop table of columns between lists and
// summaries (moving columns, adding list columns to the summary and summary columns to a list), the
// reaction to moved columns, and the rebuild after the summary's columns changed.
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/search/ResultSort.h"
#include "app/tree/NoSearchRefresh.h"
#include "app/tree/TreeGuards.h"
#include "app/tree/TreeNodeData.h"
#include "app/tree/Tv1NodeList.h"
#include "app/views/GridCaps.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/TreeView.h"
#include "views/GridUtil.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"


namespace {
// Turns a column drag into an edit of a caption list, then rebuilds the view. Hovering and
// dropping both run through GridDragFunc, whose Drop flag separates the test from the edit, so
// both follow one set of rules. Moves go on to StringGridEx1ColumnMoved and summary copies to
// DropSummaryColumn, while additions to a list are inserted on the spot. Summary edits pass
// through AttachSumCaps and end in SumCapsChanged; list edits end in CapInfoListChange. Grid
// columns are tied to list entries by the descriptor stored as the object of their heading cell.
CCapInfo* DragHeadingCap(TStringGridEx* g, int col) {
    return col >= 0 && col < g->ColCount() ? static_cast<CCapInfo*>(g->Objects(col, 0)) : nullptr;
}

// The index in list of a descriptor, or of the one it was made from.
int IndexIn(CCapInfoList* list, CCapInfo* cap) {
    // A null list, a null descriptor and a descriptor not found all give -1, so callers need only
    // test for a negative index.
    if (!list || !cap) return -1;
    int at = list->IndexOf(cap);
    if (at < 0) at = list->IndexOf(GridCaps::LinkedOrSelf(cap));
    return at;
}
}  // namespace

void TFormMain::StringGridEx1StartDrag(TDragObject*& Object) {
    PrintLog("StringGridEx1StartDrag:");
    if (DragObject->SourceControl == StringGridEx1) {
        DragObject->SetImage(StringGridEx1);
        Object = DragObject.get();
    }
}

void TFormMain::StringGridEx1DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    auto* object = dynamic_cast<TQvDragObject*>(Source);
    // With Drop false this judges the position and sets the cursor but changes no columns.
    Accept = object && GridDragFunc(StringGridEx1, object, X, Y, State, false);
    if (Accept) {
        object->DragOver(StringGridEx1, X, Y, State, Accept);
    } else if (object) {
        object->MarkOverRect(static_cast<TCanvas*>(nullptr), TRect{}, 0);
    }
}

void TFormMain::StringGridEx1DragDrop(TObject* Source, int X, int Y) {
    PrintLog("StringGridEx1DragDrop:");
    auto* object = dynamic_cast<TQvDragObject*>(Source);
    if (!object) return;
    object->MarkOverRect(static_cast<TCanvas*>(nullptr), TRect{}, 0);
    GridDragFunc(StringGridEx1, object, X, Y, dsDragMove, true);
}

// Returns whether the position takes the column, and carries the drop out when Drop is set.
// Object->DragDrop supplies the target column t and the part of it under the pointer: for
// insertions part 4 means behind the column, while in the summary parts 2 and 3 mean the column
// itself. If t stays -1, the fixed-column test refuses it.
bool TFormMain::GridDragFunc(TStringGridEx* Target, TQvDragObject* Object, int X, int Y, TDragState, bool Drop) {
    Object->SetPlusCursor(false);
    int t = -1, part = -1;
    Object->DragDrop(Target, X, Y, t, part);
    auto* source = dynamic_cast<TStringGridEx*>(Object->SourceControl);
    if (!source || !Object->ColumnDrag) return false;
    // The target: the main grid with its view's captions and rows.
    if (Target != StringGridEx1 || t < Target->FixedCols()) return false;
    CCapInfoList* targetCaps = nullptr;
    CStringsList* targetRows = nullptr;
    // GetGridInfo also stamps ListKind on the list according to CurTab, so it has to run before
    // the summary tests below read that field.
    if (!GetGridInfo(targetCaps, targetRows) || !DragHeadingCap(Target, t)) return false;
    // The source: its grid's caption list (the main grid's own when it is the target).
    const int s = Object->DragCol;
    CCapInfo* D = DragHeadingCap(source, s);
    CCapInfoList* sourceCaps = source == Target ? targetCaps : reinterpret_cast<CCapInfoList*>(source->Tag);
    if (s < source->FixedCols() || !D || !sourceCaps || source->RowCount() <= source->FixedRows()) return false;
    CCapInfo* T = DragHeadingCap(Target, t);
    const bool targetSummary = targetCaps->ListKind == CCapInfoList::KindSummary;
    const bool sourceSummary = sourceCaps->ListKind == CCapInfoList::KindSummary;
    const bool sameGrid = source == Target;
    CDbFolder* folder = ListedFolder();

    if (targetSummary) {
        // The destination of a move within the summary.
        int dest = t;
        // Taking the dragged column out shifts those behind it one place left. From 2 onto 5, part
        // 4 gives 5 and the other parts 4; from 5 onto 2, part 4 gives 3 and the others 2.
        if (s < t && part >= 1 && part <= 3) dest = t - 1;
        if (s > t && part == 4) dest = t + 1;
        // Within the summary a drop on parts 2 and 3 moves the column; on parts 1 and 4 only a
        // viewpoint column moves, and another column is copied there.
        const bool move = sameGrid && sourceSummary && (part != 1 && part != 4 ? true : GridCaps::IsViewpoint(D));
        if (sourceSummary) {
            if (part < 1 || part > 4) return false;
            Object->SetPlusCursor(!move);
            if (!Drop) return true;
            if (move) {
                if (dest != s) StringGridEx1ColumnMoved(s, dest);
                return true;
            }
            DropSummaryColumn(D, T, part, false);
            return true;
        }
        // A list column becomes a summary column.
        if (!Drop) return true;
        if (part >= 1 && part <= 4) DropSummaryColumn(D, T, part, true);
        return true;
    }
    // The target shows a list.
    if (!folder) return false;
    CCapInfoList* listCaps = folder->GetCapInfoList();
    if (!listCaps) return false;
    if (sameGrid) {
        int dest = t;
        if (s > t && part == 4 && t + 1 < Target->ColCount()) dest = t + 1;
        // The same shift as in the summary, but kept inside the movable columns: a result that
        // would fall among the fixed columns leaves dest at t.
        if (s < t && part != 4 && t - 1 >= Target->FixedCols()) dest = t - 1;
        if (dest == s) return false;
        if (Drop) StringGridEx1ColumnMoved(s, dest);
        return true;
    }
    CCapInfo* added = nullptr;
    int at = -1;
    if (sourceSummary) {
        // Viewpoint columns are refused, and so is a column whose stored name the list already
        // has, which keeps a drop from adding a duplicate.
        if (GridCaps::IsViewpoint(D) || GridCaps::HasDbName(listCaps, GridCaps::SummaryColumnDbName(D))) return false;
        Object->SetPlusCursor(true);
        if (!Drop) return true;
        at = IndexIn(listCaps, T);
        if (at < 0) return true;
        if (part == 4) ++at;
        added = GridCaps::ListColumnOfSummary(D);
    } else {
        // The new column goes in front of T whatever the part, as at is not advanced here.
        at = IndexIn(listCaps, T);
        // A computed column of another list joins this one only when no column of its stored name is here yet.
        if (!GridCaps::IsExtension(D) || at < 0 || GridCaps::HasDbName(listCaps, D->DbName)) return false;
        Object->SetPlusCursor(true);
        if (!Drop) return true;
        added = GridCaps::ListColumnOfExtension(D);
    }
    listCaps->Insert(at, added);
    if (folder->RuleFolder) folder->RuleFolder->ModCountPlus(1);
    CapInfoListChange(folder);
    return true;
}

void TFormMain::DropSummaryColumn(CCapInfo* D, CCapInfo* T, int part, bool fromList) {
    CDbFolder* folder = ListedFolder();
    if (!folder || !SumCapList) return;
    // Positions in the summary's columns before the folder is given a list of its own.
    const int target = IndexIn(SumCapList, T);
    if (target < 0) return;
    CCapInfo* copy = fromList ? GridCaps::SummaryColumnOf(D) : GridCaps::CloneCap(D);
    AttachSumCaps(folder);
    if (part == 2 || part == 3) {
        // Here the existing entry stays and takes over from the copy, so the copy is deleted; in
        // the other branch the copy itself goes into the list.
        GridCaps::ReplaceColumn(SumCapList->Get(target), copy, fromList);
        GridCaps::DeleteCap(copy);
    } else {
        SumCapList->Insert(part == 4 ? target + 1 : target, copy);
    }
    SumCapsChanged(this);
}

void TFormMain::AttachSumCaps(CDbFolder* folder) {
    if (folder->RuleFolder && !folder->RuleFolder->SumCapInfoList) {
        // The list was inherited: the folder gets a copy, and the summary is bound to it.
        CCapInfoList* inherited = folder->GetSumCapInfoList();
        if (inherited) folder->SetSumCapInfoList(inherited);
    }
    // Bound again on every call, so positions taken earlier remain usable but descriptor pointers
    // from the former list should not be looked up in it.
    SumCapList = folder->GetSumCapInfoList();
}

void TFormMain::StringGridEx1ColumnMoved(int FromIndex, int ToIndex) {
    PrintLog("StringGridEx1ColumnMoved:");
    // In an exchanged grid the columns stand for rows, so a moved column says nothing about the
    // caption order.
    if (GridExchanged) return;
    TStringGridEx* g = StringGridEx1;
    CDbFolder* folder = ListedFolder();
    if (CurTab != 0) {
        if (!SumCapList || !folder) return;
        // Grid columns and list positions can differ, so both ends are translated through their
        // descriptors, before AttachSumCaps can switch lists.
        const int from = IndexIn(SumCapList, DragHeadingCap(g, FromIndex));
        const int to = IndexIn(SumCapList, DragHeadingCap(g, ToIndex));
        if (from < 0 || to < 0 || from == to) return;
        AttachSumCaps(folder);
        SumCapList->Move(from, to);
        SumCapsChanged(this);
        return;
    }
    if (!folder) return;
    CCapInfoList* caps = folder->GetCapInfoList();
    int from = -1, to = -1;
    // The difference of the two fixed counts is the offset of the first data column: 2 fixed with
    // 1 of them data gives 1. A move without valid list positions ends here.
    if (!GridCaps::ShownPositions(caps, g->FixedCols() - g->FixedDatCols(), FromIndex, ToIndex, from, to)) return;
    caps->Move(from, to);
    if (folder->RuleFolder) folder->RuleFolder->ModCountPlus(1);
    CapInfoListChange(folder);
}

void TFormMain::SumCapsChanged(TObject*) {
    CHourGlass hourglass;
    // The comparison mode remakes its view and skips all the steps below, including the change
    // count and the save.
    if (CmpSumMode) {
        RemakeListView();
        return;
    }
    if (Tv1NodeList->Count() >= 2 && OpeRefresh->OnExecute) OpeRefresh->Execute();
    CDbFolder* folder = ListedFolder();
    // When the rows held match HitCount, the summary is recalculated from them; otherwise the sort
    // keys and the count are reset and the selected node is listed again.
    if (folder && ResultList->Count() == HitCount) {
        ResummariseRows(this, folder);
    } else {
        SortKeyClear();
        HitCount = 0;
        if (TTreeNode* node = TreeView1->Selected()) RefreshListView(node, false);
    }
    if (folder && folder->RuleFolder) {
        // The change is counted before UpdateFileSaveFol, and the state of FileSaveFol is read
        // only after it, to decide whether the definitions are written at once.
        folder->RuleFolder->ModCountPlus(1);
        UpdateFileSaveFol();
        if (FileSaveFol->Enabled()) TopFolder->WriteCurrent();
    }
}

void TFormMain::CapInfoListChange(CDbFolder* Folder) {
    CDbFolder* listed = ListedFolder();
    if (!listed || !Folder) return;
    if (Folder->RuleFolder) Folder->RuleFolder->UpdateFreeCols();
    CCapInfoList* inForce = listed->RuleFolder ? listed->RuleFolder->SearchCapInfoList2() : nullptr;
    CCapInfoList* changed = Folder->RuleFolder ? Folder->RuleFolder->SearchCapInfoList2() : nullptr;
    // Compares the list objects in force, not the folders: a change made through another folder
    // still reloads the view if both use the same list, and otherwise the shown rows are left
    // alone.
    if (!inForce || inForce != changed) return;
    // The sort keys, the listed node and the previous results belong to the old columns, so they
    // are dropped before the refresh. ListedFolder should not be relied on between here and the
    // refresh.
    SortKeyClear();
    ListedTreeNodeClear();
    PreFolder = nullptr;
    PreResultList.reset();
    PreResultCaps = nullptr;
    HitCount = 0;
    if (TTreeNode* node = TreeView1->Selected()) RefreshListView(node, false);
}
