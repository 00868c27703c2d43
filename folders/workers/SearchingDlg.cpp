// TSearchingDlg: the search progress dialog "検索中・・・" with its throttled count.
#include "folders/workers/DoingUnit.h"
#include "folders/workers/GetListUnit.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Tick.h"

namespace {
// A worker's counts are shown at most this often: every display stalls it for a synchronised call.
constexpr uint32_t kCountIntervalMs = 500;
}  // namespace

namespace {
// The search dialogs alive now. Several live at once with lifetimes that need not nest (the views of a
// board search side by side): the first one saves the quiet switch and the last one gives it back, so
// that no dialog gives back a value another one set.
int gQuietDialogs = 0;
bool gQuietBefore = false;
}  // namespace

TSearchingDlg::TSearchingDlg() : TDoingDlg(TProgressKind::Searching), SavedQuiet(SilentPrintErr) {
    if (gQuietDialogs++ == 0) gQuietBefore = SilentPrintErr;
    SilentPrintErr = true;
}

TSearchingDlg::~TSearchingDlg() {
    // The worker ends while errors are still quiet.
    StopWorker();
    if (--gQuietDialogs == 0) SilentPrintErr = gQuietBefore;
}

void TSearchingDlg::ShowCount(int n) {
    Count = n;
    TDoingTh* worker = Thread();
    if (!worker) {
        DoShowCount();
        return;
    }
    const uint32_t now = TickCount32();
    if (CountShown && static_cast<uint32_t>(now - LastTick) < kCountIntervalMs) return;
    CountShown = true;
    LastTick = now;
    worker->Synch([this] { DoShowCount(); });
}

void TSearchingDlg::ShowLabel(const AnsiString& text) {
    LabelText = text;
    if (TDoingTh* worker = Thread())
        worker->Synch([this] { DoShowLabel(); });
    else
        DoShowLabel();
}

void TSearchingDlg::DoShowCount() { SetText(TProgressItem::Count, TGetListDlg::CommaNumStr(Count)); }

void TSearchingDlg::DoShowLabel() {
    DoShowCount();
    SetText(TProgressItem::Label, Cp932ToUtf16(LabelText));
    SetText(TProgressItem::Caption, Cp932ToUtf16(LabelText));
}
