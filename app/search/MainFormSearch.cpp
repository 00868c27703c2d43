// The main window's search road: from a selected folder to a filled result. The rows of the folder are
// narrowed in memory from the previous result when the folder's search allows it, otherwise listed: first
// on the GUI thread, then in the listing worker behind its dialog (the rows taken so far show meanwhile);
// they are kept within the row limit, fed to the summary, sorted and shown, with the counts and timings
// in the status bar. Comparing summaries, an added folder's rows only feed a summary block of its own.
#include <algorithm>
#include <memory>

#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "app/search/FetchInputGate.h"
#include "app/search/ListFetch.h"
#include "app/search/ResultSort.h"
#include "app/tree/TreeGuards.h"
#include "app/tree/Tv1NodeList.h"
#include "app/tree/TreeNodeData.h"
#include "app/workgrid/MavoGridFrame.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/GetListUnit.h"
#include "query/util/QvuText.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Tick.h"
#include "summary/SummaryMod.h"
#include "summary/search/SumColSearch.h"
#include "vcl/Application.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "views/GridUtil.h"
#include "views/ListViewRecids.h"
#include "views/StringGridEx.h"

namespace {
// A copy of every row of rows.
std::unique_ptr<CStringsList> CopyRows(const CStringsList* rows) {
    auto copy = std::make_unique<CStringsList>();
    for (int i = 0; i < rows->Count(); ++i) {
        const TStringList* row = rows->Get(i);
        auto* dup = new TStringList;
        if (row) dup->Assign(*row);
        copy->Add(dup);
    }
    return copy;
}

// The folder from which a folder's records are told apart: the first one up the chain that has no parent,
// lists a CSV import, or has columns or a condition of its own (the folders in between share its records).
CDbFolder* OwnRecordsFolder(CDbFolder* folder) {
    for (CDbFolder* f = folder; f; f = f->Parent) {
        CRuleFolder* def = f->RuleFolder;
        if (!f->Parent || !def || def->IsCsvBound() || def->CapInfoList || !f->Cond.IsEmpty()) return f;
    }
    return nullptr;
}

// The copy rule: the previous rows are copied for the selection after the next one when they were kept
// for narrowing, the kept folder has a condition of its own to narrow from, they are fewer than a third of
// the row limit, and the folder can be computed from them.
bool CopyRuleHolds(CDbFolder* folder, CDbFolder* preFolder, CStringsList* preRows, CCapInfoList* prevCaps,
                   const CStringsList* prevRows, int rowLimit) {
    return preRows && prevRows == preRows && preFolder && !preFolder->GetAndCond().IsEmpty() &&
           preRows->Count() < rowLimit / 3 && folder->UpSearch(preFolder, prevCaps, preRows, nullptr, nullptr) == 1;
}
}  // namespace

void TFormMain::SetListTabCaption(CDbFolder* folder) {
    CDbFolder* own = OwnRecordsFolder(folder);
    const bool csv = own && own->RuleFolder && own->RuleFolder->IsCsvBound();
    TabControl1->SetTabCaption(0, csv ? AnsiString("CSV ") : TabCaptions->Strings(0));
}

void TFormMain::ListedTreeNodeClear() {
    if (CDbFolder* folder = NodeFolder(ListedTreeNode)) folder->GetDbFolder()->ListEnd();
    PendingFetch = TPendingFetch{};
    ListedTreeNode = nullptr;
}

void TFormMain::ListedTreeNodeReset() {
    ListedTreeNodeClear();
    if (IncSearch) return;
    PrintLog("ListViewData->ClearItems() Count=%d", ResultList->Count());
    // The filtered list borrows result rows: it lets go of them first.
    FilteredList->Clear();
    FilteredListCollected = false;
    RefreshRefGrid(true);
    ResultList->ClearItems();
    ResultCaps = nullptr;
    PrintLog("ListViewRecids->Clear()");
    ListRecids->Clear();
    HitCount = 0;
    ListCondition = AnsiString();
    PrintLog("ListViewSum->ClearItems() Count=%d", SumRowList->Count());
    // The summary points to its rows: it forgets them before they are freed.
    SumMod->Reset(SumRowList.get(), nullptr);
    SumRowList->ClearItems();
    PrintLog("ListViewSum->ClearItems() End");
    SumMod->Reset(SumRowList.get(), nullptr);
    SumSortCaps->Clear();
}

void TFormMain::ClearSearchState() {
    IncSearch = false;
    ListedTreeNodeReset();
    PreFolder = nullptr;
    PreResultList.reset();
    PreResultCaps = nullptr;
    PluralFol = nullptr;
    PluralFolList.reset();
    OpeContinue->SetEnabled(false);
    SortCaps->Clear();
    ClearGrid();
}

CDbFolder* TFormMain::GetPreFolder() {
    if (ResultList->Count() < 1 || OpeContinue->Enabled()) return nullptr;
    if (PreFlags.Combined || PreFlags.FromDiagram || PreFlags.Incomplete) return nullptr;
    if (ResultList->Count() != HitCount) return nullptr;
    CDbFolder* node = NodeFolder(ListedTreeNode);
    CDbFolder* folder = node ? node->GetDbFolder() : nullptr;
    if (!folder || !folder->RuleFolder) return nullptr;
    if (folder->RuleFolder->MaxSearch != -1 && !folder->RuleFolder->IsCsvBound()) return nullptr;
    CDbFolder* top = NodeFolder(TreeView1->Items()->GetFirstNode());
    if (!top || !top->IsValid(folder)) return nullptr;
    return OwnRecordsFolder(folder);
}

void TFormMain::OpeContinueExecute() {
    // A result at the row limit is overwritten by the rows that follow: the user is told first.
    if (ResultList->Count() >= SearchMaxCount && !CommandMode) {
        QvMessageBox("現在の検索結果を上書きして続きを検索します。", "検索継続", 0, this);
        ContinueTold = true;
    }
    if (ListedTreeNode) RefreshListView(ListedTreeNode, PreFlags.FromDiagram);
    ContinueTold = false;
}

void TFormMain::RefreshListView(TTreeNode* Node, bool FromDiagram) {
    PrintLog("RefreshListView(): 開始");
    // Rows left pending by the search before are taken first, as that search would have taken them.
    FinishPendingFetch();
    // 2. Comparing summaries, an added folder only appends its summary; a folder that does not fit leaves
    // the listed set, and the selection goes back to the first listed folder.
    if (CmpSumMode && IncSearch) {
        if (!RefreshCmpSum(Node)) Tv1NodeList->Delete(Node);
        TTreeNode* first = Tv1NodeList->Count() > 0 ? Tv1NodeList->Get(0) : nullptr;
        const TTVChangedEvent change = TreeView1->OnChange;
        TreeView1->OnChange = nullptr;
        TreeView1->SetSelected(first);
        TreeView1->OnChange = change;
        SetCaption(first ? BaseCaption + " - " + GetTreeNodeTitle(first) : BaseCaption);
        return;
    }
    CHourGlass hourglass;
    // 3. The previous rows and their captions.
    const uint32_t t0 = TickCount32();
    CStringsList* prevRows = PreFolder ? PreResultList.get() : ResultList.get();
    CCapInfoList* prevCaps = PreFolder ? PreResultCaps : ResultCaps;
    SearchStopped = false;
    OpeContinue->SetEnabled(false);
    StatusBar1->SetPanelText(1, AnsiString());
    const uint32_t t1 = TickCount32();

    // 4. The node's folder, shortcuts resolved; the list tab names a CSV import's rows.
    CDbFolder* nodeFolder = NodeFolder(Node);
    CDbFolder* folder = nodeFolder ? nodeFolder->GetDbFolder() : nullptr;
    const AnsiString shownName = nodeFolder ? nodeFolder->Name : AnsiString();
    SetListTabCaption(folder);
    // 5. The captions of the new result.
    CCapInfoList* caps = IncSearch ? prevCaps : (folder ? folder->GetCapInfoList() : nullptr);

    // 6. Another node, or nothing fetched yet: the shown result goes. The same node with rows continues.
    if (!ListedTreeNode || ListedTreeNode != Node || HitCount == 0) ListedTreeNodeReset();

    // 7. Narrowing in memory.
    std::unique_ptr<CStringsList> narrowed;  // the folder's rows when they were narrowed
    std::unique_ptr<CStringsList> keptCopy;  // a copy of the previous rows for the next selection
    CDbFolder* keptFolder = nullptr;
    CCapInfoList* keptCaps = nullptr;
    if (folder) {
        std::unique_ptr<CStringsList> fresh;
        CStringsList* output = ResultList.get();
        if (IncSearch) {
            fresh = std::make_unique<CStringsList>();
            output = fresh.get();
        } else if (PreResultList) {
            output = PreResultList.get();
        }
        int answer;
        // From the diagram, every folder on the path searches with the condition the diagram holds for it.
        const CDbFolder::TFolderCondFunc diagramConds = DiagramConditions();
        const CDbFolder::TFolderCondFunc* diagram = FromDiagram ? &diagramConds : nullptr;
        if (PluralFol) {
            answer = folder->UpSearch(PluralFol, nullptr, PluralFolList.get(), caps, output, diagram);
        } else {
            if (CopyRuleHolds(folder, PreFolder, PreResultList.get(), prevCaps, prevRows, SearchMaxCount)) {
                keptCopy = CopyRows(PreResultList.get());
                keptFolder = PreFolder;
                keptCaps = prevCaps;
            }
            answer = folder->UpSearch(PreFolder, prevCaps, prevRows, caps, output, diagram);
        }
        if (answer <= 0) {
            if (answer < 0) {
                SearchStopped = true;
                Node = nullptr;
                folder = nullptr;
            }
            PluralFol = nullptr;
            PluralFolList.reset();
        } else {
            // The rows are taken from the output below; a result list or kept list used as the output is
            // given up for them.
            if (output == ResultList.get()) {
                narrowed.reset(ResultList.release());
                ResultList = std::make_unique<CStringsList>();
            } else if (output == PreResultList.get()) {
                narrowed.reset(PreResultList.release());
            } else {
                narrowed = std::move(fresh);
            }
            SearchStopped = answer == 2;
        }
    }
    // 8. The previous rows are given up, unless they are kept for the next selection.
    if (PreResultList) {
        PrintLog("RefreshListView() PreRecs->ClearItems() Count=%d", PreResultList->Count());
        PrintLog("RefreshListView() delete PreRecs");
        PreResultList.reset();
        PrintLog("RefreshListView() delete PreRecs End");
    }
    PreResultList = std::move(keptCopy);
    PreFolder = keptFolder;
    PreResultCaps = keptCaps;
    PreFlags = TPreFlags{IncSearch, FromDiagram, SearchStopped};
    ListedTreeNode = nullptr;
    if (Tv1NodeList->Count() > 1) Node = Tv1NodeList->Get(0);

    if (Node && folder) {
        // 9. The listing and the summary of the new result.
        ListedTreeNode = Node;
        const bool newListing = IncSearch || HitCount == 0;
        if (newListing) {
            CDbFolderList* listed = Tv1NodeList->GetFolList();
            if (!FromDiagram) ShowListedCondition(folder, caps, listed);
            if (!narrowed) {
                if (FromDiagram) {
                    ListCondition = folder->ListStart2(DiagramExpression());
                } else {
                    if (IncSearch)
                        while (listed->Count() > 1) listed->Delete(0);
                    ListCondition = folder->ListStart(listed);
                }
            }
            if (folder->Name != shownName && folder->RuleFolder) folder->RuleFolder->SetDbFolName(shownName);
            if (!IncSearch) {
                SumMod->Reset(SumRowList.get(), nullptr);
                SumRowList->ClearItems();
                SumCapList = folder->GetSumCapInfoList();
                SumMod->SetRuleFolder(folder->RuleFolder, Cp932ToUtf16(folder->RuleFolder->SearchNendoMD()));
                SumMod->Reset(SumRowList.get(), SumCapList, caps);
                SumMod->SetName(folder->Name);
            } else {
                // An added folder's records form a block of their own beside the earlier folders'.
                SumMod->AppendSum(folder->Name);
                SumCapList = SumMod->GetAllCaps();
            }
        } else {
            caps = ResultCaps;
        }
        ResultCaps = caps;
        ListRecids->SetCaps(caps);
        folder->SetListViewRecids(ListRecids.get());
        SumMod->SortReset();
        const uint32_t t2 = TickCount32();

        // A batch command that can write the list's rows as they are listed takes them from the open
        // listing itself (CsvOutputRun); meanwhile the list is empty and shows its captions. Other views
        // are built from the whole result.
        if (DeferFetch && CommandMode && newListing && !narrowed && !IncSearch && CurTab == 0 && !ExchColRow) {
            PendingFetch = TPendingFetch{Node, folder, caps, t0, t1};
            SortAndShowRows(caps, StringGridEx1->Tag);
            return;
        }
        FetchAndShowRows(folder, caps, std::move(narrowed), t0, t1, t2);
    } else {
        // 17. Nothing to show.
        ClearGrid();
        ShowListedCondition(nullptr, nullptr, nullptr);
        EndLiveRows();
    }
}

void TFormMain::FetchAndShowRows(CDbFolder* folder, CCapInfoList* caps, std::unique_ptr<CStringsList> narrowed,
                                 uint32_t t0, uint32_t t1, uint32_t t2) {
    // 10-12. The rows: narrowed ones, or the listing's on this thread and then in the worker.
    CListFetch fetch;
    fetch.Rows = ResultList.get();
    fetch.Recids = ListRecids.get();
    fetch.Summary = SumMod.get();
    fetch.RowLimit = SearchMaxCount;
    fetch.CommandMode = CommandMode;
    fetch.KeepRows = !(SummaryFetch && CommandMode && !narrowed && !IncSearch && !SumMod->ReadsSourceRecords());
    RowsSummedOnly = !fetch.KeepRows;
    fetch.ListTab = TabControl1->TabIndex() == 0;
    fetch.HitCount = HitCount;
    fetch.Stopped = SearchStopped;
    if (ContinueTold) fetch.CountAsTold();
    ContinueTold = false;
    const int hitBefore = HitCount;
    std::unique_ptr<TGetListDlg> ownDialog;
    fetch.Dialog = GetListDlg;
    if (!fetch.Dialog) {
        ownDialog = std::make_unique<TGetListDlg>();
        fetch.Dialog = ownDialog.get();
    }
    // The captions shown before: the sort keys belong to them (the rows of a running fetch show first).
    const intptr_t shownCaps = StringGridEx1->Tag;
    FirstPageMs = -1;
    fetch.ShowRows = [this, caps, t0](int taken) { ShowLiveRows(caps, taken, t0); };
    // The first page is as many rows as the grid's window shows.
    fetch.FirstPageRows = StringGridEx1->viewport()->height() / std::max(1, StringGridEx1->DefaultRowHeight()) + 1;
    if (narrowed) {
        fetch.TakeRows(narrowed.get(), folder->RuleFolder ? folder->RuleFolder->MaxSearch : -1);
        narrowed.reset();
    } else if (fetch.FetchFirst(folder, t2)) {
        folder->ListEnd();
    } else {
        // While the worker runs the window scrolls the rows shown so far and takes no other input.
        std::unique_ptr<CFetchInputGate> gate;
        if (!CommandMode) gate = std::make_unique<CFetchInputGate>(this, StringGridEx1);
        fetch.FetchRest(folder, [folder] { folder->ListEnd(); });
    }
    HitCount = fetch.HitCount;
    SearchStopped = fetch.Stopped;
    if (fetch.ContinueEnabled) OpeContinue->SetEnabled(true);

    // 13. The search time counts work, not the time the fetch's boxes waited for the user.
    PreFlags.Incomplete = SearchStopped;
    SearchTabPending = HitCount > SearchMaxCount;
    const uint32_t t3 = TickCount32();

    // 14-16. Sorting, the views, and the counts and timings.
    SortAndShowRows(caps, shownCaps);
    const uint32_t t4 = TickCount32();
    StatusBar1->SetPanelText(
        1, CFormat("件数:%s  検索:%s(ミリ秒)  表示:%s(ミリ秒)", QvuCommaIntStr(HitCount).c_str(),
                   QvuCommaIntStr(static_cast<int>(t3 - t1 - fetch.WaitMs)).c_str(),
                   QvuCommaIntStr(static_cast<int>((t4 - t3) + (t1 - t0))).c_str()));
    // Rows with their captions take the view from the work grid.
    if (WorkGridFrame && caps) WorkGridFrame->lower();
    // Rows dropped past the row limit are told once the list shows (the continue command told the user
    // beforehand). Told so, the list tab does not tell the same overwrite again.
    fetch.TellDropped(hitBefore);
    if (fetch.DroppedTold()) SearchTabPending = false;
}

void TFormMain::SortAndShowRows(CCapInfoList* caps, intptr_t shownCaps) {
    // 14. Sorting by the list's sort keys; they belong to the captions shown before.
    if (reinterpret_cast<CCapInfoList*>(shownCaps) != caps) {
        SortKeyClear();
        SortCaps->Clear();
    }
    StringGridEx1->Tag = reinterpret_cast<intptr_t>(caps);
    if (SortCaps->Count() == 0) FillSortCaps(SortCaps.get(), caps);
    SortResultRows(ResultList.get(), SortCaps.get(), caps);
    // 15-16. The views.
    RemakeSumSortCaps();
    RemakeListView();
    EndLiveRows();
}

bool TFormMain::FinishPendingFetch() {
    if (!PendingFetch.Folder) return false;
    const TPendingFetch pending = PendingFetch;
    PendingFetch = TPendingFetch{};
    // The views shown meanwhile sorted the empty summary: its rows come in unsorted, as the search has it.
    SumMod->SortReset();
    FetchAndShowRows(pending.Folder, pending.Caps, nullptr, pending.T0, pending.T1, TickCount32());
    return true;
}

bool TFormMain::WalkPendingListing(CDbFolder* folder,
                                   const std::function<void(std::unique_ptr<TStringList>&)>& take) {
    return WalkListing(folder, [&] {
        TStringList* fetched = nullptr;
        const int got = folder->ListNextPackedNB(fetched);
        if (got != 1) return got;
        std::unique_ptr<TStringList> row(fetched);
        if (ListRecids->AddRec(row.get()) >= 0) take(row);
        return got;
    });
}

bool TFormMain::WalkPendingValues(CDbFolder* folder,
                                  const std::function<void(const std::vector<const COxrValue*>&)>& take) {
    std::vector<const COxrValue*> row;
    return WalkListing(folder, [&] {
        const int got = folder->ListNextValuesNB(row);
        if (got == 1 && ListRecids->AddRec(row) >= 0) take(row);
        return got;
    });
}

bool TFormMain::WalkListing(CDbFolder* folder, const std::function<int()>& step) {
    bool read = true;
    try {
        while (step() >= 0) {
        }
    } catch (const std::exception& e) {
        PrintErr("%s", e.what());
        read = false;
    }
    folder->ListEnd();
    return read;
}

bool TFormMain::RefreshCmpSum(TTreeNode* Node) {
    PrintLog("RefreshCmpSum(): 開始");
    CStringsList* prevRows = PreFolder ? PreResultList.get() : ResultList.get();
    CCapInfoList* prevCaps = PreFolder ? PreResultCaps : ResultCaps;
    CHourGlass hourglass;
    SearchStopped = false;
    OpeContinue->SetEnabled(false);
    CDbFolder* nodeFolder = NodeFolder(Node);
    CDbFolder* folder = nodeFolder ? nodeFolder->GetDbFolder() : nullptr;
    if (!folder) return false;
    CCapInfoList* caps = folder->GetCapInfoList();
    if (!SumMod->AppendSum_a(folder->Name, folder->GetSumCapInfoList(), caps)) {
        if (!CommandMode) QvMessageBox(CFormat("フォルダ %s の集計表は比較できません。", folder->Name.c_str()), "注意", 0, this);
        return false;
    }
    SumCapList = SumMod->GetAllCaps();
    SetListTabCaption(folder);

    // The folder's rows: narrowed from rows at hand when possible, else fetched whole.
    auto rows = std::make_unique<CStringsList>();
    std::unique_ptr<CStringsList> keptCopy;
    CDbFolder* keptFolder = nullptr;
    CCapInfoList* keptCaps = nullptr;
    int answer;
    if (PluralFol) {
        answer = folder->UpSearch(PluralFol, nullptr, PluralFolList.get(), caps, rows.get());
    } else {
        if (CopyRuleHolds(folder, PreFolder, PreResultList.get(), prevCaps, prevRows, SearchMaxCount)) {
            keptCopy = CopyRows(PreResultList.get());
            keptFolder = PreFolder;
            keptCaps = prevCaps;
        }
        answer = folder->UpSearch(PreFolder, prevCaps, prevRows, caps, rows.get());
    }
    if (answer <= 0) {
        PluralFol = nullptr;
        PluralFolList.reset();
        rows->ClearItems();
        GetRecs(folder, rows.get());
    }
    PreResultList = std::move(keptCopy);
    PreFolder = keptFolder;
    PreResultCaps = keptCaps;

    // The rows are summed into the new block only; the list keeps the first folder's rows, so the
    // summary's rows cannot lead back to their records.
    SumMod->SetSrcListValid(false);
    SumMod->SortReset();
    for (int i = 0; i < rows->Count(); ++i) {
        SumMod->AddSource(rows->Get(i));
        ++HitCount;
    }
    rows.reset();
    RemakeSumSortCaps();
    if (StringGridEx1->isVisible()) RemakeListView();
    return true;
}
