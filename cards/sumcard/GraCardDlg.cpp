// The chart card window; see GraCardDlg.h.
#include "cards/sumcard/GraCardDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QImage>

#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvStrGridCm.h"
#include "cards/sumcard/CardLayoutLines.h"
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
#include "views/DetailCapDlg.h"
#include "vcl/QtText.h"
#include "views/StringGridEx.h"

namespace {
constexpr int kTableTag = 1;
constexpr int kChartTag = 2;
TPoint EditCapPlaceGra{0, -321};

void PadTo(TStringList* list, int count) {
    while (list->Count() < count) list->Add(AnsiString());
}
void StoreLine(TStringList* list, int index, const AnsiString& line, int& changes) {
    PadTo(list, index + 1);
    if ((*list)[index] == line) return;
    list->Put(index, line);
    ++changes;
}
AnsiString CtrlLine(int left, int top, int width, int height, int tag) {
    AnsiString line;
    line.sprintf("Ctrl|%d|%d|%d|%d|||%d|%d|%d|%d", left, top, width, height, tag,
                 static_cast<int>(static_cast<uint32_t>(clWindow)), static_cast<int>(static_cast<uint32_t>(clWindow)),
                 static_cast<int>(static_cast<uint32_t>(clWindow)));
    return line;
}
}  // namespace

TGraCardDlg::TGraCardDlg(QWidget* owner) : TSumCardDlg(owner) {
    SetCaption("グラフカード表示");
    setMinimumSize(469, 512);
    BackButton->hide();
    NextButton->hide();
    EditCapButton->setText(ToQString(AnsiString("集計表カラム設定")));
    AddButton("グラフの設定", [this] { OpeEditChartExecute(); });
    AddButton("クリップボード", [this] { OpeClipboardExecute(); });
}

void TGraCardDlg::SetOrgChart(TQvChart* chart, TChartEditDlg* dialog) {
    OrgChart = chart;
    ChartDlg = dialog;
}

TStringList* TGraCardDlg::SearchLayoutList() { return Folder ? Folder->SearchGraCardInfoList() : nullptr; }

void TGraCardDlg::AdoptLayoutList(std::unique_ptr<TStringList> list) { Folder->GraCardInfoList = std::move(list); }

TQvCardMemo* TGraCardDlg::FrameOfTag(int tag) const {
    for (int i = 0; i < CardBox->Columns.Count(); ++i)
        if (CardBox->Columns.GetItem(i)->Memo()->Tag == tag) return CardBox->Columns.GetItem(i)->Memo();
    return nullptr;
}

TQvStrGrid* TGraCardDlg::TableGrid() const {
    TQvCardMemo* memo = FrameOfTag(kTableTag);
    return memo ? memo->GetGrid() : nullptr;
}

void TGraCardDlg::FormShow() {
    ChangeCount = 0;
    if (!Folder) return;
    LayoutList = SearchLayoutList();
    CardBox->Clear();
    SetGraphValue();
    if (LayoutList && LayoutList->Count() > 0) {
        int width, height, tag;
        if (CardLines::ReadFormLine((*LayoutList)[0], width, height, tag)) resize(width, height);
    }
    ApplyFreeLines(3);
    CardBox->show();
    InitCardMacro();
    SetCardMacro();
}

void TGraCardDlg::SetGraphValue() {
    const int width = std::max(CardBox->ClientWidth(), 64);
    int chartBottom = -1;
    if (ChartDlg) {
        TQvCardColumn* col = CardBox->Columns.Add();
        col->Label()->hide();
        TQvCardMemo* memo = col->Memo();
        memo->SetShowMode(cmChart);
        memo->Tag = kChartTag;
        Chart = new TQvChart(CardBox->Content());
        if (OrgChart) {
            Chart->Assign(*OrgChart);
            Chart->StyleStr = OrgChart->StyleStr;
            Chart->GraphKind = OrgChart->GraphKind;
            Chart->SummaryMod = OrgChart->SummaryMod;
        }
        int left = 0, top = 0, w = width, h = OrgChart ? OrgChart->height() : 240;
        if (LayoutList && LayoutList->Count() > 2) CardLines::ReadGridLine((*LayoutList)[2], left, top, w, h, nullptr);
        memo->SetBounds(left, top, w, h);
        Chart->setGeometry(left, top, w, h);
        Chart->show();
        ChartDlg->ShapeChart(Chart);
        memo->SetFixedMode(true);
        memo->SetVisible(false);
        chartBottom = top + h;
    }
    TQvCardColumn* col = CardBox->Columns.Add();
    col->DeleteLabel();
    col->AutoSize = false;
    col->SetCanEdit(false);
    TQvCardMemo* memo = col->Memo();
    memo->SetShowMode(cmGrid);
    memo->SetFixedMode(true);
    memo->Tag = kTableTag;
    TQvStrGrid* grid = memo->GetGrid();
    if (TStringGridEx* reference = TQvCardBox::ReferenceGrid) {
        grid->SetColor(reference->Color());
        grid->SetFixedColor(reference->FixedColor());
        grid->SetStripeColor(reference->StripeColor());
    }
    int left = 0, top = chartBottom >= 0 ? chartBottom + 8 : 0, w = width, h = 200;
    if (LayoutList && LayoutList->Count() > 1) CardLines::ReadGridLine((*LayoutList)[1], left, top, w, h, grid);
    memo->SetBounds(left, top, w, h);
    if (Summary) {
        grid->SetSummaryMod(Summary);
        grid->SetCapInfoList(Summary->GetDispCaps());
        int n = 0;
        grid->BeginRows();
        if (CStringsList* rows = Summary->GetDst())
            for (int i = 0; i < rows->Count(); ++i)
                if (TStringList* row = rows->Get(i)) grid->SetRowData(n++, row);
        grid->EndRows();
    }
    const bool snap = CardBox->SnapToGrid;  // the layout's places stand as stored
    CardBox->SnapToGrid = false;
    col->SetPos(left, top);
    CardBox->SnapToGrid = snap;
    grid->SetBounds(memo->Left(), memo->Top(), memo->Width(), memo->Height());
    grid->show();
}

int TGraCardDlg::SaveColumns() {
    if (!Folder) return 0;
    int changes = 0;
    std::unique_ptr<TStringList> privateList;
    TStringList* list;
    if (!Folder->GraCardInfoList) {
        privateList = std::make_unique<TStringList>();
        if (TStringList* inherited = Folder->SearchGraCardInfoList()) privateList->Assign(*inherited);
        list = privateList.get();
    } else {
        list = Folder->GraCardInfoList.get();
    }
    RestoreCardMacro();
    int fw = 0, fh = 0, tag = 0;
    PadTo(list, 1);
    if (!CardLines::ReadFormLine((*list)[0], fw, fh, tag) || fw != width() || fh != height())
        StoreLine(list, 0, CardLines::LineFromForm(x(), y(), width(), height(), 0), changes);
    const int sx = CardBox->HorzPosition(), sy = CardBox->VertPosition();
    if (TQvCardMemo* table = FrameOfTag(kTableTag))
        if (TQvStrGrid* grid = table->GetGrid())
            StoreLine(list, 1,
                      CardLines::LineFromGrid(grid, table->Left() + sx, table->Top() + sy, table->Width(),
                                              table->Height(), Font()),
                      changes);
    if (TQvCardMemo* chart = FrameOfTag(kChartTag))
        if (Chart)
            StoreLine(list, 2, CtrlLine(Chart->x() + sx, Chart->y() + sy, Chart->width(), Chart->height(), kChartTag),
                      changes);
    StoreFreeLines(list, 4, changes);
    if (privateList && changes > 0) {
        AdoptLayoutList(std::move(privateList));
        LayoutList = Folder->GraCardInfoList.get();
    }
    InitCardMacro();
    SetCardMacro();
    return changes;
}

TQvStrMacro* TGraCardDlg::GetStrMacro(TQvCardMemo* frame) {
    if (!SumMacro || !Rows || Rows->Count() == 0) return nullptr;
    TStringList* row = Rows->Get(0);
    SumMacro->Count = 1;
    SumMacro->CurRow = row;
    SumMacro->RecList.Clear();
    TStringList* record = nullptr;
    if (TList* records = Summary->GetSrcList(row))
        for (int i = 0; i < records->Count() && !record; ++i) record = static_cast<TStringList*>(records->Items(i));
    if (record) SumMacro->RecList.Add(record);
    SumMacro->MaxCount = SumMacro->RecList.Count();
    SumMacro->SetRecord(record);
    SumMacro->CardMemo = frame;
    return SumMacro->GetQvStrMacro();
}

void TGraCardDlg::ResetDetailsCaps() {
    if (!Summary) return;
    if (TQvStrGrid* grid = TableGrid()) grid->ResetCapInfoList(Summary->GetDispCaps());
}

void TGraCardDlg::OpeDesignExecute() {
    const bool on = !Designing();
    CardBox->SetEditting(on);
    if (DesignHook) DesignHook(*this, on);
    if (!on) ResetDetailsCaps();
}

AnsiString TGraCardDlg::PrintLogText() const {
    AnsiString text;
    text.sprintf("フォルダー %s のグラフカードを印刷。", Folder ? Folder->GetFullName().c_str() : "");
    return text;
}

void TGraCardDlg::OpePrintExecute(TObject* sender) {
    const bool wasDesigning = Designing();
    if (wasDesigning) OpeDesignExecute();
    // Without the right the card is not printed: the refusal ends the command.
    if (Folder && !FolderCheckAccess(Folder, 0x400)) {
        QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", MB_OK);
        if (wasDesigning) OpeDesignExecute();
        return;
    }
    if (CheckSave()) {
        ChangeCount += SaveColumns();
        AnsiString settings = Folder ? Folder->SearchGraPrInfo() : AnsiString();
        const AnsiString before = settings;
        SetCardMacro();
        const bool interactive = sender != static_cast<TObject*>(this);
        if (PrintHook) PrintHook(*this, interactive, settings);
        else PrintThroughPreview(interactive, settings);
        if (settings != before && Folder) {
            Folder->SetGraPrInfo(settings);
            ++ChangeCount;
        }
    }
    if (wasDesigning) OpeDesignExecute();
}

void TGraCardDlg::OpeClipboardExecute() {
    const bool wasDesigning = Designing();
    if (wasDesigning) OpeDesignExecute();
    if (Folder && !FolderCheckAccess(Folder, 0x200)) {
        QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", MB_OK);
        if (wasDesigning) OpeDesignExecute();
        return;
    }
    SetCardMacro();
    TQvSumCardPr printer;
    printer.SumCardDlg = this;
    printer.CopyToClipboard();
    AnsiString text;
    text.sprintf("フォルダー %s のグラフカード画面からクリップボードに出力。", Folder ? Folder->GetFullName().c_str() : "");
    FolderOperationLog("ログ", Folder ? Folder->GetTableName() : AnsiString(), "クリップボード出力", text);
    if (wasDesigning) OpeDesignExecute();
}

void TGraCardDlg::OpeEditCapExecute() {
    TQvCardMemo* frame = FrameOfTag(kTableTag);
    TQvStrGrid* grid = frame ? frame->GetGrid() : nullptr;
    TDetailCapDlg dialog(this);
    dialog.SetCaption("集計表カラム設定");
    if (EditCapPlaceGra.Y != -321) dialog.move(EditCapPlaceGra.X, EditCapPlaceGra.Y);
    dialog.SetRuleFolder(Folder);
    CCapInfoList* caps = Summary ? Summary->GetDispCaps() : nullptr;
    dialog.SetCapInfoList(caps);
    if (grid)
        dialog.SetQvStrGrid(grid, {[grid] { return grid->GetHideCapRow(); }, [grid](bool hide) { grid->SetHideCapRow(hide); }});
    if (frame) frame->SetFocus();
    if (dialog.ShowModal() == mrOk && grid) {
        frame->SetBounds(grid->Left(), grid->Top(), grid->Width(), grid->Height());
        dialog.GetCapInfoList(caps);
        ChangeCount += SaveColumns();
        ResetDetailsCaps();
        if (Folder) Folder->ModCountPlus(1);
    }
    EditCapPlaceGra = TPoint{dialog.x(), dialog.y()};
}

void TGraCardDlg::OpeEditChartExecute() {
    if (!ChartDlg || !Chart) return;
    if (ChartDlg->isVisible()) {
        ChartDlg->raise();
        return;
    }
    ChartDlg->AddChart(Chart);
    ChartDlg->CurChart = Chart;
    ChartDlg->ShowModal();
    ChartDlg->DelChart(Chart);
}

TQvChart* TGraCardDlg::CardChart() const { return Chart.data(); }
