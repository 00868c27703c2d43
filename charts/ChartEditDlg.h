// TChartEditDlg: the chart settings window "グラフの設定". It edits a list of charts at once, binds one
// summary, turns the summary's categories and value columns into series (in the shaping worker, behind
// TChartRebuild) and rebuilds the charts when the bound data or the chart kind changes. Rebuild requests
// are posted and folded: any number arriving during a rebuild give exactly one more rebuild.
// Hosts: the main window (its main chart, all six closures), result frames (no save button, no pumping)
// and chart controls on layouts (edited modally, read back with GetParam).
#pragma once
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "charts/ChartLooks.h"
#include "charts/ChartRange.h"
#include "charts/ChartRebuild.h"
#include "rtl/StringList.h"
#include "rtl/UnicodeString.h"
#include "vcl/Form.h"

class CCapInfo;
class CRuleFolder;
class CSummaryMod;
class TChtRangeFrame;
class TLabelCed;
class TMenuItem;
class TPopupMenu;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TListBox;
class TColorBox;
class TTimer;
class TCedDragObject;
class TUpDown;
class QScrollBar;
class QPainter;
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

    // The style text of the dialog's settings (ChartStyleCodec): fields 76 on only with a current chart.
    AnsiString GetStyleStr() const;
    // Reads a style text; with a list of field numbers only those fields (ChartStyle::Read). Controls
    // out of range are reset, the label content boxes follow MarkContents; OnChanged runs once after.
    void SetStyleFromStr(const AnsiString& text, const std::vector<int>& fields = {});
    // Selects a column caption in one of the three column boxes; a caption the box lacks is added and
    // selected (false), and a title equal to it emptied. An empty text selects nothing (false).
    bool SetComboBox(TComboBox* box, const AnsiString& text);

    // Every appearance control applied to one chart; the per-kind base settings of a chart.
    void GetChartValue(TChart* chart);
    void SetChartProp(int kind, TChart* chart);
    // The label contents list after a content box changed, then every chart redrawn.
    void MarkContentChange(TCheckBox* box);
    // The appearance controls' handlers over every chart, and their one-chart operations.
    void CheckBox1Click(QObject* sender);
    void UpDown1Click(QObject* sender);
    void RadioGroup2Click(QObject* sender);
    void ScrollBar2Change(QObject* sender);
    void PosCtrlChange(QObject* sender);
    void Edit1Change(QObject* sender);
    void Button1Click(QObject* sender);
    void CheckBox1Click_a(QObject* sender, TChart* chart);
    void UpDown1Click_a(QObject* sender, TChart* chart);
    void RadioGroup2Click_a(QObject* sender, TChart* chart);
    void ScrollBar2Change_a(QObject* sender, TChart* chart);
    void PosCtrlChange_a(QObject* sender, TChart* chart);
    void Edit1Change_a(QObject* sender, TChart* chart);
    void Button1Click_a(QObject* sender, TChart* chart);
    // 種類別: the panel of the selected kind item.
    void ListBox7Click();
    // 配置: "X=%d Y=%d W=%d H=%d" of the edited control.
    void ShowPosSiz();
    // The appearance settings as the controls show them, and showing a set of settings.
    void ReadControls(TChartLooks& looks) const;
    void ShowLooks(const TChartLooks& looks);
    TChartLooks Looks;

    // 色, フォント, 線分 (ChartColorPages.cpp).
    // The colour chooser: true and the colour on OK. The standard one unless replaced (tests).
    static std::function<bool(QWidget* owner, TColor& color)> PickColor;
    // Recolours every chart (one chart: ChangeChartColor_a) from the colour lists.
    void ChangeChartColor();
    void ChangeChartColor_a(TChart* chart);
    // An appearance item takes a colour (list 4 too) with its refresh and synchronisation.
    void SetListBox5ItemColor(int item, TColor color);
    // Copies one object of CurChart (a wall, gradient, font or pen) to the other charts, last to first.
    void ChartSync(const void* object);
    // The change closure of the gradient window.
    void GradientChange(TChartGradient* gradient);
    // Binds the 外観, フォント and 線分 lists to CurChart; the data label font and outline pen are taken
    // from its first series.
    void SetupChartColors();
    void ListBox1DblClick(TListBox* box);
    void ListBox5DblClick();
    // A colour dropped from a list (its entry index) onto row of a target list.
    void DropColor(TListBox* source, int index, TListBox* target, int row);
    void ListBox6Click();
    // Shows the selected font; select: as the user's selection, which gives a missing face another.
    void ShowFontItem(bool select);
    void ListBox8Click();
    void Timer1Timer();
    TTabSheet *ColorSheet, *FontSheet, *PenSheet, *CopySheet;
    TListBox *ListBox1, *ListBox2, *ListBox3, *ListBox4, *ListBox5, *ListBox6, *ListBox8;
    TColorBox *ColorBox1, *ColorBox2;
    TComboBox *ComboBox1, *ComboBox2;  // font names; line styles
    TUpDown *Edit13, *Edit26;          // font size; line width
    TCheckBox* CheckBox26;             // 線分を表示
    TButton* Button2;                  // 詳細
    TTimer* Timer1;
    // Drag scrolling: the list, the pointer's y in it, the drag and the pointer on the screen.
    TListBox* DragScrollList = nullptr;
    int DragScrollY = 0;
    TCedDragObject* DragScrollObject = nullptr;
    QPoint DragScrollCursor;
    // コピペ: copy, paste, the pasted text and the seven groups.
    TButton *Button3, *Button4;
    TMemo* Memo2;
    TCheckBox *CheckBox24a, *CheckBox24b, *CheckBox24c, *CheckBox24d, *CheckBox24e, *CheckBox24f, *CheckBox24g;
    UnicodeString StyleBeforePaste;
    void Button3Click();
    void Button4Click();
    void CheckBox24aClick(TCheckBox* box);

    void SetOnSaveEvent(TNotifyEvent e) { OnSaveEvent = std::move(e); }
    // A host that has the chart menu's settings shown modally: the window is shown modally and e runs
    // after it closed.
    void SetOnModalSetup(TNotifyEvent e) { OnModalSetup = std::move(e); }
    void SetOnChanged(TNotifyEvent e) { OnChanged = std::move(e); }
    void SetOnDataChanged(TNotifyEvent e) { OnDataChanged = std::move(e); }
    void SetOnCapsChanged(TNotifyEvent e) { OnCapsChanged = std::move(e); }
    void SetOnAddFol(TNotifyEvent e) { OnAddFol = std::move(e); }
    void SetOnRuleFolderChanged(std::function<void(CRuleFolder*)> e) { OnRuleFolderChanged = std::move(e); }

    bool IsThRunning() const;
    // Whether the charts as last rebuilt offer "並びと重ね" (kinds 棒（縦） and 棒（横） drawn as bars): the
    // hosts show their own arrangement box by it, whatever page of this window is open or whether it is shown.
    bool ArrangementOffered() const { return arrangementOffered_; }
    // Stops a running shaping worker and skips the rebuild waiting after it; hosts call it before closing.
    void Terminate();
    // Posts a rebuild request (the change of a data-related control).
    void RequestRebuild();
    // Rebuilds every chart now.
    void GraphDataChanged();
    // Builds one chart's series at once on the calling thread (a copy of the main chart, say); the
    // registered charts, which the preparation empties, are filled again from the same data.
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
    TButton* Button1;  // 適用
    TPageControl* PageControl1;
    TTabSheet *GeneralSheet, *KindSheet, *AxisSheet, *TitleSheet, *LabelSheet, *LegendSheet, *ValueSheet, *PlaceSheet,
        *FolderSheet;
    // 全般: depth, rotation, elevation, zoom, offsets, font zoom, the four margins; the two widths.
    QScrollBar *ScrollBar2, *ScrollBar3, *ScrollBar4, *ScrollBar5, *ScrollBar10, *ScrollBar11, *ScrollBar12,
        *ScrollBar13, *ScrollBar14, *ScrollBar15, *ScrollBar16;
    TUpDown *PosCtrl1, *PosCtrl2;
    // 種類別: the kind list and its four panels.
    TListBox* ListBox7;
    QWidget *BarPanel, *PiePanel, *LinePanel, *ScatterPanel;
    TCheckBox *CheckBox2, *CheckBox3, *CheckBox8, *CheckBox9, *CheckBox12;
    TUpDown *UpDown3, *UpDown5, *UpDown6, *UpDown7, *UpDown8, *UpDown9, *UpDown10;
    // 軸.
    TCheckBox *CheckBox1, *CheckBox13, *CheckBox13r, *CheckBox14;
    TUpDown *UpDown1, *UpDown11, *UpDown11r, *UpDown12;
    TEdit *Edit15, *Edit16, *Edit16r, *Edit24, *Edit25, *Edit24r, *Edit25r, *Edit24b, *Edit25b;
    // ラベル (MarksCb is "データラベルを表示", MultiLineCb "複数行で表示").
    TUpDown* UpDown2;
    TCheckBox *CheckBox15, *CheckBox16, *CheckBox17, *CheckBox20, *CheckBox21, *CheckBox22, *CheckBox23;
    TRadioGroup* RadioGroup3;
    // 凡例.
    TCheckBox *CheckBox5, *CheckBox30, *CheckBox31, *CheckBox32;
    TRadioGroup* RadioGroup4;
    TUpDown *PosCtrl10, *PosCtrl11, *PosCtrl12;
    // 配置.
    TLabel *PosiLabel, *SizeLabel, *Label48;
    TUpDown *UpDown14, *UpDown15, *UpDown16, *UpDown17;
    TEdit* FolFullNameEdit;
    TButton *SelFolBtn, *SaveBtn, *OKBtn;

    // ---- The chart's mouse (ChartEditMouse.cpp): point labels, the hint, the drag rectangle and its
    // handles, the chart menu by the part under the mouse. Handlers of every registered chart control.
    void ChartMouseDown(TChart* chart, TMouseButton button, TShiftState shift, int x, int y);
    void ChartMouseMove(TChart* chart, TShiftState shift, int x, int y);
    void ChartMouseUp(TChart* chart, TMouseButton button, TShiftState shift, int x, int y);
    void ChartResize(TChart* chart);
    void ChartClick(TChart* chart);
    void ChartContextPopup(TChart* chart, const TPoint& point, bool& handled);
    // A click on point index of a series: the point becomes the clicked one; the left button shows its label.
    void SeriesClick(TChartSeries* series, int index, TMouseButton button, int x, int y);
    // The hint of a point: the series caption (with two or more), the category, the value line(s).
    bool GetHintStr(TChartSeries* series, int index, AnsiString& text);
    // The value's shortest decimal text with a comma before every three digits of its integer part.
    static AnsiString CommaNumStr(double value);
    // Deletes every point label.
    void ClearSeriesLabels();
    std::vector<QPointer<TLabelCed>> SeriesLabels;  // owned by their charts' widgets; listed here
    TPoint LabelDragPoint;
    int ClickedIndex = -1;
    TChartSeries* ClickedSeries = nullptr;
    int MouseBusy = 0, DragMoves = 0;
    TPoint PressPoint, LastPoint;
    TChartRect DragRect, RangeRect, SavedRangeRect, PendingRangeRect;
    int DragMode = 0, DragHandle = -1;
    int PopupPart = -1;
    // The chart menu and its items.
    TPopupMenu* SeriPopupMenu = nullptr;
    TMenuItem *DetailAct, *BackAct, *MakeFolAct, *FilterCondAct, *FilterClearAct, *ExchangeAct, *SortAct, *SumTypeMenu,
        *SumAddMenu, *DateMenu, *SetupAct, *DeleteAct;
    // The main window's first summary sort key (null: none), installed by the host; decides whether the
    // categories of a range can be picked.
    std::function<CCapInfo*()> FirstSortKey;
    // Sorts the host's summary rows by a column (the main window's SortGridData); null: no sorting.
    std::function<void(CCapInfo*)> OnSortColumn;
    // A message box with a check box "次からはこのメッセージを表示しない": the button pressed and the box's
    // state. Installed by the program; without it a plain box is shown and the box stays unticked.
    static std::function<int(const AnsiString& text, const AnsiString& caption, int buttons, bool& checked)>
        MessageBox3;

    // ---- Ranges (ChartEditRange.cpp).
    QPointer<TChtRangeFrame> ChtRangeFrame;  // may sit on a chart's parent, which may go first
    // The frame's OK: the summary's visible rows narrowed to those inside the range.
    void ChtRangeExecute(TObject* sender);
    // The condition of the narrowed range; empty without one.
    AnsiString GetRangeCond();
    // "設定を新規フォルダに保存(&F)": a child condition folder of the range (the add right 0x02 asked of the
    // summary's folder first); null when none was made.
    CRuleFolder* MakeFolActExecute();
    // "範囲の検索条件変換(&C)": hands the range to the host (OnAddFol) after the confirmation.
    void FilterCondActExecute();
    // "範囲選択の解除(&R)": the whole summary again, the released rectangle drawn at the next rebuild.
    void FilterClearActExecute();
    AnsiString XFrom, XTo, YFrom, YTo;
    // Process-wide switches of the run: ask before turning a range into the folder's condition; report a
    // folder made from a range.
    static bool ConfirmRangeCond, ReportNewFolder;

    // ---- Column actions of the chart menu (ChartEditColumns.cpp).
    void DetailActExecute();
    void BackActExecute();
    void SetupActExecute();
    // A method (0-9) or date unit (0, 101-112) for the column of PopupPart.
    void SumType0ActExecute(int code);
    // A derived column of kind 8-13 behind the aggregate of PopupPart.
    void SumCol8AddExecute(int kind);
    void ExchangeActExecute();
    void SumCapDeleteExecute();
    void SortActExecute();
    void SaveBoxIndices(int n);
    void RestoreBoxIndices(int n);
    // A column dropped on the chart takes the place of old in the box that shows it.
    void SwitchCol(CCapInfo* oldCap, CCapInfo* newCap);
    TStringList BoxHistory;

    int GraphKind = 0;
    std::vector<AnsiString> ViewStrings, SumStrings;
    int MarkContents[4] = {1, 0, 0, 0};
    int RebuildCount = 1, TitleGeneration = 0;
    bool Busy = false;
    CRuleFolder* LastFolder = nullptr;
    AnsiString PendingStyle;

private:
    void BuildPopupMenu();
    void HookChart(TChart* chart);
    void UnhookChart(TChart* chart);
    // The chart's fonts that name no face or size take those of the font it is drawn in (a chart control's
    // own font); the current chart's with the data label font.
    void FillUnsetFonts(TChart* chart);
    void DrawOver(TChart* chart, QPainter& painter);
    // Which chart of the list holds the series (null: none).
    TChart* ChartOf(const TChartSeries* series) const;
    // The target column of an action by PopupPart and the box that follows it.
    CCapInfo* TargetCap(TComboBox** box);
    CCapInfo* NextViewCap(CCapInfo* view);
    bool pressed_ = false;  // a button is held over a chart
    // The handlers a chart control had before it was registered: called first, and given back when the
    // chart leaves the list.
    struct TSavedHandlers;
    std::vector<std::pair<TChart*, std::shared_ptr<TSavedHandlers>>> savedHandlers_;
    void BuildControls();
    void ViewBoxChange(QObject* sender);
    void FillSumBoxes(int view);
    // The rebuild's steps before the worker: titles, style, flags, boxes, lists; the chart data or null.
    std::unique_ptr<IChartData> PrepareRebuild();
    // After the worker: the kind box back to the bar chart when a Pareto chart was refused, the charts'
    // settings from the controls, handlers, the arrangement choice.
    void FinishRebuild(bool paretoRefused);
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
    bool arrangementOffered_ = false;
    AnsiString autoTitles_[3];  // left, right and bottom axis titles as the last rebuild filled them in
    // The appearance pages (ChartLookPages.cpp) and the colour, font, line and copy pages.
    void BuildLookPages();
    void BuildColorPages();
    CColorList* ListOf(TListBox* box);
    void RefreshColorLists();
    void PlaceMouse(TLabel* label, int type, const QPoint& global);
    // The appearance controls, the setting each shows and the group of chart settings it changes.
    enum LookGroup { lgNone, lgView, lg3D, lgOrtho, lgRotation, lgElevation, lgBars, lgPies, lgPoints, lgMarks,
                     lgLegend, lgAxes, lgOutlines, lgLines, lgRedraw, lgRebuild, lgContents, lgTitles };
    void Bind(TCheckBox* c, bool TChartLooks::*field, LookGroup group);
    void Bind(QWidget* c, int TChartLooks::*field, LookGroup group);
    void Bind(TEdit* c, AnsiString TChartLooks::*field, LookGroup group);
    LookGroup GroupOf(QObject* sender) const;
    void ApplyLooks(QObject* sender, bool clearLabels);
    void ApplyLook(QObject* sender, TChart* chart);
    std::vector<std::pair<TCheckBox*, bool TChartLooks::*>> boolControls_;
    std::vector<std::pair<QWidget*, int TChartLooks::*>> intControls_;
    std::vector<std::pair<TEdit*, AnsiString TChartLooks::*>> textControls_;
    std::vector<std::pair<QObject*, LookGroup>> groups_;
    QPoint dragPress_;  // where the left button went down in a colour list (a drag takes that row)
    bool placeFollowing_ = false;
    QPoint placeLast_;  // the pointer's last screen position while following
    TNotifyEvent OnSaveEvent, OnChanged, OnDataChanged, OnCapsChanged, OnAddFol, OnModalSetup;
    std::function<void(CRuleFolder*)> OnRuleFolderChanged;
    std::unique_ptr<TChartRebuild> rebuild_;
    bool pump_ = true;
};
