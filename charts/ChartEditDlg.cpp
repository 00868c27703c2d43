// TChartEditDlg: the window, binding a summary, the column boxes and the rebuild steps around the worker.
#include "charts/ChartEditDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>

#include <algorithm>

#include "charts/ChartCalc.h"
#include "charts/ChartLooksApply.h"
#include "charts/ChtRangeFrame.h"
#include "charts/LabelCed.h"
#include "charts/PlaceControl.h"
#include "charts/QvChart.h"
#include "charts/SummaryChartData.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"
#include "summary/SummaryMod.h"
#include "vcl/Menus.h"
#include "vcl/Timer.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"

int TChartEditDlg::MaxGraphPoint = 100000;
std::function<bool(QWidget*, UnicodeString&)> TChartEditDlg::SelectFolder;

using chartform::AddLabel;
using chartform::Place;

namespace {

const char* const kKinds[] = {"棒（縦）", "棒（横）", "折れ線", "円",       "面",
                              "積重ね 100%", "横並び 100%", "パレート図", "散布図", "棒＆折れ線"};

TCheckBox* Check(QWidget* parent, const AnsiString& text, int x, int y, int w = 110) {
    TCheckBox* c = Place<TCheckBox>(parent, x, y, w, 20);
    c->SetCaption(text);
    return c;
}

// Data labels formatted as the summary's value columns (none without a summary).
TMarkFormat FormatOf(CSummaryMod* summary) {
    if (!summary) return TMarkFormat{};
    return TMarkFormat{[summary](double x) { return summary->FormatSumVal(x); },
                       [summary](double x) { return summary->FormatSum2Val(x); }};
}

int IndexOf(const TComboBox* box, const AnsiString& text) {
    for (int i = 0; i < box->ItemCount(); ++i)
        if (box->Items(i) == text) return i;
    return -1;
}

}  // namespace

TChartEditDlg::TChartEditDlg(QWidget* owner) : TForm(owner) {
    SetCaption("グラフの設定");
    BuildControls();
    BuildPopupMenu();
    ChtRangeFrame = new TChtRangeFrame(this);
    ChtRangeFrame->SetOnExecute([this](TObject* s) { ChtRangeExecute(s); });
    rebuild_ = std::make_unique<TChartRebuild>(this, std::vector<TChart*>{}, [this] { return PrepareRebuild(); });
    rebuild_->OnDone = [this] { FinishRebuild(rebuild_->ParetoRefused); };
    OnShow = [this](TObject*) {
        const bool placed = EditedControl != nullptr;
        FolderSheet->SetTabVisible(placed);
        PlaceSheet->SetTabVisible(placed);
        if (!placed && (PageControl1->ActivePage() == FolderSheet || PageControl1->ActivePage() == PlaceSheet))
            PageControl1->SetActivePage(GeneralSheet);
        ShowPosSiz();
        SaveBtn->setVisible(static_cast<bool>(OnSaveEvent));
    };
    CentreOverOwner();
}

TChartEditDlg::~TChartEditDlg() {
    rebuild_.reset();  // stops a running worker before the charts lose their handlers
    delete Timer1;
    ClearSeriesLabels();
    // The range frame may sit on a chart's parent: it goes with this window.
    delete ChtRangeFrame;
    for (TChart* chart : Charts) {
        UnhookChart(chart);
        if (dynamic_cast<TQvChart*>(chart)) continue;  // a chart control keeps its own handlers
        chart->OnGetAxisLabel = nullptr;
        for (int i = 0; i < chart->SeriesCount(); ++i) chart->Series(i)->OnGetMarkText = nullptr;
    }
    delete SeriPopupMenu;
}

void TChartEditDlg::BuildControls() {
    SetClientWidth(460);
    SetClientHeight(444);
    AddLabel(this, "グラフの種類", 8, 10);
    KindBox = Place<TComboBox>(this, 90, 6, 140, 24);
    KindBox->setEditable(false);
    for (const char* k : kKinds) KindBox->AddItem(k);
    KindBox->SetItemIndex(0);
    CheckBox6 = Check(this, "3D", 240, 8, 44);
    CheckBox6->SetChecked(true);
    OrthogonalCb = Check(this, "直交", 286, 8, 54);
    OrthogonalCb->SetChecked(true);
    CheckBox7 = Check(this, "転置", 8, 36, 60);
    CheckBox33 = Check(this, "複数", 70, 36, 60);
    CheckBox34 = Check(this, "ドリルダウン", 132, 36, 110);

    PageControl1 = Place<TPageControl>(this, 8, 62, 444, 340);
    GeneralSheet = new TTabSheet(PageControl1, "全般");
    GraphRg = Place<TRadioGroup>(GeneralSheet, 8, 8, 200, 120);
    GraphRg->SetCaption("並びと重ね");
    GraphRg->SetItems({"縦並び", "横並び", "積重ね", "積重ね 100%"}, 1);
    GraphRg->SetItemIndex(0);
    GraphRg->hide();
    BarStyleRg = Place<TRadioGroup>(GeneralSheet, 216, 8, 210, 150);
    BarStyleRg->SetCaption("棒グラフの種類");
    BarStyleRg->SetItems({"四角形", "矢印", "円筒", "四角錘", "逆四角錘", "楕円", "グラデーション"}, 2);
    BarStyleRg->SetItemIndex(0);
    PointStyleBox = Place<TComboBox>(GeneralSheet, 140, 168, 140, 24);
    ScatterPointBox = Place<TComboBox>(GeneralSheet, 140, 198, 140, 24);
    for (TComboBox* box : {PointStyleBox, ScatterPointBox}) {
        box->setEditable(false);
        for (const char* p : {"四角", "丸", "三角", "下向き三角", "十字", "斜十字", "米十字", "菱形", "小点", "無",
                              "左向き三角", "右向き三角"})
            box->AddItem(p);
        box->SetItemIndex(0);
    }
    // The pages in their order; the appearance pages are filled by BuildLookPages.
    KindSheet = new TTabSheet(PageControl1, "種類別");
    AxisSheet = new TTabSheet(PageControl1, "軸");
    LabelSheet = new TTabSheet(PageControl1, "ラベル");
    LegendSheet = new TTabSheet(PageControl1, "凡例");
    TitleSheet = new TTabSheet(PageControl1, "見出");
    AddLabel(TitleSheet, "上部", 8, 8);
    TitleMemo = Place<TMemo>(TitleSheet, 60, 6, 360, 60);
    AddLabel(TitleSheet, "左軸", 8, 78);
    LeftTitleEdit = Place<TEdit>(TitleSheet, 60, 74, 360, 24);
    AddLabel(TitleSheet, "右軸", 8, 108);
    RightTitleEdit = Place<TEdit>(TitleSheet, 60, 104, 360, 24);
    AddLabel(TitleSheet, "下軸", 8, 138);
    BottomTitleEdit = Place<TEdit>(TitleSheet, 60, 134, 360, 24);

    MarksCb = Check(LabelSheet, "データラベルを表示", 8, 8, 200);
    MultiLineCb = Check(LabelSheet, "複数行で表示", 8, 32, 200);
    AverageCb = Check(LabelSheet, "平均線を引く", 8, 64, 200);
    RegressionCb = Check(LabelSheet, "回帰線を引く", 8, 88, 200);

    ValueSheet = new TTabSheet(PageControl1, "値");
    AddLabel(ValueSheet, "視点", 8, 12);
    ViewBox = Place<TComboBox>(ValueSheet, 60, 8, 300, 24);
    AddLabel(ValueSheet, "集計", 8, 42);
    SumBox = Place<TComboBox>(ValueSheet, 60, 38, 300, 24);
    AddLabel(ValueSheet, "集計２", 8, 72);
    Sum2Box = Place<TComboBox>(ValueSheet, 60, 68, 300, 24);
    for (TComboBox* box : {ViewBox, SumBox, Sum2Box}) box->setEditable(false);
    Sum2Box->setEnabled(false);

    BuildColorPages();
    PlaceSheet = new TTabSheet(PageControl1, "配置");
    FolderSheet = new TTabSheet(PageControl1, "フォルダ");
    FolFullNameEdit = Place<TEdit>(FolderSheet, 8, 8, 330, 24);
    FolFullNameEdit->setReadOnly(true);
    SelFolBtn = Place<TButton>(FolderSheet, 344, 8, 88, 24);
    SelFolBtn->SetCaption("フォルダ選択");
    SelFolBtn->OnClick = [this](TObject*) {
        UnicodeString path = FolderFullName;
        if (!SelectFolder || !SelectFolder(this, path)) return;
        // The folder selection ends each name with a line break (CR LF); the path keeps line feeds only.
        path.erase(std::remove(path.begin(), path.end(), u'\r'), path.end());
        SetFolFullNameEdit(FolderFullName = path);
    };
    PageControl1->SetActivePage(GeneralSheet);

    SaveBtn = Place<TButton>(this, 260, 410, 92, 26);
    SaveBtn->SetCaption("設定を保存");
    SaveBtn->OnClick = [this](TObject*) {
        if (!Busy && OnSaveEvent) OnSaveEvent(this);
    };
    OKBtn = Place<TButton>(this, 360, 410, 92, 26);
    OKBtn->SetCaption("閉じる");
    OKBtn->OnClick = [this](TObject*) { Close(); };
    // The pages grow with the window and the buttons keep to its bottom right; it is never smaller than
    // its first size, so nothing falls outside.
    PageControl1->SetAnchors({akLeft, akTop, akRight, akBottom});
    SaveBtn->SetAnchors({akRight, akBottom});
    OKBtn->SetAnchors({akRight, akBottom});
    setMinimumSize(ClientWidth(), ClientHeight());

    for (TComboBox* box : {ViewBox, SumBox, Sum2Box, KindBox}) box->OnChange = [this, box](TObject*) { ViewBoxChange(box); };
    // Transposing is the summary's own flag: the click sets it, and the rebuild draws the summary so.
    QObject::connect(CheckBox7, &QCheckBox::clicked, [this] {
        if (Busy || !SummaryMod) return;
        if (SummaryMod->GetExchRowCol() != CheckBox7->Checked()) {
            SummaryMod->SetExchRowCol(CheckBox7->Checked());
            RequestRebuild();
        }
        CheckBox33->setEnabled(!CheckBox7->Checked());
    });
    // Several summaries and drill-down change the data drawn: a rebuild.
    for (TCheckBox* c : {CheckBox33, CheckBox34})
        QObject::connect(c, &QCheckBox::clicked, [this] {
            if (!Busy) RequestRebuild();
        });
    GraphRg->OnClick = [this](TObject*) {
        if (!Busy) RequestRebuild();
    };
    // Titles follow the typing; 適用 puts them on every chart too.
    for (TEdit* e : {LeftTitleEdit, RightTitleEdit, BottomTitleEdit}) e->OnChange = [this](TObject*) { CheckFlagChanged(); };
    TitleMemo->OnChange = [this](TObject*) { CheckFlagChanged(); };
    BuildLookPages();
    // The pages in the order the user reads them.
    TTabSheet* const order[] = {GeneralSheet, KindSheet,  AxisSheet, LabelSheet, LegendSheet,
                                      TitleSheet,   ColorSheet, FontSheet, PenSheet,   ValueSheet,
                                      PlaceSheet,   FolderSheet, CopySheet};
    for (int i = 0; i < int(std::size(order)); ++i) PageControl1->MovePage(order[i], i);
}

void TChartEditDlg::CheckFlagChanged() {
    // While the worker fills the charts they are left alone: the rebuild applies every setting at its end.
    if (Busy || rebuild_->Shaping()) return;
    for (TChart* chart : Charts) ApplyToChart(chart);
    if (OnChanged) OnChanged(this);
}

// ---- The chart list

int TChartEditDlg::AddChart(TChart* chart) {
    if (!chart) return -1;
    auto it = std::find(Charts.begin(), Charts.end(), chart);
    if (it == Charts.end()) {
        Charts.push_back(chart);
        rebuild_->SetCharts(Charts);
        HookChart(chart);
        FillUnsetFonts(chart);
        it = Charts.end() - 1;
    }
    const int index = int(it - Charts.begin());
    if (index == 0) {
        CurChart = chart;
        auto* qv = dynamic_cast<TQvChart*>(chart);
        FolderFullName = qv ? Cp932ToUtf16(qv->FolderName) : UnicodeString();
        SetFolFullNameEdit(FolderFullName);
        SetupChartColors();
    }
    return index;
}

void TChartEditDlg::DelChart(TChart* chart) {
    auto it = std::find(Charts.begin(), Charts.end(), chart);
    if (it == Charts.end()) return;
    const bool first = it == Charts.begin();
    UnhookChart(chart);
    Charts.erase(it);
    rebuild_->SetCharts(Charts);
    if (Charts.empty()) CurChart = nullptr;
    else if (first) AddChart(Charts.front());
}

void TChartEditDlg::SetPumpWhileShaping(bool pump) {
    pump_ = pump;
    rebuild_->PumpWhileShaping = pump;
}

void TChartEditDlg::SetFolFullNameEdit(const UnicodeString& path) {
    AnsiString text = Utf16ToCp932(path);
    AnsiString shown;
    if (!text.IsEmpty() && text[1] != '\n') shown = "/";
    for (int i = 1; i <= text.Length(); ++i) shown += text[i] == '\n' ? AnsiString("/") : text.SubString(i, 1);
    FolFullNameEdit->SetText(shown);
}

// ---- Binding a summary and choosing its columns

void TChartEditDlg::SetSummaryMod(CSummaryMod* summary, const AnsiString& style) {
    if (Busy) return;
    BoundSummary = SummaryMod = summary;
    PendingStyle = style;
    StyleBeforePaste = UnicodeString();
    givenStyle_ = !style.IsEmpty();
    if (!summary) {
        LastFolder = nullptr;
        ClearGraph();
        ClearTitle();
        return;
    }
    TStringList cols;
    summary->GetViewCols(&cols);
    const AnsiString current = ViewBox->Text();
    Busy = true;
    ViewBox->Clear();
    for (int i = 0; i < cols.Count(); ++i) ViewBox->AddItem(cols[i]);
    const int found = IndexOf(ViewBox, current), valid = summary->GetValidViewIndex();
    int sel = std::max(found, valid);
    if (summary->RuleFolder != viewBoxFolder_) {
        viewBoxFolder_ = summary->RuleFolder;
        if (givenStyle_) sel = 0;
    }
    ViewBox->SetItemIndex(std::min(sel, ViewBox->ItemCount() - 1));
    Busy = false;
    TitleGeneration = RebuildCount;
    ViewBoxChange(ViewBox);
}

void TChartEditDlg::FillSumBoxes(int view) {
    TStringList cols;
    if (SummaryMod) SummaryMod->GetSumCols(view, &cols);
    const AnsiString sum = SumBox->Text(), sum2 = Sum2Box->Text();
    const bool busy = Busy;
    Busy = true;
    SumBox->Clear();
    Sum2Box->Clear();
    for (int i = 0; i < cols.Count(); ++i) {
        SumBox->AddItem(cols[i]);
        Sum2Box->AddItem(cols[i]);
    }
    int a = IndexOf(SumBox, sum), b = IndexOf(Sum2Box, sum2);
    if (a < 0) a = 0;
    if (b < 0) b = cols.Count() >= 2 ? 1 : 0;
    if (a == b) b = b + 1 < cols.Count() ? b + 1 : 0;
    SumBox->SetItemIndex(cols.Count() ? a : -1);
    Sum2Box->SetItemIndex(cols.Count() ? b : -1);
    Busy = busy;
}

void TChartEditDlg::ViewBoxChange(QObject* sender) {
    if (Busy || !SummaryMod) return;
    if (sender == ViewBox) FillSumBoxes(ViewBox->ItemIndex());
    RequestRebuild();
}

void TChartEditDlg::AssignStyle(TChartEditDlg* other) {
    if (!other) return;
    SummaryMod = other->SummaryMod;
    SetStyleFromStr(other->GetStyleStr());
}

void TChartEditDlg::GetParam(TQvChart* chart) {
    if (!chart) return;
    // A style not yet applied by a rebuild (a dialog that was never shown) is applied before it is read back.
    if (!PendingStyle.IsEmpty()) {
        Busy = true;
        SetStyleFromStr(PendingStyle);
        Busy = false;
        PendingStyle = AnsiString();
    }
    chart->StyleStr = GetStyleStr();
    CopyState(chart);
    chart->FolderName = Utf16ToCp932(FolderFullName);
}

void TChartEditDlg::CopyState(TQvChart* chart) const {
    chart->GraphKind = KindBox->ItemIndex() < 0 ? 0 : KindBox->ItemIndex();
    chart->SumStrings = SumStrings;
    chart->SummaryMod = SummaryMod;
    std::copy(MarkContents, MarkContents + 4, chart->MarkContents);
    chart->DrawAverage = AverageCb->Checked();
    chart->DrawRegression = RegressionCb->Checked();
    chart->MultiLineMarks = MultiLineCb->Checked();
    chart->StackMode = GraphRg->ItemIndex();
    chart->MarkFormat = FormatOf(SummaryMod);
}

// ---- Rebuilding

bool TChartEditDlg::IsThRunning() const { return rebuild_->Shaping(); }

void TChartEditDlg::RequestRebuild() { rebuild_->Request(); }

void TChartEditDlg::Terminate() {
    rebuild_->Terminate();
    QApplication::processEvents();
}

void TChartEditDlg::GraphDataChanged() {
    if (!SummaryMod) {
        ViewStrings.clear();
        SumStrings.clear();
        return;
    }
    rebuild_->Rebuild();
}

void TChartEditDlg::ShapeChart(TChart* chart) {
    // The preparation empties every registered chart (the main window's among them), as a rebuild does:
    // they are shaped again with the given one, so they stay drawn.
    std::unique_ptr<IChartData> data = PrepareRebuild();
    bool refused = false;
    if (data) {
        TChartShaper shaper(rebuild_->Settings, TShapeHooks{});
        refused = shaper.Shape(*chart, *data) == srParetoRefused;
        for (TChart* registered : Charts)
            if (registered != chart && shaper.Shape(*registered, *data) == srParetoRefused) refused = true;
    }
    FinishRebuild(refused);
}

void TChartEditDlg::ClearGraph() {
    ViewStrings.clear();
    SumStrings.clear();
    for (TChart* chart : Charts) ClearChart(chart);
}

void TChartEditDlg::ClearTitle() {
    const bool busy = Busy;
    Busy = true;
    TitleMemo->SetText(AnsiString());
    LeftTitleEdit->SetText(AnsiString());
    RightTitleEdit->SetText(AnsiString());
    BottomTitleEdit->SetText(AnsiString());
    Busy = busy;
}

void TChartEditDlg::ClearChart(TChart* chart) {
    chart->RemoveAllSeries();
    chart->Title = chart->SubTitle = AnsiString();
    chart->LeftAxis.Title = chart->RightAxis.Title = chart->BottomAxis.Title = AnsiString();
    chart->LeftAxis.Inverted = false;
    // The first chart is current again; the folder chosen on the folder page stays.
    if (!Charts.empty() && chart == Charts.front()) CurChart = chart;
    if (auto* w = dynamic_cast<QWidget*>(chart)) w->update();
}

bool TChartEditDlg::KeepStyle(CRuleFolder* previous, CRuleFolder* folder) const {
    auto owner = [](CRuleFolder* f) -> CRuleFolder* {
        for (; f; f = f->Parent)
            if (!f->ChartStyle.IsEmpty()) return f;
        return nullptr;
    };
    return owner(previous) == owner(folder);
}

std::unique_ptr<IChartData> TChartEditDlg::PrepareRebuild() {
    // A range released by "範囲選択の解除" comes back with its frame; any other range ends with the rebuild.
    if (PendingRangeRect.Right - PendingRangeRect.Left > 0) {
        RangeRect = PendingRangeRect;
        PendingRangeRect = TChartRect{};
        if (CurChart) ChtRangeFrame->SetVisible(CurChart, true);
    } else {
        ChtRangeFrame->hide();
        RangeRect = TChartRect{};
    }
    MouseBusy = DragMoves = 0;
    ClearSeriesLabels();
    ViewStrings.clear();
    SumStrings.clear();
    transposeSwitched_ = false;
    if (!SummaryMod) return nullptr;
    // Scatter and bar-and-line charts read the summary untransposed; the flag comes back afterwards.
    const int kindItem = KindBox->ItemIndex();
    savedTranspose_ = SummaryMod->GetExchRowCol();
    if (kindItem == 8 || kindItem == 9) {
        transposeSwitched_ = true;
        SummaryMod->SetExchRowCol(false);
    }
    ClearGraph();
    GraphKind = 0;
    // Folder and titles: kept only on the same folder within one binding.
    CRuleFolder* previous = LastFolder;
    CRuleFolder* folder = Charts.empty() ? nullptr : SummaryMod->RuleFolder;
    if (!(folder && folder == previous && RebuildCount == TitleGeneration)) ClearTitle();
    LastFolder = folder;
    ++RebuildCount;
    if (!folder) return nullptr;
    // Style: the folder's own (or its ancestor's) when the folder changed to another style owner. A style
    // the host gave is always applied: it is the style the host shows.
    if (PendingStyle.IsEmpty() && folder != previous) PendingStyle = folder->GetChartStyle();
    if (!PendingStyle.IsEmpty() && !givenStyle_ && KeepStyle(previous, folder)) PendingStyle = AnsiString();
    givenStyle_ = false;
    // Moving to a folder without any chart style draws it as the summary lists it: a transposition chosen
    // or pasted in the folder before stays there.
    if (previous && folder != previous && PendingStyle.IsEmpty() && folder->GetChartStyle().IsEmpty()) {
        savedTranspose_ = false;
        if (SummaryMod->GetExchRowCol()) SummaryMod->SetExchRowCol(false);
    }
    if (!PendingStyle.IsEmpty()) {
        Busy = true;
        const int view = ViewBox->ItemIndex();
        TNotifyEvent changed = std::move(OnChanged);  // called once, after the rebuild
        OnChanged = nullptr;
        SetStyleFromStr(PendingStyle);
        OnChanged = std::move(changed);
        if (view >= 0 && view < ViewBox->ItemCount() && folder->ChartStyle.IsEmpty()) ViewBox->SetItemIndex(view);
        PendingStyle = AnsiString();
        const bool transpose = CheckBox7->isEnabled() && CheckBox7->Checked();
        if (transpose != SummaryMod->GetExchRowCol()) SummaryMod->SetExchRowCol(transpose);
        Busy = false;
    }
    // Flags.
    Busy = true;
    CheckBox7->SetChecked(SummaryMod->GetExchRowCol());
    CheckBox33->setEnabled(!SummaryMod->GetExchRowCol());
    const bool plural = CheckBox33->isEnabled() && CheckBox33->Checked();
    if (plural != SummaryMod->GetHukusuu()) SummaryMod->SetHukusuu(plural);
    const bool drill = CheckBox34->isEnabled() && CheckBox34->Checked();
    if (drill != SummaryMod->GetFlagDrillDown()) SummaryMod->SetFlagDrillDown(drill);
    // Boxes.
    TStringList cols;
    SummaryMod->GetViewCols(&cols);
    const AnsiString viewText = ViewBox->Text();
    ViewBox->Clear();
    for (int i = 0; i < cols.Count(); ++i) ViewBox->AddItem(cols[i]);
    ViewBox->SetItemIndex(cols.Count() ? std::max(0, IndexOf(ViewBox, viewText)) : -1);
    FillSumBoxes(ViewBox->ItemIndex());
    // Kind.
    GraphKind = KindBox->ItemIndex() < 0 ? 0 : KindBox->ItemIndex();
    const bool xy = GraphKind == 8 || GraphKind == 9;
    Sum2Box->setEnabled(xy);
    CheckBox7->setEnabled(!xy);
    CheckBox33->setEnabled(!xy && !CheckBox7->Checked());
    if (xy) {
        SummaryMod->SetExchRowCol(false);
        SummaryMod->SetHukusuu(false);
    }
    Busy = false;
    // Lists.
    auto data = std::make_unique<TSummaryChartData>(SummaryMod, std::max(0, ViewBox->ItemIndex()),
                                                    std::max(0, SumBox->ItemIndex()), std::max(0, Sum2Box->ItemIndex()));
    for (int j = 0; j < data->CategoryCount(); ++j) ViewStrings.push_back(data->Category(j));
    for (int i = 0; i < data->CaptionCount(); ++i) SumStrings.push_back(data->Caption(i));
    // Titles the user left empty.
    Busy = true;
    if (TitleMemo->Text().IsEmpty()) TitleMemo->SetText(SummaryMod->GetGraphTitle());
    const long long n = static_cast<long long>(ViewStrings.size()) * SumStrings.size();
    if (n < 1) {
        LastFolder = nullptr;
        Busy = false;
        return nullptr;
    }
    int t = GraphKind == 7 ? 0 : GraphKind;
    // An axis title still as the last rebuild filled it in names what that kind drew: it is filled afresh.
    // A title the user typed stays.
    TEdit* const titles[] = {LeftTitleEdit, RightTitleEdit, BottomTitleEdit};
    for (int k = 0; k < 3; ++k) {
        if (!autoTitles_[k].IsEmpty() && titles[k]->Text() == autoTitles_[k]) titles[k]->SetText(AnsiString());
        autoTitles_[k] = AnsiString();
    }
    auto fill = [&](TEdit* e, const AnsiString& text) {
        if (!e->Text().IsEmpty()) return;
        e->SetText(text);
        for (int k = 0; k < 3; ++k)
            if (titles[k] == e) autoTitles_[k] = text;
    };
    if ((t == 2 || t == 4) && n == 1) {
        QvMessageBox("データが１つなので、棒グラフで表示します。", "棒グラフ表示", MB_OK);
        t = 0;
        fill(LeftTitleEdit, SummaryMod->GetLeftAxisTitle());
    } else if (t == 1 || t == 6) {
        fill(BottomTitleEdit, SummaryMod->GetLeftAxisTitle());
    } else if (t == 8) {
        fill(LeftTitleEdit, SummaryMod->GetLeftAxisTitle());
        fill(BottomTitleEdit, SummaryMod->GetBottomAxisTitle());
    } else {
        fill(LeftTitleEdit, SummaryMod->GetLeftAxisTitle());
        if (t == 9) fill(RightTitleEdit, SummaryMod->GetRightAxisTitle());
    }
    Busy = false;
    TShapeSettings& set = rebuild_->Settings;
    set.GraphKind = GraphKind;
    set.MaxPoints = MaxGraphPoint;
    set.StackMode = GraphRg->ItemIndex();
    return data;
}

void TChartEditDlg::FinishRebuild(bool paretoRefused) {
    if (transposeSwitched_ && SummaryMod) {
        Busy = true;
        SummaryMod->SetExchRowCol(savedTranspose_);
        Busy = false;
        transposeSwitched_ = false;
    }
    // A Pareto chart that could not be one (its message told why) was shaped as a bar chart: the kind box
    // reads what the charts show, and the charts' looks and kept kind follow it. No rebuild is asked.
    if (paretoRefused && KindBox->ItemIndex() == 7) {
        Busy = true;
        KindBox->SetItemIndex(0);
        Busy = false;
        GraphKind = 0;
    }
    for (TChart* chart : Charts) {
        ApplyToChart(chart);
        InstallHandlers(chart);
        if (auto* w = dynamic_cast<QWidget*>(chart)) w->update();
    }
    // The arrangement choice is for plain bar charts only.
    const int t = GraphKind == 7 ? -1 : GraphKind;
    const bool bars = CurChart && CurChart->SeriesCount() > 0 &&
                      (CurChart->Series(0)->Kind() == skBar || CurChart->Series(0)->Kind() == skHorizBar);
    arrangementOffered_ = bars && (t == 0 || t == 1);
    GraphRg->setVisible(arrangementOffered_);
    if (OnChanged) OnChanged(this);
}

void TChartEditDlg::ApplyToChart(TChart* chart) {
    ReadControls(Looks);
    ChartLooksApply::GetChartValue(Looks, std::max(0, KindBox->ItemIndex()), *chart);
    if (auto* qv = dynamic_cast<TQvChart*>(chart)) {
        CopyState(qv);
        qv->update();
    }
}

void TChartEditDlg::InstallHandlers(TChart* chart) {
    if (auto* qv = dynamic_cast<TQvChart*>(chart)) {
        qv->InstallHandlers();
        return;
    }
    // A plain chart draws with the dialog's settings.
    if (GraphKind == 5 || GraphKind == 6)
        chart->OnGetAxisLabel = [this, chart](const TChartAxis& axis, int index, AnsiString& label) {
            ChartCalc::AxisLabel100(axis, *chart, index, GraphKind, SumStrings, label);
        };
    else
        chart->OnGetAxisLabel = nullptr;
    for (int i = 0; i < chart->SeriesCount(); ++i)
        chart->Series(i)->OnGetMarkText = [this](const TChartSeries& s, int index, AnsiString& text) {
            text = ChartCalc::MarkText(s, index, GraphKind, GraphRg->ItemIndex(), MultiLineCb->Checked(),
                                       FormatOf(SummaryMod), MarkContents);
        };
}
