// The chart card window; see GraCardDlg.h.
#include "cards/sumcard/GraCardDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>

#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvStrGridCm.h"
#include "cards/sumcard/QvSumCardPr.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "folders/base/StringsList.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"
#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"
#include "views/DetailCapDlg.h"
#include "views/StringGridEx.h"

namespace {
// Puts a folder's summary on one card: a chart copy, the summary table and the free frames, all
// held in the card box. FormShow looks up the layout list, empties the box, has SetGraphValue
// build the fixed columns and then applies the free lines, so the list must be set before the
// columns are made. Later methods find the fixed frames again by their tags. SaveColumns writes
// the layout back into the folder's own list. The print and clipboard commands leave design mode
// first, ask for the output right and return to design mode at the end.
constexpr int kTableTag = 1;
constexpr int kChartTag = 2;
// The settings dialog's last place, shared by all windows of this class while the program runs. Y
// = -321 means that no place has been remembered yet.
TPoint EditCapPlaceGra{0, -321};
}  // namespace

TGraCardDlg::TGraCardDlg(QWidget* owner) : TSumCardDlg(owner) {
    SetCaption("グラフカード表示");
    setMinimumSize(469, 512);
    for (TAction* a : {OpeBack, OpeNext, OpeSave, OpeAdd, OpeHideCol}) a->SetVisible(false);
    // The separator after back and next goes with them.
    TMenuItem* menu = PopupMenu1->Items();
    // Stops one short of the end because each step also looks at item i + 1.
    for (int i = 0; i + 1 < menu->Count(); ++i)
        if (menu->Items(i)->LinkedAction() == OpeNext && menu->Items(i + 1)->IsSeparator())
            menu->Items(i + 1)->SetVisible(false);
    OpeClipboard->SetCaption("クリップボード");
    OpeClipboard->OnExecute = [this](TObject*) { OpeClipboardExecute(); };
    OpeEditCap->SetCaption("集計表カラム設定");
    OpeEditChart = ActionList1->Add("OpeEditChart", "グラフの設定");
    OpeEditChart->Category = "操作";
    OpeEditChart->OnExecute = [this](TObject*) { OpeEditChartExecute(); };
    auto* item = new TMenuItem;
    item->SetAction(OpeEditChart);
    PopupMenu1->Items()->Add(item);
}

void TGraCardDlg::SetOrgChart(TQvChart* chart, TChartEditDlg* dialog) {
    OrgChart = chart;
    ChartDlg = dialog;
}

// May return a list inherited from elsewhere, whereas OwnLayoutList returns just what the folder
// itself holds. SaveColumns relies on the difference: it must not write into a list it only
// inherited.
TStringList* TGraCardDlg::SearchLayoutList() {
    CRuleFolder* def = GetRuleFolder();
    return def ? def->SearchGraCardInfoList() : nullptr;
}

TStringList* TGraCardDlg::OwnLayoutList() {
    CRuleFolder* def = GetRuleFolder();
    return def ? def->GraCardInfoList.get() : nullptr;
}

// Takes ownership of the list and replaces the folder's previous one, so pointers to the old list
// must be looked up again. Without a folder the passed list is simply destroyed.
void TGraCardDlg::AdoptLayoutList(std::unique_ptr<TStringList> list) {
    if (CRuleFolder* def = GetRuleFolder()) def->GraCardInfoList = std::move(list);
}

// Searches by tag because the column index is not fixed: the table is column 0 without a chart and
// column 1 with one. The first match wins.
TQvCardMemo* TGraCardDlg::FrameOfTag(int tag) const {
    for (int i = 0; i < CardBox1->Columns.Count(); ++i)
        if (CardBox1->Columns.GetItem(i)->Memo()->Tag == tag) return CardBox1->Columns.GetItem(i)->Memo();
    return nullptr;
}

TQvStrGrid* TGraCardDlg::TableGrid() const {
    TQvCardMemo* memo = FrameOfTag(kTableTag);
    return memo ? memo->GetGrid() : nullptr;
}

void TGraCardDlg::FormShow() {
    ChangeCount = 0;
    CardBox1->PopupMenu = PopupMenu1.get();
    CardBox1->ParentColor = true;
    CardBox1->SetColor(Color());
    if (Folder) {
        // Has to precede SetGraphValue, which reads the stored looks of table and chart from this
        // list.
        LayoutList = SearchLayoutList();
        Layouting = true;
        CardBox1->Clear();
        Layouting = false;
        SetGraphValue();
        // Line 0 the window, lines 1 and 2 the fixed columns, 3 the card box, 4 and on the free frames.
        if (LayoutList && LayoutList->Count() > 0) {
            // A throwaway widget is built from the line just to read its size. The stored position
            // is not used, and the widget is freed at the end of the block.
            std::unique_ptr<QWidget> form(ControlFromStr(nullptr, LayoutList->Strings(0)));
            if (form) resize(form->width(), form->height());
        }
        ApplyFreeLines(3);
    }
    CardBox1->Show();
    OpeClipboard->SetVisible(true);
    OpeClipboard->SetEnabled(true);
    InitCardMacro();
    SetCardMacro();
}

bool TGraCardDlg::SetItemText() {
    SetCardMacro();
    return true;
}

void TGraCardDlg::SetGraphValue() {
    // The floor of 64 keeps the frames from collapsing when the box has little or no client width
    // yet.
    const int width = std::max(CardBox1->ClientWidth(), 64);
    const bool snap = CardBox1->SnapToGrid;  // the layout's places stand as stored
    CardBox1->SnapToGrid = false;
    // Stays -1 when no chart is made, which the table's default place tests below.
    int chartBottom = -1;
    if (ChartDlg) {
        TQvCardColumn* col = CardBox1->Columns.Add();
        col->Label()->hide();
        TQvCardMemo* memo = col->Memo();
        memo->SetShowMode(cmChart);
        memo->Tag = kChartTag;
        // The chart is a child of the box's content, so Qt deletes it with that parent. The member
        // is a QPointer and turns null then, which is why the other methods test it before use.
        Chart = new TQvChart(CardBox1->Content());
        Chart->Tag = kChartTag;
        if (OrgChart) {
            Chart->Assign(*OrgChart);
            Chart->StyleStr = OrgChart->StyleStr;
            Chart->GraphKind = OrgChart->GraphKind;
            Chart->SummaryMod = OrgChart->SummaryMod;
        }
        memo->SetBounds(0, 0, width, OrgChart ? OrgChart->height() : 240);
        if (LayoutList && LayoutList->Count() > 2) SetLooks(memo, 2);
        // Taken from the frame after SetLooks, so the chart lands on the stored rectangle rather
        // than the default one.
        Chart->setGeometry(memo->Left(), memo->Top(), memo->Width(), memo->Height());
        Chart->show();
        ChartDlg->ShapeChart(Chart);
        memo->SetFixedMode(true);
        // The frame only carries the tag and the place; the chart widget over the same rectangle
        // is what shows.
        memo->SetVisible(false);
        chartBottom = memo->Top() + memo->Height();
    }
    TQvCardColumn* col = CardBox1->Columns.Add();
    col->DeleteLabel();
    col->AutoSize = false;
    col->SetCanEdit(false);
    TQvCardMemo* memo = col->Memo();
    memo->SetShowMode(cmGrid);
    memo->SetFixedMode(true);
    memo->Tag = kTableTag;
    TQvStrGrid* grid = memo->GetGrid();
    // The main window's result grid gives the colours: the one the program names, else the bound grid.
    if (TStringGridEx* reference = TQvCardBox::ReferenceGrid ? TQvCardBox::ReferenceGrid : Grid) {
        grid->SetColor(reference->Color());
        grid->SetFixedColor(reference->FixedColor());
        grid->SetStripeColor(reference->StripeColor());
    }
    memo->SetBounds(0, chartBottom >= 0 ? chartBottom + 8 : 0, width, 200);
    if (LayoutList && LayoutList->Count() > 1) SetLooks(memo, 1);
    if (Summary) {
        grid->SetSummaryMod(Summary);
        grid->SetCapInfoList(Summary->GetDispCaps());
        // Counts the rows handed to the grid, not the source index, so null rows leave no gap:
        // with sources 0, null, 2 the grid fills rows 0 and 1.
        int n = 0;
        grid->BeginRows();
        if (CStringsList* rows = Summary->GetDst())
            for (int i = 0; i < rows->Count(); ++i)
                if (TStringList* row = rows->Get(i)) grid->SetRowData(n++, row);
        grid->EndRows();
    }
    // Size and place are read before SetPos, and the size is set again after it, so the frame
    // keeps its width and height whatever SetPos does to them.
    const int left = memo->Left(), top = memo->Top(), w = memo->Width(), h = memo->Height();
    col->SetPos(left, top);
    memo->SetBounds(memo->Left(), memo->Top(), w, h);
    CardBox1->SnapToGrid = snap;
    // The grid is a widget of its own and must be given the frame's final rectangle.
    grid->SetBounds(memo->Left(), memo->Top(), memo->Width(), memo->Height());
    grid->show();
}

// Returns how many changes were stored; callers add that to ChangeCount. Without a folder nothing
// is stored and the result is 0.
int TGraCardDlg::SaveColumns() {
    if (!GetRuleFolder()) return 0;
    int changes = 0;
    // A folder without its own list gets a working copy of the inherited one. The copy is adopted
    // only if something changed, so saving an untouched card does not give the folder a list of
    // its own.
    std::unique_ptr<TStringList> privateList;
    if (!OwnLayoutList()) {
        privateList = std::make_unique<TStringList>();
        if (TStringList* inherited = SearchLayoutList()) privateList->Assign(*inherited);
        LayoutList = privateList.get();
    } else {
        LayoutList = OwnLayoutList();
    }
    // The lines are taken between RestoreCardMacro and SetCardMacro, so the frames are in their
    // restored state while they are stored.
    RestoreCardMacro();
    if (SaveWindowSize()) ++changes;
    if (TQvStrGrid* grid = TableGrid()) StoreLine(LayoutList, 1, StrFromControl(this, grid), changes);
    if (FrameOfTag(kChartTag) && Chart) StoreLine(LayoutList, 2, StrFromControl(this, Chart.data()), changes);
    StoreFreeLines(LayoutList, 4, changes);
    if (privateList) {
        if (changes > 0) AdoptLayoutList(std::move(privateList));
        // LayoutList still points at the working copy, which is destroyed on return if it was not
        // adopted. Looking it up again yields either the adopted list or the inherited one.
        LayoutList = SearchLayoutList();
    }
    SetCardMacro();
    return changes;
}

TQvStrMacro* TGraCardDlg::GetStrMacro(TQvCardMemo* frame) {
    // The card shows the whole summary: its macros see the first summary row and that row's first record.
    CSumMacro* context = SumMacro();
    // Null also when the rows are the dialog's own stand-alone ones (OwnRows), not just when there
    // are none.
    if (!context || !Rows || Rows == OwnRows.get() || Rows->Count() == 0) return nullptr;
    TStringList* row = Rows->Get(0);
    TStringList* record = nullptr;
    // Takes the first non-null record; without one, RecList stays empty and MaxCount becomes 0.
    if (TList* records = row ? Summary->GetSrcList(row) : nullptr)
        for (int i = 0; i < records->Count() && !record; ++i) record = static_cast<TStringList*>(records->Items(i));
    context->Count = 1;
    context->CurRow = row;
    context->RecList.Clear();
    if (record) context->RecList.Add(record);
    context->MaxCount = context->RecList.Count();
    context->SetRecord(record);
    context->CardMemo = frame;
    return context->GetQvStrMacro();
}

void TGraCardDlg::ResetDetailsCaps() {
    if (!Summary) return;
    if (TQvStrGrid* grid = TableGrid()) grid->ResetCapInfoList(Summary->GetDispCaps());
}

void TGraCardDlg::OpeDesignExecute() {
    ToggleDesign();
    // Only leaving design mode resets the table's captions.
    if (!Designing()) ResetDetailsCaps();
}

AnsiString TGraCardDlg::PrintLogText() const {
    CRuleFolder* def = GetRuleFolder();
    AnsiString text;
    text.sprintf("フォルダー %s のグラフカードを印刷。", def ? def->GetFullName().c_str() : "");
    return text;
}

void TGraCardDlg::OpePrintExecute(TObject* sender) {
    const bool wasDesigning = Designing();
    if (wasDesigning) OpeDesignExecute();
    // Without the right the card is not printed: the refusal ends the command.
    if (!MayOutput(0x400)) {
        if (wasDesigning) OpeDesignExecute();
        return;
    }
    if (CandHooks.Visible && CandHooks.Visible() && CandHooks.Close) CandHooks.Close();
    if (CheckSave()) {
        ChangeCount += SaveColumns();
        CRuleFolder* def = GetRuleFolder();
        AnsiString settings = def ? def->SearchGraPrInfo() : AnsiString();
        // Kept to compare after printing: the settings are written to the folder, and counted as a
        // change, only if the print altered them.
        const AnsiString before = settings;
        SetCardMacro();
        // A call with the dialog itself as sender is the non-interactive print.
        const bool interactive = sender != static_cast<TObject*>(this);
        if (PrintHook) PrintHook(*this, interactive, settings);
        else PrintThroughPreview(interactive, settings);
        if (settings != before && def) {
            def->SetGraPrInfo(settings);
            ++ChangeCount;
        }
    }
    if (wasDesigning) OpeDesignExecute();
}

void TGraCardDlg::OpeClipboardExecute() {
    const bool wasDesigning = Designing();
    if (wasDesigning) OpeDesignExecute();
    // Without the right nothing goes to the clipboard and nothing is logged.
    if (!MayOutput(0x200)) {
        if (wasDesigning) OpeDesignExecute();
        return;
    }
    if (CandHooks.Visible && CandHooks.Visible() && CandHooks.Close) CandHooks.Close();
    SetCardMacro();
    TQvSumCardPr printer;
    // The card source has to be set first; without it the printer makes no picture.
    printer.SumCardDlg = this;
    printer.CopyToClipboard();
    CRuleFolder* def = GetRuleFolder();
    AnsiString text;
    text.sprintf("フォルダー %s のグラフカード画面からクリップボードに出力。", def ? def->GetFullName().c_str() : "");
    FolderOperationLog("ログ", def ? def->GetTableName() : AnsiString(), "クリップボード出力", text);
    if (wasDesigning) OpeDesignExecute();
}

void TGraCardDlg::OpeEditCapExecute() {
    TQvCardMemo* frame = FrameOfTag(kTableTag);
    TQvStrGrid* grid = frame ? frame->GetGrid() : nullptr;
    TDetailCapDlg dialog(this);
    dialog.SetCaption("集計表カラム設定");
    if (EditCapPlaceGra.Y != -321) dialog.move(EditCapPlaceGra.X, EditCapPlaceGra.Y);
    dialog.SetRuleFolder(GetRuleFolder());
    CCapInfoList* caps = Summary ? Summary->GetDispCaps() : nullptr;
    dialog.SetCapInfoList(caps);
    if (grid)
        dialog.SetQvStrGrid(grid, {[grid] { return grid->GetHideCapRow(); }, [grid](bool hide) { grid->SetHideCapRow(hide); }});
    if (frame) frame->SetFocus();
    if (dialog.ShowModal() == mrOk && grid) {
        // The frame follows the grid's current rectangle before SaveColumns runs.
        frame->SetBounds(grid->Left(), grid->Top(), grid->Width(), grid->Height());
        dialog.GetCapInfoList(caps);
        ChangeCount += SaveColumns();
        ResetDetailsCaps();
        if (CRuleFolder* def = GetRuleFolder()) def->ModCountPlus(1);
    }
    // Remembered on cancel as well as on OK.
    EditCapPlaceGra = TPoint{dialog.x(), dialog.y()};
}

void TGraCardDlg::OpeEditChartExecute() {
    if (!ChartDlg || !Chart) return;
    // An open dialog is only raised; going on would add the chart a second time.
    if (ChartDlg->isVisible()) {
        ChartDlg->raise();
        return;
    }
    ChartDlg->AddChart(Chart);
    ChartDlg->CurChart = Chart;
    ChartDlg->ShowModal();
    // Undoes AddChart once the modal loop ends, so the dialog, which outlives this call, does not
    // keep the card's chart in its list.
    ChartDlg->DelChart(Chart);
}

TQvChart* TGraCardDlg::CardChart() const { return Chart.data(); }
