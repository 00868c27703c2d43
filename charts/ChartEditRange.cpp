// TChartEditDlg's ranges: narrowing the summary to the range of the frame's OK, the range's condition, the
// folder made from it, handing it to the host, and releasing it.
#include "charts/ChartEditDlg.h"
#include "charts/ChtRangeFrame.h"
#include "folders/base/StringsList.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "users/AccessRights.h"
#include "vcl/controls/ComboBox.h"

// Holds the range workflow, from typed limits to a filtered summary and a search folder.
// ChtRangeExecute stores the limits and narrows the visible rows; GetRangeCond later turns those
// stored limits into a condition, which MakeFolActExecute gives to a new child folder.
// FilterClearActExecute lifts the narrowing again. The two flags are static, so a ticked check box
// counts for all dialogs of the running program.
bool TChartEditDlg::ConfirmRangeCond = true;
bool TChartEditDlg::ReportNewFolder = true;

namespace {
const char* const kDontShow = "次からはこのメッセージを表示しない";

// The box with its check box through the installed hook, else a plain box.
int Box3(const AnsiString& text, const AnsiString& caption, int buttons, bool& checked) {
    // The plain box never writes checked, so callers must set it to false beforehand.
    if (TChartEditDlg::MessageBox3) return TChartEditDlg::MessageBox3(text, caption, buttons, checked);
    return QvMessageBox(text, caption, buttons);
}

// Runs f with the summary's cross-table mode off, then puts the mode back.
template <class F>
void WithoutCross(CSummaryMod* s, F f) {
    // The mode's value is kept, not just whether it was on, so that exactly the same mode comes
    // back.
    const int cross = s->GetFlagCross();
    if (cross != 0) s->SetFlagCross(0);
    f();
    if (cross != 0) s->SetFlagCross(cross);
}
}  // namespace

void TChartEditDlg::ChtRangeExecute(TObject*) {
    if (!SummaryMod || !CurChart) return;
    const ChartRange::TTexts t = ChtRangeFrame->Texts();
    // An unchecked axis is stored with empty limits, whatever text its edits still hold.
    XFrom = t.XChecked ? t.XFrom : AnsiString();
    XTo = t.XChecked ? t.XTo : AnsiString();
    YFrom = t.YChecked ? t.YFrom : AnsiString();
    YTo = t.YChecked ? t.YTo : AnsiString();
    CStringsList* kept = ChartRange::KeptRows(SummaryMod, ChartRange::IsScatter(*CurChart), t);
    // Null leaves the visible rows and the saved rectangle as they were.
    if (!kept) return;
    WithoutCross(SummaryMod, [&] { SummaryMod->SetVisList(kept); });
    SavedRangeRect = RangeRect;
    if (OnDataChanged) OnDataChanged(this);
}

AnsiString TChartEditDlg::GetRangeCond() {
    if (!SummaryMod || !SummaryMod->IsFiltered() || !CurChart) return AnsiString();
    CCapInfo* caps[3];
    SummaryMod->GetGraphCaps(caps);
    // An empty string stands for "no condition"; the third caption is passed on without a check.
    if (!caps[0] || !caps[1] || !SummaryMod->GetGraphCaps() || !SummaryMod->GetGraphDst()) return AnsiString();
    ChartRange::TTexts t;
    t.XFrom = XFrom, t.XTo = XTo, t.YFrom = YFrom, t.YTo = YTo;
    return ChartRange::Cond(caps[0], caps[1], caps[2], GraphKind == 8, t);
}

CRuleFolder* TChartEditDlg::MakeFolActExecute() {
    if (!SummaryMod || !SummaryMod->RuleFolder) return nullptr;
    CRuleFolder* parent = SummaryMod->RuleFolder;
    if (!FolderCheckAccess(parent, AccAddFolder)) {
        QvMessageBox("追加するアクセス権がありません。", "アクセス権なし", MB_OK);
        return nullptr;
    }
    CRuleFolder* folder = ChartRange::MakeFolder(parent, GetRangeCond(), GetStyleStr(), SummaryMod->GetGraphTitle(),
                                                 KindBox->Text());
    if (!folder) return nullptr;
    if (ReportNewFolder) {
        AnsiString text;
        text.sprintf("現在のフォルダの下に「%s」を作成しました。", folder->Name.c_str());
        bool checked = false;
        Box3(text, "フォルダを作成", MB_OK, checked);
        if (checked) ReportNewFolder = false;
    }
    // The host is given the parent, not the new folder, and is told even when the message is
    // switched off.
    if (OnRuleFolderChanged) OnRuleFolderChanged(parent);
    return folder;
}

void TChartEditDlg::FilterCondActExecute() {
    if (ConfirmRangeCond) {
        bool checked = false;
        // Any answer but Yes returns before the tick is looked at, so the question comes again
        // next time.
        if (Box3("現在の範囲をフォルダの検索条件にします。よろしいですか？", "確認", MB_YESNO, checked) != IDYES) return;
        if (checked) ConfirmRangeCond = false;
    }
    if (OnAddFol) OnAddFol(this);
}

void TChartEditDlg::FilterClearActExecute() {
    if (!SummaryMod) return;
    RestoreBoxIndices(0);
    BoxHistory.Clear();
    WithoutCross(SummaryMod, [&] { SummaryMod->SetVisList(nullptr); });
    // Must precede the next line, which empties the saved rectangle.
    PendingRangeRect = SavedRangeRect;
    SavedRangeRect = TChartRect{};
    if (OnDataChanged) OnDataChanged(this);
}
