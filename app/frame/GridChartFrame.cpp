// TGridChartFrame's model: construction, the folders found again by their name paths, the share chain,
// the rebuild from handed-in rows, a partner's rows, a narrowed source or its own search, the view data
// with its sort keys, and the refresh, synchronous or in a hidden searching dialog's worker.
#include "app/frame/GridChartFrame.h"

#include <QApplication>

#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"

#include <QTimer>

#include <algorithm>

#include "app/search/ResultSort.h"
#include "folders/base/StringsList.h"
#include "app/views/GridCaps.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/runtime/DbFolderList.h"
#include "folders/workers/DoingUnit.h"
#include "rtl/CodePage.h"
#include "rtl/List.h"
#include "rtl/Thread.h"
#include "summary/SummaryMod.h"
#include "summary/search/DerivedSearch.h"
#include "summary/search/SumColSearch.h"
#include "vcl/Timer.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "views/ListViewRecids.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"

namespace {
// Every live frame, and how many frames were ever made (for their names).
TList& LiveFrames() {
    // The list is never freed, so a frame that unregisters late in the process exit still finds
    // it.
    static TList* frames = new TList;
    return *frames;
}
int FramesMade = 0;

// The row and column display setting of a definition's own action flags that turns the mixed view on.
constexpr uint32_t kMixBits = 0x100000 | 0x200000;

// Empties a list that borrows its rows, freeing none.
void Forget(CStringsList* rows) {
    if (rows) rows->Clear();
}

}  // namespace

const TList& TGridChartFrame::Frames() { return LiveFrames(); }

// The counter only grows, so a name is not used twice within the process, even after frames were
// destroyed.
void TGridChartFrame::Register() {
    Name = "TGridChartFrame" + IntToStr(++FramesMade);
    setObjectName(QString::fromUtf8(Name.c_str()));
    LiveFrames().Add(this);
}

// Must run before the frame's data goes: other frames hold plain pointers to it, which CheckData
// would follow at their next refresh. Setting their count to 0 lets SyncData pair them anew.
void TGridChartFrame::Unregister() {
    LiveFrames().Remove(this);
    // Frames that narrow or share this frame's result forget it.
    for (int i = 0; i < LiveFrames().Count(); ++i) {
        auto* f = static_cast<TGridChartFrame*>(LiveFrames().Items(i));
        if (f->SrcFrame == this || f->SyncFrame == this) {
            f->ClearSyncFields();
            f->SyncDataCount = 0;
        }
    }
}

// CheckData and its helpers may run in the search worker, so their changes to widgets pass through
// here.
void TGridChartFrame::RunOnGui(const std::function<void()>& Work) { RunOnMainThread(Work); }

// Drops what was borrowed from a partner and frees nothing. SyncDataCount is left alone: callers
// that want to allow a new pairing reset it themselves.
void TGridChartFrame::ClearSyncFields() {
    SearchedFolder = nullptr;
    SearchedData = nullptr;
    SearchedCaps = nullptr;
    SrcFrame = nullptr;
    SyncFrame = nullptr;
}

// ---- Setters and queries

void TGridChartFrame::SetDbFolList(CDbFolderList* List) {
    // The folders are kept as name paths, not as pointers, so that SetFolderInfo can find them
    // again in whatever tree the next refresh is given.
    FolNameLists->ClearItems();
    for (int i = 0; List && i < List->Count(); ++i) {
        CDbFolder* folder = List->Get(i);
        if (!folder) continue;
        auto* names = new TStringList;
        folder->GetNameList(names);
        FolNameLists->Add(names);
    }
    SyncDataCount = 0;
    ClearSyncFields();
}

// A null folder is skipped by SetDbFolList, which leaves no paths and so an empty view after the
// next refresh.
void TGridChartFrame::SetDbFolder(CDbFolder* Folder) {
    CDbFolderList list;
    list.Add(Folder);
    SetDbFolList(&list);
    list.Clear();
}

// Sum is borrowed until a refresh copies it in CheckData, so it must live at least that long.
void TGridChartFrame::SetSummaryMod(CSummaryMod* Sum) {
    ExtSumMod = Sum;
    SyncDataCount = 0;
    ClearSyncFields();
}

// Rows is borrowed as well; CheckData copies its rows one by one and leaves the originals to the
// caller.
void TGridChartFrame::SetListViewData(CStringsList* Rows) {
    ExtListViewData = Rows;
    SyncDataCount = 0;
    ClearSyncFields();
}

// A path is stored leaf first, so string 0 of the last path is the name of the last folder.
AnsiString TGridChartFrame::GetTitle() const {
    const int n = FolNameLists->Count();
    if (n == 0) return AnsiString();
    TStringList* last = FolNameLists->Get(n - 1);
    return last && last->Count() > 0 ? last->Strings(0) : AnsiString();
}

// Walks the leaf-first names backwards: "C", "B", "A" gives "/A/B/C", and no folder gives an empty
// text.
AnsiString TGridChartFrame::GetLongTitle() const {
    const int n = FolNameLists->Count();
    TStringList* last = n > 0 ? FolNameLists->Get(n - 1) : nullptr;
    AnsiString path;
    for (int i = last ? last->Count() - 1 : -1; i >= 0; --i) path += "/" + last->Strings(i);
    return path;
}

// The depth is the number of names in a path: paths of 3 and 2 names give 2. The first path seeds
// the minimum; without paths the result is 0.
int TGridChartFrame::GetMinFolLevel() const {
    int least = 0;
    for (int i = 0; i < FolNameLists->Count(); ++i) {
        const int n = FolNameLists->Get(i) ? FolNameLists->Get(i)->Count() : 0;
        if (i == 0 || n < least) least = n;
    }
    return least;
}

CStringsList* TGridChartFrame::GetListViewData() const {
    return FilteredListCollected ? FilteredList.get() : ListViewData;
}

bool TGridChartFrame::GetGridInfo(TStringGridEx* Grid, CCapInfoList*& Caps, CStringsList*& Rows) const {
    Caps = nullptr;
    Rows = nullptr;
    // While an update runs its worker owns the rows and the summary.
    if (Grid != StringGridEx1 || SearchingDlg) return false;
    if (ViewType == gcfSearch) {
        // The tag holds the column list that SetGridTag stored as a pointer. It is 0 when
        // CheckData found no folder, which makes this method return false.
        Caps = reinterpret_cast<CCapInfoList*>(Grid->Tag);
        Rows = Caps ? GetListViewData() : nullptr;
    } else {
        Caps = SumMod->GetGridCaps();
        Rows = Caps ? SumMod->GetGridData() : nullptr;
    }
    return Caps && Rows;
}

// ---- Binding

bool TGridChartFrame::IsPluralNode(CDbFolder* Folder) const {
    // Such a node stands for its children: SetFolderInfo lets it displace the other folders, and
    // ExpandPlural replaces it by the children.
    return Folder && Folder->RuleFolder && (Folder->RuleFolder->ActionFlags & CRuleFolder::ActAllChildren);
}

void TGridChartFrame::SetFolderInfo() {
    // Without a callback or a top folder nothing is found, and CheckData then shows an empty grid.
    CDbFolder* top = OnGetTopFolder ? OnGetTopFolder(this) : nullptr;
    DbFolList->Clear();
    for (int i = 0; top && i < FolNameLists->Count(); ++i) {
        TStringList* names = FolNameLists->Get(i);
        CDbFolder* found = names && names->Count() > 0 ? top->FindByName(names) : nullptr;
        CDbFolder* resolved = found ? found->GetDbFolder() : nullptr;
        if (!resolved) continue;
        if (IsPluralNode(resolved)) {
            // A plural node stands alone: from folders X, P and Y with P plural, X is dropped
            // again and Y is never looked up.
            DbFolList->Clear();
            DbFolList->Add(found);
            break;
        }
        DbFolList->Add(found);
    }
    // The frame's own objects are the fallback, replacing pointers from the previous tree. They
    // also stay in place when the last folder has no rule, so SetSumFlags still has a name to
    // read.
    DbFolder = OwnDbFolder.get();
    RuleFolder = OwnRuleFolder.get();
    if (DbFolList->Count() == 0) return;
    TStringList* lastNames = FolNameLists->Count() > 0 ? FolNameLists->Get(FolNameLists->Count() - 1) : nullptr;
    if (lastNames && lastNames->Count() > 0) {
        // Both texts are built here and captured by value, so the GUI step does not read the name
        // lists.
        const AnsiString title = GetTitle(), hint = GetLongTitle();
        RunOnGui([this, title, hint] {
            TopPanel->SetCaption(title);
            TopPanel->SetHint(hint);
        });
    }
    CDbFolder* last = DbFolList->Get(DbFolList->Count() - 1);
    FolderPath = last->GetFullName();
    last->GetNameList(&FolderNames);
    CDbFolder* resolved = last->GetDbFolder();
    if (!resolved || !resolved->RuleFolder) return;
    DbFolderPath = resolved->GetFullName();
    TableName = resolved->RuleFolder->GetTableName();
    resolved->GetNameList(&DbFolderNames);
    resolved->RuleFolder->GetNameList(&RuleFolderNames);
    DbFolder = resolved;
    RuleFolder = resolved->RuleFolder;
}

void TGridChartFrame::ExpandPlural(CDbFolderList* Out) {
    Out->Clear();
    if (DbFolList->Count() == 1) {
        CDbFolder* node = DbFolList->Get(0)->GetDbFolder();
        if (IsPluralNode(node)) {
            // The children may not have been built yet, so they are requested before the node is
            // taken as empty.
            if (node->Children.Count() == 0) node->UpdateChildren();
            for (int i = 0; i < node->Children.Count(); ++i) Out->Add(node->Children.Get(i));
            if (Out->Count() > 0) return;
        }
    }
    // A plural node still without children is listed itself. The result is therefore not empty as
    // long as DbFolList is not, which CheckData relies on when it takes entry 0.
    for (int i = 0; i < DbFolList->Count(); ++i) Out->Add(DbFolList->Get(i));
}

// ---- Share chain

TGridChartFrame* TGridChartFrame::GetTopPtr() {
    // The first frame identifies a chain: JoinChain compares it to see whether two frames are
    // linked already.
    TGridChartFrame* f = this;
    while (f->PrevFrame) f = f->PrevFrame;
    return f;
}

void TGridChartFrame::DelPtr() {
    if (!PrevFrame && NextFrame) {
        // The first frame owns the rows the chain shows: its successor takes them over.
        TGridChartFrame* next = NextFrame;
        std::swap(OwnListViewData, next->OwnListViewData);
        // After the swap the list this frame was showing belongs to next, so this frame moves to
        // the list it got in exchange. Later frames in the chain keep valid pointers, as the list
        // object itself did not move.
        if (ListViewData == next->OwnListViewData.get()) ListViewData = OwnListViewData.get();
        next->ListViewData = next->OwnListViewData.get();
        // The successor's borrowed sort keys may be lists inside this frame, which may be about to
        // go.
        next->SortCaps = nullptr;
        next->SumSortCaps = nullptr;
    }
    if (PrevFrame) PrevFrame->NextFrame = NextFrame;
    if (NextFrame) NextFrame->PrevFrame = PrevFrame;
    PrevFrame = NextFrame = nullptr;
}

void TGridChartFrame::JoinChain(TGridChartFrame* Other) {
    // Linking a frame into its own chain again would close a ring, and the loops that walk to
    // either end would not stop.
    if (GetTopPtr() == Other->GetTopPtr()) return;
    DelPtr();
    TGridChartFrame* tail = Other;
    while (tail->NextFrame) tail = tail->NextFrame;
    // Added behind the tail, so the first frame stays the owner of the rows: joining C to A-B
    // gives A-B-C, whichever of A and B was named.
    tail->NextFrame = this;
    PrevFrame = tail;
}

// ---- Rebuild

void TGridChartFrame::ResetOwnSumMod(CRuleFolder* Rule) {
    // A null rule is allowed and gives an empty text as second argument. The summary is then reset
    // onto this frame's own row and column lists.
    OwnSumMod->SetRuleFolder(Rule, Rule ? Cp932ToUtf16(Rule->SearchNendoMD()) : UnicodeString());
    OwnSumMod->Reset(SumRowList.get(), SumCapInfoList.get(), CapInfoList.get());
}

void TGridChartFrame::SetSumFlags() {
    OwnSumMod->SetName(DbFolder->Name);
    // Either of the two bits is enough. CheckData calls this after Assign, so this frame's own
    // settings replace whatever a copied summary brought along.
    OwnSumMod->SetFlagMix(RuleFolder && (RuleFolder->ActionFlags & kMixBits));
    OwnSumMod->SetFlagCross(FlagCross);
    OwnSumMod->SetCrossNum(CrossNum);
    OwnSumMod->FlagTotal = ViewType == gcfTotal;
}

// Rebuilds rows, summary and sort keys. The source is chosen in this order: a partner with the
// same folders, a partner to narrow from, rows or a summary handed in, the frame's own search. Dlg
// is null in a synchronous refresh and otherwise the dialog whose worker runs this, which is why
// widgets are touched through RunOnGui.
void TGridChartFrame::CheckData(TSearchingDlg* Dlg) {
    // 1.
    OwnSortCaps->Clear();
    OwnSumSortCaps->Clear();
    Forget(FilteredList.get());
    FilteredListCollected = false;
    // The filtered list and the summary refer to rows they do not own, so both are reset before
    // those rows are freed.
    OwnSumMod->Reset(SumRowList.get(), nullptr);
    SumRowList->ClearItems();
    // The last refresh may have left these on a partner's data; they start again from the frame's
    // own.
    ListViewData = OwnListViewData.get();
    SumMod = OwnSumMod.get();
    VisibleCaps = DispCaps = nullptr;
    SetFolderInfo();
    // 2. No folder: nothing to show.
    if (DbFolList->Count() == 0) {
        RunOnGui([this] {
            StringGridEx1->Tag = 0;
            ClearGrid(StringGridEx1);
        });
        return;
    }
    // 3. The folders searched and the first one's columns.
    CDbFolderList folders;
    ExpandPlural(&folders);
    // One column layout, the first folder's, serves all folders: GetRecords passes the same list
    // as the target columns of each search.
    CDbFolder* first = folders.Get(0)->GetDbFolder();
    CapInfoList->Assign(first->GetCapInfoList());
    SumCapInfoList->Assign(first->GetSumCapInfoList());
    CapInfoList->ListKind = CCapInfoList::KindDisplay;
    SumCapInfoList->ListKind = CCapInfoList::KindSummary;
    if (SyncFrame) {
        // 4. The partner's rows are shown as they are; its summary is copied.
        JoinChain(SyncFrame);
        // Borrowed after JoinChain, because leaving an old chain may set ListViewData itself.
        // Nothing is searched on this path, so the partner must have been refreshed already.
        ListViewData = SyncFrame->ListViewData;
        AddedCount = SyncFrame->AddedCount;
        FlagRatio = SyncFrame->FlagRatio;
        SortCaps = SyncFrame->OwnSortCaps.get();
        SumSortCaps = SyncFrame->OwnSumSortCaps.get();
        ExtSumMod = SyncFrame->SumMod;
        ResetOwnSumMod(RuleFolder);
        OwnSumMod->Assign(ExtSumMod);
        SetSumFlags();
        // Fewer rows held than added means that the ring in GetRecords overwrote some: 5 added and
        // 3 held makes the source lists incomplete.
        OwnSumMod->SetSrcListValid(ListViewData->Count() == AddedCount);
    } else {
        // 5. A narrowed source, or rows handed in.
        OwnListViewData->ClearItems();
        CDbFolder* folder = nullptr;
        CStringsList* rows = nullptr;
        CCapInfoList* caps = nullptr;
        if (SrcFrame && SrcFrame->GetSearchedData(folder, rows, caps)) {
            SearchedFolder = folder;
            SearchedData = rows;
            SearchedCaps = caps;
            // Rows and a summary handed in earlier give way to the narrowed source. With both
            // null, GetRecords runs below and searches within SearchedData.
            ExtListViewData = nullptr;
            ExtSumMod = nullptr;
            FlagRatio = SrcFrame->FlagRatio;
            SortCaps = SrcFrame->OwnSortCaps.get();
            SumSortCaps = SrcFrame->OwnSumSortCaps.get();
        } else {
            // Reached also when the partner cannot serve as a source. The folder that SyncData
            // noted is dropped too, so the search below is not narrowed.
            ClearSyncFields();
            if (ExtListViewData && ExtListViewData->Count() > 0 && (ViewType == gcfSearch || !ExtSumMod))
                for (int i = 0; i < ExtListViewData->Count(); ++i) {
                    // A null entry becomes an empty row, which keeps the row count. Views other
                    // than gcfSearch need no rows when a summary was handed in.
                    auto* row = new TStringList;
                    if (TStringList* given = ExtListViewData->Get(i)) row->Assign(*given);
                    OwnListViewData->Add(row);
                }
        }
        // 6-7. The summary: a copy of the one handed in, or a fresh one of the folder.
        if (ExtSumMod) {
            ResetOwnSumMod(RuleFolder);
            OwnSumMod->Assign(ExtSumMod);
        } else {
            ResetOwnSumMod(DbFolder->RuleFolder);
            OwnSumMod->SetFlagRatio(FlagRatio);
        }
        SetSumFlags();
        // Only a null list leads to a search: an empty list handed in counts as a result with no
        // rows.
        if (!ExtListViewData) {
            // 8.
            GetRecords(&folders, Dlg);
        } else {
            AddedCount = OwnListViewData->Count();
            // 9.
            if (!ExtSumMod)
                for (int i = 0; i < OwnListViewData->Count(); ++i) OwnSumMod->AddSource(OwnListViewData->Get(i));
        }
    }
    folders.Clear();
    // 10.
    if (ViewType == gcfTotal) CheckSumSortCaps();
    // RemakeData sorts with OwnSumSortCaps, so a gcfTotal view has its keys carried over just
    // before it. Other kinds wait until after it, when the visible columns are settled.
    RemakeData();
    VisibleCaps = SumMod->GetVisibleCaps();
    DispCaps = SumMod->GetDispCaps();
    if (ViewType != gcfTotal) CheckSort();
    RunOnGui([this] { SetGridTag(); });
}

void TGridChartFrame::GetRecords(CDbFolderList* Folders, TSearchingDlg* Dlg) {
    // Recids spans the whole loop, so a record listed by two folders is kept once, under the first
    // of them.
    AddedCount = 0;
    Recids->Clear();
    Recids->SetCaps(CapInfoList.get());
    for (int f = 0; f < Folders->Count(); ++f) {
        CDbFolder* node = Folders->Get(f)->GetDbFolder();
        if (!node || !node->RuleFolder) continue;
        // 1. Narrowing first, then the folder's whole listing.
        CStringsList fresh;
        int answer;
        if (Dlg) {
            // In the worker the dialog carries the arguments and the result code of the search;
            // the synchronous branch passes the same values directly.
            Dlg->SrcFolder = SearchedFolder;
            Dlg->SrcCaps = SearchedCaps;
            Dlg->SrcRows = SearchedData;
            Dlg->DstCaps = CapInfoList.get();
            Dlg->DstRows = &fresh;
            Dlg->ResultCode = 0;
            UpSearch_th(node, Dlg);
            answer = Dlg->ResultCode;
            // An abort during the search is turned into code 2, so that it leaves the loop like a
            // cancelled search.
            if (answer >= 0 && Dlg->AbortCount > 0) answer = 2;
        } else {
            answer = node->UpSearch(SearchedFolder, SearchedCaps, SearchedData, CapInfoList.get(), &fresh);
        }
        // A negative code or 2 ends the search over all folders, 0 asks for the folder's full
        // listing, and other codes accept the rows already in fresh.
        if (answer < 0 || answer == 2) break;
        if (answer == 0) {
            // Rows left from the narrowing attempt would otherwise mix with the full listing.
            fresh.ClearItems();
            if (Dlg) {
                Dlg->DstRows = &fresh;
                GetRecs_th(node, Dlg);
            } else {
                GetRecs(node, &fresh);
            }
        }
        // 2. One summary block per folder.
        if (f == 0) {
            OwnSumMod->SetRuleFolder(node->RuleFolder, Cp932ToUtf16(node->RuleFolder->SearchNendoMD()));
            OwnSumMod->Reset(SumRowList.get(), SumCapInfoList.get(), CapInfoList.get());
            OwnSumMod->SetName(node->Name);
        } else {
            OwnSumMod->AppendSum(node->Name);
        }
        // 3. The rows: duplicates and rows past the folder's limit dropped, the latest kept in a ring.
        const int limit = node->RuleFolder->MaxSearch;
        // Each row leaves fresh here: it is either deleted or handed to OwnListViewData.
        for (int i = 0; i < fresh.Count(); ++i) {
            TStringList* row = fresh.Get(i);
            // A negative limit means none. The limit is compared with the rows held from all
            // folders so far: with 30 held and a limit of 20, this folder adds nothing.
            const bool dropped = !row || Recids->AddRec(row) < 0 || (limit >= 0 && OwnListViewData->Count() >= limit);
            if (dropped) {
                delete row;
                continue;
            }
            if (OwnListViewData->Count() < ListViewDataMax) {
                OwnListViewData->Add(row);
            } else {
                // The summary may still point to the row overwritten: it takes it over.
                const int at = AddedCount % OwnListViewData->Count();
                // The index walks round the full list, oldest row first. With room for 3 rows and
                // 5 added, 5 % 3 = 2 is the slot of the third row, since the fourth and fifth took
                // slots 0 and 1. KeepSource has to come before the slot is overwritten.
                OwnSumMod->KeepSource(OwnListViewData->Get(at));
                OwnListViewData->SetItem(at, row);
            }
            OwnSumMod->AddSource(row);
            ++AddedCount;
        }
        // Only the pointers are dropped, since the rows now belong to OwnListViewData or are gone.
        fresh.Clear();
        // 4.
        OwnSumMod->Sort();
        OwnSumMod->PostSort();
        // Tested after sorting, so a stop still leaves this folder's block complete and in order.
        if (Dlg && (Dlg->AbortCount > 0 || Dlg->Interrupted)) break;
    }
    OwnSumMod->SetSrcListValid(OwnListViewData->Count() == AddedCount);
}

void TGridChartFrame::RemakeData() {
    // 1.
    Forget(FilteredList.get());
    FilteredListCollected = false;
    // The settings are passed on again because RemakeListView comes here without CheckData.
    SumMod->SetFlagRatio(FlagRatio);
    SumMod->FlagTotal = ViewType == gcfTotal;
    if (RuleFolder) SumMod->SetFlagMix(RuleFolder->ActionFlags & kMixBits);
    if (SumMod->GetFlagCross() != FlagCross) {
        SumMod->SetFlagCross(FlagCross);
        // Another cross form has other columns, so keys that refer to the old ones are rebuilt.
        RemakeSumSortCaps();
    }
    RunOnGui([this] { StringGridEx1->SetOptions(StringGridEx1->Options() - TGridOptions{goColMoving}); });
    if (ViewType != gcfSearch) {
        // 2.
        if (!SumMod->GetCaps()) return;
        // Without the cross form, or when it has no columns, the plain summary is sorted;
        // otherwise only the visible cross rows are, by the user-level keys.
        if (FlagCross == 0 || SumMod->GetCrossCaps()->Count() == 0) {
            SumMod->Sort();
            SumMod->SetSrcListValid(ListViewData->Count() == AddedCount);
            DispCaps = SumMod->GetDispCaps();
            SumMod->SortByViewKeys(OwnSumSortCaps.get());
            SumMod->PostSort();
        } else {
            SumMod->AdjustSortKey_a(OwnSumSortCaps.get());
            if (OwnSumSortCaps->Count() > 0)
                SortResultRows(SumMod->GetCrossVisible(), OwnSumSortCaps.get(), SumMod->GetVisibleCaps());
        }
    } else if (SumMod->IsFiltered() && ListViewData->Count() == AddedCount) {
        // 3. The records of the summary rows left visible.
        CStringsList* dst = SumMod->GetDst();
        // Possible only while every added row is still held. Otherwise the flag stays off and
        // GetListViewData gives the unfiltered rows.
        for (int i = 0; dst && i < dst->Count(); ++i)
            if (TList* sources = SumMod->GetSrcList(dst->Get(i)))
                for (int k = 0; k < sources->Count(); ++k) FilteredList->Add(static_cast<TStringList*>(sources->Items(k)));
        FilteredListCollected = true;
    }
}

void TGridChartFrame::RemakeSortCaps() {
    // The list keys come first, because the summary keys are derived from them.
    FillSortCaps(OwnSortCaps.get(), CapInfoList.get());
    SortResultRows(ListViewData, OwnSortCaps.get(), CapInfoList.get());
    RemakeSumSortCaps();
}

void TGridChartFrame::RemakeSumSortCaps() {
    FillSumSortCaps(OwnSumSortCaps.get(), SumMod->GetDispCaps(), OwnSortCaps.get());
    // The summary adjusts the new keys before they are used for sorting.
    SumMod->AdjustSortKey_a(OwnSumSortCaps.get());
}

void TGridChartFrame::CheckSort() {
    // Carries the partner's sort keys over to this frame's own columns. Keys without a matching
    // column are skipped and keys already present keep their direction: from A and B, a frame with
    // only column A takes A.
    for (int i = 0; SortCaps && i < SortCaps->Count(); ++i) {
        const CCapInfo* key = SortCaps->Get(i);
        CCapInfo* own = key ? GridCaps::SameColumn(CapInfoList.get(), key) : nullptr;
        if (!own || OwnSortCaps->IndexOf(own) >= 0) continue;
        GridCaps::TakeSortDirection(own, key);
        OwnSortCaps->Add(own);
    }
    CheckSumSortCaps();
}

void TGridChartFrame::CheckSumSortCaps() {
    // The same for the summary keys, but matched by heading among the visible columns.
    CCapInfoList* visible = SumMod->GetVisibleCaps();
    for (int i = 0; visible && SumSortCaps && i < SumSortCaps->Count(); ++i) {
        const CCapInfo* key = SumSortCaps->Get(i);
        CCapInfo* own = key ? GridCaps::SameHeading(visible, key) : nullptr;
        if (!own || OwnSumSortCaps->IndexOf(own) >= 0) continue;
        GridCaps::TakeSortDirection(own, key);
        OwnSumSortCaps->Add(own);
    }
    SumMod->AdjustSortKey_a(OwnSumSortCaps.get());
    if (OwnSumSortCaps->Count() > 0 && visible)
        if (CStringsList* rows = SumMod->GetVisibleData()) SortResultRows(rows, OwnSumSortCaps.get(), visible);
}

void TGridChartFrame::SetGridTag() {
    // Has to run again whenever VisibleCaps or the view kind changes, since the tag is a plain
    // pointer.
    StringGridEx1->Tag = reinterpret_cast<intptr_t>(ViewType == gcfSearch ? CapInfoList.get() : VisibleCaps);
}

bool TGridChartFrame::GetSearchedData(CDbFolder*& Folder, CStringsList*& Rows, CCapInfoList*& Caps) {
    // Folder and Caps describe one folder, so a frame over several cannot serve as a source. False
    // makes CheckData fall back to a full search.
    if (FolNameLists->Count() != 1 || DbFolList->Count() != 1) return false;
    if (SumMod->IsFiltered()) {
        // With overwritten rows the filtered records can no longer be listed completely.
        if (!SumMod->GetSrcListValid()) return false;
        if (!FilteredListCollected) {
            CStringsList* dst = SumMod->GetDst();
            for (int i = 0; dst && i < dst->Count(); ++i)
                if (TList* sources = SumMod->GetSrcList(dst->Get(i)))
                    for (int k = 0; k < sources->Count(); ++k)
                        FilteredList->Add(static_cast<TStringList*>(sources->Items(k)));
            // The collected list is kept for further callers; from now on GetListViewData returns
            // it too.
            FilteredListCollected = true;
        }
        Rows = FilteredList.get();
    } else {
        Rows = ListViewData;
    }
    // All three results are borrowed from this frame and hold only until its next rebuild.
    Folder = DbFolder;
    Caps = CapInfoList.get();
    return true;
}

// ---- Partners

bool TGridChartFrame::SyncData(TGridChartFrame* Other) {
    // One partner per refresh: the count goes back to 0 when the refresh ends or new content is
    // set.
    if (SyncDataCount >= 1) return false;
    ClearSyncFields();
    if (!Other || Other == this) return false;
    CStringsList* mine = FolNameLists.get();
    CStringsList* theirs = Other->FolNameLists.get();
    if (mine->Count() == theirs->Count() && mine->Count() > 0) {
        bool same = true;
        for (int i = mine->Count() - 1; i >= 0 && same; --i)
            same = mine->Get(i) && theirs->Get(i) && mine->Get(i)->Text() == theirs->Get(i)->Text();
        if (same) {
            // The same folders in the same order: the partner's rows can be shown without a
            // search.
            SyncFrame = Other;
            ++SyncDataCount;
            return true;
        }
    }
    if (theirs->Count() != 1 || mine->Count() == 0 || !theirs->Get(0)) return false;
    // Each of this frame's folders lies on or below the other frame's one folder.
    const TStringList* above = theirs->Get(0);
    // Paths are leaf first, so they are compared from their ends, the root side. "C", "B", "A"
    // lies below "B", "A": A matches A, then B matches B.
    for (int i = 0; i < mine->Count(); ++i) {
        const TStringList* path = mine->Get(i);
        if (!path || path->Count() < above->Count()) return false;
        for (int k = 0; k < above->Count(); ++k)
            if (path->Strings(path->Count() - 1 - k) != above->Strings(above->Count() - 1 - k)) return false;
    }
    SearchedFolder = Other->DbFolder;
    SrcFrame = Other;
    ++SyncDataCount;
    return true;
}

// ---- Refresh

void TGridChartFrame::Update() {
    // A running worker owns the rows, so a synchronous rebuild must not start beside it.
    if (SearchingDlg) return;
    SetPanelVisible(DragKind == dkDrag);
    CheckData(nullptr);
    Draw();
    // A pairing serves one refresh; SyncData has to set it again for the next.
    SyncDataCount = 0;
    ClearSyncFields();
}

void TGridChartFrame::Draw() {
    if (ViewType != gcfChart) {
        FillGrid();
        return;
    }
    MakeChartEditDlg();
    ChartEditDlg->SetSummaryMod(SumMod, ChartStyle);
    QApplication::processEvents();  // the posted rebuild runs
}

void TGridChartFrame::MakeChartEditDlg() {
    // Made on first need and then kept, as it holds the chart's style and callbacks.
    if (ChartEditDlg) return;
    ChartEditDlg = std::make_unique<TChartEditDlg>();
    ChartEditDlg->SetPumpWhileShaping(false);
    ChartEditDlg->SaveBtn->setVisible(false);
    ChartEditDlg->SetOnSaveEvent(nullptr);
    ChartEditDlg->SetOnChanged([this](TObject*) { GraphChanged(); });
    ChartEditDlg->SetOnDataChanged([this](TObject*) { RemakeListView(); });
    ChartEditDlg->AddChart(Chart2);
    // The chart menu's settings are shown modally; the frame keeps the style they leave.
    ChartEditDlg->SetOnModalSetup([this](TObject*) { ChartStyle = ChartEditDlg->GetStyleStr(); });
    // The frame's chart offers its own pop-up: the settings and dragging the frame.
    Chart2->OnContextPopup = [this](TObject*, const TPoint&, bool& handled) {
        // The menu is set at the moment of the click, and handled stays false so that the chart
        // goes on to show it.
        Chart2->PopupMenu = ChartPopupMenu.get();
        handled = false;
    };
}

void TGridChartFrame::SetChartEditDlg(TChartEditDlg* Other) {
    if (!Other) return;
    MakeChartEditDlg();
    // Only the style is copied, so Other stays with the caller.
    ChartEditDlg->AssignStyle(Other);
    ChartStyle = ChartEditDlg->GetStyleStr();
}

bool TGridChartFrame::IsUpdating() const {
    // The chart may still be shaping its data in its own thread after the search has ended.
    return SearchingDlg != nullptr || (ChartEditDlg && ChartEditDlg->IsThRunning());
}

void TGridChartFrame::UpdateAsync(const std::function<void(TObject*)>& OnDone, QWidget* Container) {
    if (SearchingDlg) return;
    if (Container) {
        // Partners that are not among the container's children are forgotten.
        auto inside = [Container](TGridChartFrame* f) {
            // A frame at any depth below Container counts as inside.
            for (QWidget* w = f; w; w = w->parentWidget())
                if (w->parentWidget() == Container) return true;
            return false;
        };
        if (SrcFrame && !inside(SrcFrame)) SrcFrame = nullptr;
        if (SyncFrame && !inside(SyncFrame)) SyncFrame = nullptr;
    }
    // The dialog of the previous refresh has to be finished and freed before a new one starts.
    ReleaseRetired();
    OnUpdateDone = OnDone;
    SetPanelVisible(DragKind == dkDrag);
    ClearGrid(StringGridEx1);
    SearchingDlg = new TSearchingDlg;
    SearchingDlg->ShowDialog = false;
    SearchingDlg->OnDone = [this](TDoingDlg* sender) { UpdDone(sender); };
    SetCursor(crHourGlass);
    SyncTimer->SetEnabled(true);
    TSearchingDlg* dlg = SearchingDlg;
    // The local pointer lets the check below tell whether UpdDone has already taken this dialog.
    dlg->StartTh([this, dlg](TDoingDlg*) { Update_th(dlg); });
    // In batch mode the work ran to its end without the done callback.
    if (SearchingDlg == dlg && dlg->Done && !dlg->Thread()) UpdDone(dlg);
}

void TGridChartFrame::UpdDone(TDoingDlg* Sender) {
    auto* dlg = static_cast<TSearchingDlg*>(Sender);
    // A late end of a dialog that Terminate already took over is ignored.
    if (dlg != SearchingDlg) return;
    // Cleared before drawing, because GetGridInfo gives out no rows while a dialog is set.
    SearchingDlg = nullptr;
    SyncTimer->SetEnabled(false);
    // After an abort the grid stays as UpdateAsync cleared it.
    if (dlg->AbortCount == 0) Draw();
    if (OnUpdateDone) OnUpdateDone(this);
    // The dialog is still in its own end: it is freed once that returned (it keeps errors quiet while it
    // lives).
    RetiredDlg.reset(dlg);
    // The frame is the timer's context, so the call is dropped if the frame is destroyed first.
    QTimer::singleShot(0, this, [this] { ReleaseRetired(); });
    SetCursor(crDefault);
    SyncDataCount = 0;
    ClearSyncFields();
}

void TGridChartFrame::ReleaseRetired() {
    // The worker may still be leaving the dialog, so its end is awaited before the dialog is
    // freed.
    if (RetiredDlg) RetiredDlg->WaitFor();
    RetiredDlg.reset();
}

void TGridChartFrame::Terminate() {
    // Stopped first and in every case, since the chart thread can run without a search.
    if (ChartEditDlg) ChartEditDlg->Terminate();
    if (!SearchingDlg) return;
    TSearchingDlg* dlg = SearchingDlg;
    dlg->AbortBtnClick();
    dlg->WaitFor();  // serves the worker's synchronised calls, its end among them
    // On this path neither Draw nor OnUpdateDone runs, so a caller must not count on the callback
    // after a stop.
    if (SearchingDlg == dlg) {
        // The end did not come through the worker: it is taken here.
        SearchingDlg = nullptr;
        SyncTimer->SetEnabled(false);
        RetiredDlg.reset(dlg);
        SetCursor(crDefault);
    }
}

// Rebuilds the view from the rows already held, without a search. The tag is set before drawing
// because RemakeData may have changed the columns.
void TGridChartFrame::RemakeListView() {
    RemakeData();
    SetGridTag();
    Draw();
    if (OnRemakeView) OnRemakeView(this);
}
