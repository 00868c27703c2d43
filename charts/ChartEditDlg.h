// TChartEditDlg: the chart settings window "グラフの設定". It edits a list of charts at once, binds one
// summary, turns the summary's categories and value columns into series (in the shaping worker, behind
// TChartRebuild) and rebuilds the charts when the bound data or the chart kind changes. Rebuild requests
// are posted and folded: any number arriving during a rebuild give exactly one more rebuild.
// Hosts: the main window (its main chart, all six closures), result frames (no save button, no pumping)
// and chart controls on layouts (edited modally, read back with GetParam).
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "charts/ChartRebuild.h"
#include "rtl/UnicodeString.h"
#include "vcl/Form.h"

class CRuleFolder;
class CSummaryMod;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TMemo;
class TPageControl;
class TQvChart;
class TRadioGroup;
class TTabSheet;

class TChartEditDlg : public TForm {
public:
    explicit TChartEditDlg(QWidget* owner = nullptr);
    ~TChartEditDlg() override;

    // The data limit (settings Graph/MaxPoint), the same for every dialog.
    static int MaxGraphPoint;
    // Opens the folder selection over the main window's tree with path selected; true and the chosen path
    // (folder names joined by line feeds) on OK. Installed by the program; without it the button does nothing.
    static std::function<bool(QWidget* owner, UnicodeString& path)> SelectFolder;

    // Registers a chart (null: -1); the first one is current. Returns its index.
    int AddChart(TChart* chart);
    void DelChart(TChart* chart);
    int ChartCount() const { return int(Charts.size()); }
    TChart* CurChart = nullptr;
    // Shows the actions only the main window's chart offers.
    void SetMainChart(bool main);
    bool IsMainChart() const { return mainChart_; }

    // Binds a summary and a style text to apply at the next rebuild (ignored while Busy).
    void SetSummaryMod(CSummaryMod* summary, const AnsiString& style);
    CSummaryMod* GetSummaryMod() const { return SummaryMod; }
    // Takes over another dialog's summary and settings.
    void AssignStyle(TChartEditDlg* other);
    // Copies the dialog's state into a chart control.
    void GetParam(TQvChart* chart);

    // The style text of the dialog's settings, and applying one (unknown or missing fields keep the
    // setting as it is).
    AnsiString GetStyleStr() const;
    void SetStyleFromStr(const AnsiString& text);

    void SetOnSaveEvent(TNotifyEvent e) { OnSaveEvent = std::move(e); }
    void SetOnChanged(TNotifyEvent e) { OnChanged = std::move(e); }
    void SetOnDataChanged(TNotifyEvent e) { OnDataChanged = std::move(e); }
    void SetOnCapsChanged(TNotifyEvent e) { OnCapsChanged = std::move(e); }
    void SetOnAddFol(TNotifyEvent e) { OnAddFol = std::move(e); }
    void SetOnRuleFolderChanged(std::function<void(CRuleFolder*)> e) { OnRuleFolderChanged = std::move(e); }

    bool IsThRunning() const;
    // Stops a running shaping worker and skips the rebuild waiting after it; hosts call it before closing.
    void Terminate();
    // Posts a rebuild request (the change of a data-related control).
    void RequestRebuild();
    // Rebuilds every chart now.
    void GraphDataChanged();
    // Builds one chart's series at once on the calling thread.
    void ShapeChart(TChart* chart);
    void ClearGraph();
    void ClearTitle();
    void ClearChart(TChart* chart);
    // Whether rebuilds pump messages and show the progress window (else they wait for the worker).
    void SetPumpWhileShaping(bool pump);
    // The folder a layout's chart control shows, folder names joined by line feeds.
    void SetFolFullNameEdit(const UnicodeString& path);
    UnicodeString FolderFullName;
    QWidget* EditedControl = nullptr;  // a layout's chart control being edited; not owned

    // Controls (the names the hosts mirror).
    TComboBox *KindBox, *ViewBox, *SumBox, *Sum2Box;
    TCheckBox *CheckBox6, *OrthogonalCb, *CheckBox7, *CheckBox33, *CheckBox34;  // 3D, 直交, 転置, 複数, ドリルダウン
    TRadioGroup* GraphRg;  // 並びと重ね
    TRadioGroup* BarStyleRg;  // 棒グラフの種類
    TComboBox *PointStyleBox, *ScatterPointBox;  // 点の種類 of line points and of scatter points
    TCheckBox *MarksCb, *MultiLineCb, *AverageCb, *RegressionCb;
    TMemo* TitleMemo;
    TEdit *LeftTitleEdit, *RightTitleEdit, *BottomTitleEdit;
    TPageControl* PageControl1;
    TTabSheet *GeneralSheet, *TitleSheet, *LabelSheet, *ValueSheet, *FolderSheet;
    TEdit* FolFullNameEdit;
    TButton *SelFolBtn, *SaveBtn, *OKBtn;

    int GraphKind = 0;
    std::vector<AnsiString> ViewStrings, SumStrings;
    int MarkContents[4] = {1, 0, 0, 0};
    int RebuildCount = 1, TitleGeneration = 0;
    bool Busy = false;
    CRuleFolder* LastFolder = nullptr;
    AnsiString PendingStyle;

private:
    void BuildControls();
    void ViewBoxChange(QObject* sender);
    void FillSumBoxes(int view);
    // The rebuild's steps before the worker: titles, style, flags, boxes, lists; the chart data or null.
    std::unique_ptr<IChartData> PrepareRebuild();
    // After the worker: the charts' settings from the controls, handlers, the arrangement choice.
    void FinishRebuild();
    void ApplyToChart(TChart* chart);
    // The summary settings a chart control keeps for drawing without this window.
    void CopyState(TQvChart* chart) const;
    void InstallHandlers(TChart* chart);
    bool KeepStyle(CRuleFolder* previous, CRuleFolder* folder) const;
    void CheckFlagChanged();

    std::vector<TChart*> Charts;
    CSummaryMod* SummaryMod = nullptr;
    CSummaryMod* BoundSummary = nullptr;
    void* viewBoxFolder_ = nullptr;  // the folder whose columns ViewBox lists
    bool mainChart_ = false;
    bool savedTranspose_ = false, transposeSwitched_ = false;
    bool givenStyle_ = false;
    std::vector<AnsiString> carried_;  // the style's fields as last read (index 0 unused)  // PendingStyle came from the host, not from a folder
    TNotifyEvent OnSaveEvent, OnChanged, OnDataChanged, OnCapsChanged, OnAddFol;
    std::function<void(CRuleFolder*)> OnRuleFolderChanged;
    std::unique_ptr<TChartRebuild> rebuild_;
    bool pump_ = true;
};
