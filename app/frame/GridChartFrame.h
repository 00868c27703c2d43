// TGridChartFrame: the self-contained result view. It shows the records of one or more folders as a list,
// a summary, an expandable summary or a chart, with its own copies of the folders' column descriptors, its
// own summary, rows, sort keys and record-id list. It remembers its folders by their name paths (the
// folder's name first, the root's last) and finds them again in the tree its host hands it through
// OnGetTopFolder on every refresh, so it outlives a rebuilt run-time tree. It searches by itself (narrowing
// first, then the full listing), synchronously in Update or in the worker of a hidden TSearchingDlg in
// UpdateAsync, whose end (UpdDone) draws on the GUI thread. It may also start from rows and a summary
// handed in, share the rows of a frame on the same folders (the share chain: the first frame owns the rows
// and hands them to its successor when it leaves) or narrow the rows of a frame on a folder above its own.
//
// The frame's display and commands (GridChartFrameView.cpp): the grid filled and paged by its own
// CGridUtil, heading sorts, widths kept in the descriptors, row and heading drags, Ctrl+A and Ctrl+C (the
// view as delimited text, only with FlagAccOutClp, with a row in the operation log), the summary-row
// filter, frozen rows and columns, looks, the title and bottom panels whose handles move and size the frame
// on a pixel grid, and the close button. Its text form (GridChartFrameText.cpp): one line of 13 "|"-ended
// fields that FromString reads back.
//
// The chart kind shows the chart Chart2, drawn by the frame's own chart settings window (made on first use,
// without pumping: the frame waits for its shaping worker) in the style kept in ChartStyle.
//
// Threads: while SearchingDlg is set only its worker touches the folders, rows and summary; the grid, the
// panels and the chart area belong to the GUI thread.
#pragma once
#include <functional>
#include <memory>

#include "rtl/AnsiString.h"
#include "rtl/List.h"
#include "rtl/StringList.h"
#include "vcl/Frame.h"
#include "vcl/GridTypes.h"
#include "views/GridUtil.h"

class CCapInfo;
class CCapInfoList;
class CDbFolder;
class CDbFolderList;
class CListViewRecids;
class CRuleFolder;
class CStringsList;
class CSummaryMod;
class TDoingDlg;
class TImage;
class TMenuItem;
class TComboBox;
class TChartEditDlg;
class TPanel;
class TQvChart;
class TPopupMenu;
class TQvDragObject;
class TSearchingDlg;
class TShape;
class TStringGridEx;
class TTimer;

class TGridChartFrame : public TFrame {
public:
    typedef std::function<CDbFolder*(TObject* Sender)> TGetTopFolderEvent;
    typedef std::function<void(TObject* Sender, bool& CanDelete)> TDeleteQueryEvent;

    // Names the frame "TGridChartFrame<n>" after the count of frames made so far, builds its controls and
    // owned objects and enters it into the list of live frames.
    explicit TGridChartFrame(QWidget* Owner);
    // Leaves the share chain (handing its rows on when it is the chain's first), stops a running update and
    // leaves the list of live frames.
    ~TGridChartFrame() override;
    TGridChartFrame(const TGridChartFrame&) = delete;
    TGridChartFrame& operator=(const TGridChartFrame&) = delete;

    // ---- Controls (children of the frame)
    TStringGridEx* StringGridEx1;
    TQvChart* Chart2;  // the chart of the chart kind
    TPanel* TopPanel;
    TPanel* BottomPanel;
    TShape *Shape1, *Shape2, *Shape3, *Shape4;
    TImage* CloseImage;
    std::unique_ptr<TPopupMenu> GridPopupMenu;
    TMenuItem *FilterMI, *FilterBackMI, *FilterClearMI, *FixColMI, *FixRowMI, *FilterSpaceMI, *SetupMI2, *DragMI2;
    // On the chart: the bar arrangement (a drop-down list "縦並び", "横並び", "積重ね", "積重ね 100%"), shown
    // while the chart settings offer it, and the chart's pop-up ("設定", "ドラッグ開始").
    TComboBox* GraphBox;
    std::unique_ptr<TPopupMenu> ChartPopupMenu;
    TMenuItem *SetupMI, *DragMI;

    // ---- Setters before a refresh (each takes effect at the next Update, UpdateAsync or rebuild)
    // The folders by their name paths (null entries skipped); forgets a partner.
    void SetDbFolList(CDbFolderList* List);
    void SetDbFolder(CDbFolder* Folder);
    // Rows and a summary handed in (copied, never changed; null to search anew); forget a partner.
    void SetSummaryMod(CSummaryMod* Sum);
    void SetListViewData(CStringsList* Rows);
    void SetListViewDataMax(int Max) { ListViewDataMax = Max; }
    void SetType(TGcfType Type);
    TGcfType GetType() const { return ViewType; }
    void SetFlagCross(int Flag) { FlagCross = Flag; }
    int GetFlagCross() const { return FlagCross; }
    void SetCrossNum(int Num) { CrossNum = Num; }
    void SetFlagRatio(bool On) { FlagRatio = On; }
    bool GetFlagRatio() const { return FlagRatio; }
    void SetExchColRowSw(bool On) { ExchColRowSw = On; }
    bool GetExchColRowSw() const { return ExchColRowSw; }
    void SetGridShowNum(bool On) { GridShowNum = On; }
    bool GetGridShowNum() const { return GridShowNum; }
    void SetXsvChar(char Sep) { XsvChar = Sep; }
    char GetXsvChar() const { return XsvChar; }
    void SetFlagAccOutClp(bool On) { FlagAccOutClp = On; }
    void SetSortCaps(CCapInfoList* Caps) { SortCaps = Caps; }
    void SetSumSortCaps(CCapInfoList* Caps) { SumSortCaps = Caps; }
    void SetOnGetTopFolder(const TGetTopFolderEvent& Event) { OnGetTopFolder = Event; }
    void SetOnDeleteQuery(const TDeleteQueryEvent& Event) { OnDeleteQuery = Event; }
    void SetChartStyle(const AnsiString& Style) { ChartStyle = Style; }
    // The frame's chart window takes the settings of another chart window (null: nothing).
    void SetChartEditDlg(TChartEditDlg* Other);
    TChartEditDlg* GetChartEditDlg() const { return ChartEditDlg.get(); }
    const AnsiString& GetChartStyle() const { return ChartStyle; }
    // The grid takes Src's font, colours and flat look (Src a string grid).
    void SetControlProperty(TControl* Src);
    void SetFont(const TFont& Font);

    // ---- Queries
    // The last folder's own name; empty without folders.
    AnsiString GetTitle() const;
    // "/" and the last folder's names from the root down, joined by "/".
    AnsiString GetLongTitle() const;
    int GetMinFolLevel() const;
    int GetSyncDataCount() const { return SyncDataCount; }
    CDbFolder* GetDbFolder() const { return DbFolder; }
    CSummaryMod* GetSumMod() const { return SumMod; }
    // The frame's copy of its folder's display columns.
    CCapInfoList* GetCapInfoList() const { return CapInfoList.get(); }
    int GetAddedCount() const { return AddedCount; }
    // The filtered rows while collected, else the rows shown.
    CStringsList* GetListViewData() const;
    // The column and row list grid shows; false when there is none.
    bool GetGridInfo(TStringGridEx* Grid, CCapInfoList*& Caps, CStringsList*& Rows) const;
    bool IsUpdating() const;
    // The remembered name paths (one list per folder).
    CStringsList* GetFolNameLists() const { return FolNameLists.get(); }
    // The sort keys in effect for the list and for the summary views.
    CCapInfoList* GetOwnSortCaps() const { return OwnSortCaps.get(); }
    CCapInfoList* GetOwnSumSortCaps() const { return OwnSumSortCaps.get(); }
    // Every live frame.
    static const TList& Frames();

    // ---- Refresh
    // Rebuilds from the remembered folders and draws.
    void Update();
    // The same in a hidden searching dialog's worker; OnDone runs on the GUI thread when it ended. Ignored
    // while an update runs. Container: partners outside its children are forgotten.
    void UpdateAsync(const std::function<void(TObject* Sender)>& OnDone, QWidget* Container);
    // Aborts a running update and waits for its end.
    void Terminate();
    // Takes Other as partner for the next refresh: the same folders share its rows; a folder below its one
    // folder narrows its rows. False once already taken since the last refresh, for itself, or otherwise.
    bool SyncData(TGridChartFrame* Other);
    // The list's sort keys from the sort priorities of its columns; the rows sorted by them and the
    // summary's keys made to follow.
    void RemakeSortCaps();
    // Rebuilds the view data without searching, draws and tells OnRemakeView.
    void RemakeListView();
    std::function<void(TObject* Sender)> OnRemakeView;
    std::function<void(TObject* Sender)> OnUpdateDone;

    // ---- Display (GridChartFrameView.cpp)
    // Fills the grid from the bound columns and rows.
    void FillGrid();
    void ClearGrid(TStringGridEx* Grid);
    // The marked rows as delimited text (CP932), each line ended by CR LF; no heading line.
    void WriteCsvProc(AnsiString& Out, char Sep);
    void StringGridEx1KeyDown(Word& Key, TShiftState Shift);
    bool CopyChart();
    // Sorts by a heading's descriptor: the only key, or a further one with Add; a key already there reverses.
    void SortByHeading(CCapInfo* Cap, bool Add);
    // Snaps a rectangle's edges to multiples of Grid (content coordinates of a scrolling parent).
    void AdjustRect(TRect& Rect, int Grid) const;
    static int SnapEdge(int Value, int Grid);
    void SetPanelVisible(bool On);
    int SnapSize = 8;
    // Double-click interval in milliseconds (the desktop's by default).
    unsigned DblClickTime = 0;
    // Opens the documents a double-clicked record names; set by the host (no documents open without it).
    std::function<void(const TStringList& Paths)> OpenDocs;

    // ---- Text form (GridChartFrameText.cpp)
    AnsiString ToString() const;
    // A new frame from a line (owned by Owner), or null when the line is not a frame's.
    static TGridChartFrame* FromString(QWidget* Owner, const AnsiString& Text);

private:
    friend class GridChartFrameTest;
    // ---- Model (GridChartFrame.cpp)
    void Register();
    void Unregister();
    void ClearSyncFields();
    void SetFolderInfo();
    void ExpandPlural(CDbFolderList* Out);
    bool IsPluralNode(CDbFolder* Folder) const;
    void CheckData(TSearchingDlg* Dlg);
    // The rebuild in the worker of a background update.
    void Update_th(TSearchingDlg* Dlg) { CheckData(Dlg); }
    void GetRecords(CDbFolderList* Folders, TSearchingDlg* Dlg);
    void RemakeData();
    void RemakeSumSortCaps();
    void CheckSort();
    void CheckSumSortCaps();
    void SetGridTag();
    bool GetSearchedData(CDbFolder*& Folder, CStringsList*& Rows, CCapInfoList*& Caps);
    void ResetOwnSumMod(CRuleFolder* Rule);
    void SetSumFlags();
    void JoinChain(TGridChartFrame* Other);
    void DelPtr();
    TGridChartFrame* GetTopPtr();
    void Draw();
    void UpdDone(TDoingDlg* Sender);
    void ReleaseRetired();
    void RunOnGui(const std::function<void()>& Work);

    // ---- Display handlers (GridChartFrameView.cpp)
    void BindControls();
    void PageRows();
    void StringGridEx1DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State);
    void StringGridEx1MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void StringGridEx1MouseMove(TShiftState Shift, int X, int Y);
    void StringGridEx1MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void StringGridEx1StartDrag(TDragObject*& Object);
    void StringGridEx1ColumnMoved(int FromIndex, int ToIndex);
    void KeepColumnWidths();
    void OpenDocuments(CCapInfo* Cap, int DataIndex, CCapInfoList* Caps, CStringsList* Rows);
    void GridPopupMenuPopup();
    void FilterMIClick();
    void FilterBackMIClick();
    void FilterClearMIClick();
    void FixColMIClick();
    void FixRowMIClick();
    // Freezes the columns (rows) from the first scrolling one through the one pressed, or releases them.
    void Freeze(bool Columns);
    void SetupActExecute();
    // "設定" of the chart's pop-up: the chart settings window, the chart style taken from it afterwards.
    void SetupChartActExecute();
    void DragActExecute();
    // The chart settings changed: GraphBox follows their bar arrangement (GraphUpdating meanwhile).
    void GraphChanged();
    // A bar arrangement picked in GraphBox goes to the chart settings and the chart style.
    void GraphBoxClick();
    bool GraphUpdating = false;
    void Shape1MouseDown(TControl* Sender, int X, int Y);
    void Shape1MouseMove(TControl* Sender, TShiftState Shift, int X, int Y);
    void Shape1MouseUp();
    // The title panel moves the frame as the handles size it.
    void TopPanelMouseDown(int X, int Y);
    void TopPanelMouseMove(TShiftState Shift, int X, int Y);
    void TopPanelMouseUp() { Shape1MouseUp(); }
    void ShowBottomNear(TControl* Sender, TShiftState Shift, int Y);
    void CloseImageClick();
    TRect ContentBounds() const;
    void SetContentBounds(const TRect& Rect);
    // The scroll positions of a scrolling parent (0 otherwise).
    TPoint ScrollOffset() const;
    // The columns and rows the grid shows.
    bool GetBound(CCapInfoList*& Caps, CStringsList*& Rows) const { return GetGridInfo(StringGridEx1, Caps, Rows); }

    // ---- State
    TGcfType ViewType = gcfSearch;
    CDbFolder* DbFolder = nullptr;
    std::unique_ptr<CDbFolder> OwnDbFolder;
    CRuleFolder* RuleFolder = nullptr;
    std::unique_ptr<CRuleFolder> OwnRuleFolder;
    CSummaryMod* SumMod = nullptr;
    std::unique_ptr<CSummaryMod> OwnSumMod;
    CSummaryMod* ExtSumMod = nullptr;
    CStringsList* ListViewData = nullptr;
    std::unique_ptr<CStringsList> OwnListViewData;  // owns its rows
    CStringsList* ExtListViewData = nullptr;
    std::unique_ptr<CStringsList> SumRowList;
    std::unique_ptr<CStringsList> FilteredList;  // borrows its rows
    bool FilteredListCollected = false;
    int FlagCross = 0;
    int CrossNum = 1;
    bool FlagRatio = false;
    std::unique_ptr<CCapInfoList> CapInfoList;
    std::unique_ptr<CCapInfoList> SumCapInfoList;
    CCapInfoList* VisibleCaps = nullptr;
    CCapInfoList* DispCaps = nullptr;
    std::unique_ptr<CCapInfoList> OwnSortCaps;
    std::unique_ptr<CCapInfoList> OwnSumSortCaps;
    CCapInfoList* SortCaps = nullptr;
    CCapInfoList* SumSortCaps = nullptr;
    int SyncDataCount = 0;
    int ListViewDataMax = 500000;
    int AddedCount = 0;
    bool ExchColRowSw = false;
    bool Exchanged = false;
    bool GridShowNum = false;
    int LastTopRow = 0;
    int LastFixedRow = 0;
    char XsvChar = 0;
    AnsiString ChartStyle;
    std::unique_ptr<TChartEditDlg> ChartEditDlg;  // made on the first drawing of the chart kind
    // Makes the chart window on first use.
    void MakeChartEditDlg();
    AnsiString TableName, DbFolderPath, FolderPath;
    std::unique_ptr<CDbFolderList> DbFolList;  // does not own its nodes
    std::unique_ptr<CStringsList> FolNameLists;
    TStringList DbFolderNames, FolderNames, RuleFolderNames;
    bool FlagAccOutClp = false;
    CDbFolder* SearchedFolder = nullptr;
    CStringsList* SearchedData = nullptr;
    CCapInfoList* SearchedCaps = nullptr;
    TGridChartFrame* SrcFrame = nullptr;
    TGridChartFrame* SyncFrame = nullptr;
    TGetTopFolderEvent OnGetTopFolder;
    TDeleteQueryEvent OnDeleteQuery;
    TSearchingDlg* SearchingDlg = nullptr;
    std::unique_ptr<TSearchingDlg> RetiredDlg;  // an ended update's dialog, freed after its end returned
    std::unique_ptr<TTimer> SyncTimer;           // serves the worker's synchronised calls while it runs
    TGridChartFrame* PrevFrame = nullptr;
    TGridChartFrame* NextFrame = nullptr;
    CGridUtil GridUtil;
    std::unique_ptr<TQvDragObject> DragObject;
    std::unique_ptr<CListViewRecids> Recids;

    // Mouse and panel state
    int PressX = 0, PressY = 0;
    int DragStartX = -9999, DragStartY = -9999;
    bool PressOnSelRow = false;
    int LastUpX = 0, LastUpY = 0;
    unsigned LastUpTime = 0;
    TControl* PanelHandle = nullptr;
    TPoint PanelPressPoint{0, 0};
    TRect PanelPressRect{0, 0, 0, 0};
};
