// The main window's result grid while a fetch runs: the rows taken so far appear with the first page
// (during the GUI thread's first phase) and grow with every count display of the listing worker; the
// final result replaces them when the fetch ends (sorted, with its summary).
#include "app/main/MainForm.h"
#include "app/search/LiveRows.h"
#include "folders/columns/CapInfoList.h"
#include "query/util/QvuText.h"
#include "rtl/CFormat.h"
#include "rtl/Tick.h"
#include "vcl/controls/StatusBar.h"
#include "views/GridUtil.h"
#include "views/StringGridEx.h"

void TFormMain::ShowLiveRows(CCapInfoList* caps, int taken, uint32_t startTick) {
    // The count and the first page may show while the GUI thread still fetches: they are painted now, not
    // at the next turn of the event loop.
    StatusBar1->SetPanelText(1, CFormat("件数:%s", QvuCommaIntStr(taken).c_str()));
    StatusBar1->repaint();
    // The list tab shows rows; the summary tabs wait for the summary of every row.
    if (CurTab != 0 || !caps || caps->Count() == 0) return;
    if (!LiveRows) LiveRows = std::make_unique<CLiveRows>();
    const bool showing = GridUtil->FilledRows() == LiveRows.get() && StringGridEx1->Tag == reinterpret_cast<intptr_t>(caps);
    const bool replaced = LiveRows->Take(ResultList.get(), taken);
    if (showing) {
        GridUtil->GrowRows(LiveRows.get(), replaced);
        return;
    }
    caps->ListKind = CCapInfoList::KindDisplay;
    GridUtil->Summary = nullptr;
    GridUtil->Exchanged = ExchColRow;
    GridUtil->ShowNumber = ShowGridNum;
    GridUtil->MaxRows = GridRowLimit;
    GridUtil->MaxCols = GridColLimit;
    GridUtil->SetListViewData(gcfSearch, caps, LiveRows.get());
    GridTopRow = 0;
    GridFixedRow = 0;
    StringGridEx1TopLeftChanged();
    StringGridEx1->viewport()->repaint();
    if (FirstPageMs < 0) FirstPageMs = static_cast<int>(TickCount32() - startTick);
}

void TFormMain::EndLiveRows() {
    if (!LiveRows) return;
    // The grid still reads the live rows until the final result is laid in: they are forgotten after it.
    if (GridUtil->FilledRows() == LiveRows.get()) ClearGrid();
    LiveRows->Clear();
}
