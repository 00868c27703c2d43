// TFormMain: the main window. It resolves the file names from the command line, shows the about box as a
// splash while it reads the folder tree file, reads the settings, has the user logged in, shows the folder
// tree, and on closing asks whether changed definitions are to be saved before it writes the settings.
// Its state is what the window's commands work on; the fields follow the window's design names.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "folders/defs/CsvListSource.h"
#include "folders/workers/WorkerFlags.h"  // CommandMode
#include "rtl/AnsiString.h"
#include "app/batch/CommandLine.h"
#include "app/find/ResultFind.h"
#include "app/tree/FolderDragObject.h"
#include "app/tree/TreeDropHooks.h"
#include "app/tree/TreeSearchHooks.h"
#include "app/commands/SumAnalysisHooks.h"
#include "rtl/StringList.h"
#include "rtl/UnicodeString.h"
#include "vcl/Form.h"
#include "vcl/GridTypes.h"
#include "vcl/controls/TreeView.h"

class CCapInfo;
class CCsvListSource;
class CCapInfoList;
class CDbFolder;
class CGridUtil;
class CLiveRows;
class CListViewRecids;
class COxrValue;
class CRuleFolder;
class CRuleMacro;
class CTopRuleFolder;
class CStringsList;
class CSummaryMod;
class CTv1NodeList;
class TCardDlg;
enum class TCardSave;
class TGraCardDlg;
class TSumCardDlg;
namespace CsvOutput {
struct TOptions;
class TCsvFileWriter;
}
class TGetListDlg;
class TFindDialog;
class TRefGridDlg;
class TAboutBox;
class TAction;
class TActionList;
class TComboBox;
class TCoolBar;
class CDbFolderList;
class TFlowBox;
class TTreeDropMark;
class TIniFile;
class TImageList;
class TLabel;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TQvDragObject;
class TMemoryStream;
class TMavoGridFrame;
class TMavoGridPr;
class TQvGraphPr;
class TPrintDialog;
class TPanel;
class TSplitter;
class TStatusBar;
class TStringGrid;
class TStringGridEx;
class TTabControl;
class TGridChartFrame;
class TQvChart;
class TChartEditDlg;
class TChartPanel;
struct TRect;
class TToolBar;
class TTreeNode;
class TTreeView;

// Private messages of the main window.
constexpr int WM_APP = 0x8000;
constexpr int WM_SHOWED = WM_APP + 0x37;     // continues the start-up inside the message loop
constexpr int WM_CARDCLOSED = WM_APP + 0x38;  // a card window has saved and closed
constexpr int WM_SELEFOLDER = WM_APP + 0x39;  // selects the folder path a script left

// One tab's grid selection and top row, rows counted from the first row below the fixed rows.
struct TTabGridMemory {
    TGridRect Selection;
    int TopRow = 0;
};

class TFormMain : public TForm {
public:
    // args: the command line after the program name; programPath: the program file. Builds the window and
    // its state, then runs the form's creation (splash, tree file) as the class library does.
    TFormMain(const std::vector<AnsiString>& args, const AnsiString& programPath, QWidget* owner = nullptr);
    ~TFormMain() override;

    // ---- Controls
    TMainMenu* MainMenu2;
    TCoolBar* CoolBar1;
    TToolBar* MenuBar1;  // the menu as a tool-bar row, shown when the settings hide the menu bar
    TToolBar* ToolBar1;
    TToolBar* ToolBar3;
    TToolBar* ToolBar4;
    TToolBar* ToolBar5;
    TMainMenu* MainMenu1;  // the classic layout, shown as the tool bar MenuBar1
    TPanel* Panel1;
    TTreeView* TreeView1;
    TSplitter* Splitter3;
    TTreeView* TreeView2;
    TSplitter* Splitter1;
    TTabControl* TabControl1;
    TStringGridEx* StringGridEx1;
    TStringGridEx* RefGrid;
    // In place of the grid on the tabs whose views are not built yet: one line saying so.
    TLabel* NotBuiltLabel;
    TQvChart* Chart2;                       // the chart tab's chart, in place of the grid
    TChartEditDlg* ChartEditDlg = nullptr;  // draws Chart2; made on the first use of the chart tab
    TStatusBar* StatusBar1;
    std::unique_ptr<TImageList> ImageList1;
    std::unique_ptr<TActionList> ActionList1;
    // The actions by category (app/main/MainFormActions.cpp holds the catalogue).
    TAction *OpeEdit, *OpeAdd, *OpeDelete, *OpeCsv, *OpeCsvGet, *OpeContinue, *OpeRefresh, *OpeFixCol, *OpeFixRow,
        *OpeExchColRow, *OpeGridNum, *OpeWriteHtml, *OpeCmpSum, *OpeOpenDoc, *OpeRatio, *OpeRatioMenu,
        *OpeCrossMenu, *OpeCrossRevMenu, *OpeCard, *OpeCross, *OpeCrossRev, *OpeMultiForm, *OpeCrossInc,
        *OpeCrossDec, *OpeArrangeSumCol, *OpeArrangeSumWay, *OpeBasket, *OpeColToSiten, *OpeColToFol,
        *OpeColToEnumFol, *OpeColHide, *OpeColToYear, *OpeColToMonth, *OpeColToDay, *OpeColToWeekDay,
        *OpeColToYearMonth, *OpeColToBusiYear, *OpeColToQuarter, *OpeFind;
    TAction *SCapEdit, *SCapIns, *SCapDelete, *SCapAddNum, *SCapAddMin, *SCapAddMax, *SCapAddRange, *SCapAddSum,
        *SCapAddAve, *SCapAddVariance, *SCapAddStdDevi, *SCapAddRank, *SCapAddAccumulated, *SCapAddAccRate,
        *SCapAddRate, *SCapAddZougenH, *SCapAddZougenK, *SCapCopy, *SCapPaste, *SCapHide, *SCapSelect,
        *SCapAddSubRows, *SCapExpand, *SCapShut, *SCapResetSort, *SCapCancelPlural, *SCapSaveSum, *SCapView,
        *SCapFilter, *SCapFilterBack, *SCapFilterClear, *SCapMark, *SCapYosoku, *SCapAddFol, *SCapAddEnumFol;
    TAction *SetChartAttr, *SaveChartInfo, *FileSaveChart;
    TAction *FolEdit, *FolDelete, *FolCut, *FolCopy, *FolPaste, *FolEditCapInfo, *FolDelCapInfo, *FolCreate1,
        *FolCreate2, *FolCreate3, *FolCreate4, *FolCreate5, *FolCreate6, *FolCreate7, *FolFolWrite, *FolFolRead,
        *FolRelKensa, *FolChkDat, *FolDoCmd, *FolEditSiki, *FolAssist, *FolBack, *FolForward, *FolUpward, *FolFast;
    TAction *FileTblList, *FileTblCreate, *FileTblUpdate, *FileTblWrite, *FileTblRead, *FilePrint, *FilePreview,
        *FileSaveFol, *FileExit, *FileLog, *FileEditUser, *FileEditGroup, *FileAssist;
    TAction *FlipFlowBox, *SplitTreeView, *ShowTreeView, *ShowRefGrid, *SetLooks;
    TAction *FlowEdit, *FlowAnd, *FlowOr, *FlowDel, *FlowRev, *FlowCopy;
    TAction *HelpHelp, *HelpAbout;
    // Menu items the window changes by themselves.
    // MiAddSCap and SCapAdd: the "集計追加(&A)" sub-menus of the summary's data and heading pop-ups.
    TMenuItem *FolDoCmdDataMM2, *FolDoCmdSumMM2, *Paste27, *Paste27MM2, *SCapOpeMI, *OpeColMI, *MiAddSCap, *SCapAdd;
    TMenuItem* ShowTabItems[4];     // "表示": ShowTab1 .. ShowTab4
    TMenuItem* ChartKindItems[10];  // "グラフ": ChartKind1 .. ChartKind10
    // The pop-up menus (freed before the actions they point to).
    std::unique_ptr<TPopupMenu> PopupMenu1, PopupMenuFix1, PopupMenuSum, PopupMenuFixSum, PopupMenuTotal,
        PopupMenuTV, PopupMenuTV1, PopupMenuTV2, PopupMenuTV3, PopupMenuTV3a, PopupMenu3;

    // ---- State
    TTreeNode* ListedTreeNode = nullptr;
    CTopRuleFolder* TopFolder = nullptr;  // owned: the root of the definitions, from the folder tree file
    std::unique_ptr<CStringsList> ResultList;
    TTreeNode* PopupTreeNode = nullptr;
    // The folder tree panel (app/tree): the nodes listed together, the pre-fetched base folder of a
    // derived folder with its rows, the folder of the previous result, and the switch with which folder
    // commands keep the tree from being rebuilt while they change definitions.
    std::unique_ptr<CTv1NodeList> Tv1NodeList;
    CDbFolder* PluralFol = nullptr;
    std::unique_ptr<CStringsList> PluralFolList;
    CDbFolder* PreFolder = nullptr;
    bool TreeRefreshOff = false;
    TTreeSearchHooks TreeSearch;  // installed by the search road
    // An expansion, collapse or rebuild of the tree is running (its change handlers are parked): collapse
    // and drag and drop refuse to act.
    bool TreeBusy = false;
    AnsiString BaseCaption;
    int CurTab = 0;
    std::unique_ptr<CStringsList> SumRowList;
    int SearchMaxCount = 500000;
    int HitCount = 0;
    int GridRowLimit = 1000000;
    int GridColLimit = 100000;
    int SearchMaxExpand = 200;
    // Access letters of the command line or the settings file ("f", "d", "c").
    AnsiString DenyLetters;
    int ParamIndex = 1;
    std::unique_ptr<TStringList> BoardForms;  // open board windows: folder names with their forms
    AnsiString IniFileName;
    AnsiString BaseIniName;
    // Started without a base path: the settings file beside the program is made only to keep a change.
    bool SettingsBesideProgram = false;
    // The window part of the settings as they were after the start-up read them (WriteIniTo's text).
    std::string StartSettings;
    char XsvChar = 9;
    bool ShowGridNum = true;
    std::unique_ptr<TStringList> FolHistory;
    int FolHistoryPos = -1;
    std::vector<AnsiString> Args;
    AnsiString ProgramPath;
    // The login at start-up (or after a change of user) was refused or cancelled: closing then neither
    // asks about nor writes the definitions.
    bool LoginRefused = false;
    // What the start-up has to say about the folder tree file (missing, unreadable, read in part); said
    // once the window shows.
    AnsiString TreeFileProblem;
    // The program's exit code: 0 when every command set ran, 1 when one failed, 2 when the login was
    // refused (command mode).
    int ExitCode = 0;

    // ---- Command sets of the command line (app/batch/MainFormBatch.cpp)
    TCommandSet Command;
    // Reads the next command set from ParamIndex on; hands the -r letters' deny mask to the user object.
    void NextParamStr();
    int CmdNumber() const;
    // Runs the current command set: finds its folder, chooses the tab, runs the command (for every child
    // with -m). True when the command ran and succeeded.
    bool ExecCommand_a();
    // Runs the command of the command word on the selected folder, or on the folder of node when given (a
    // command that needs no listing, whose folder is not selected); false when the word is unknown or the
    // command failed.
    bool SwitchCommand(TTreeNode* node = nullptr);
    // Whether the current command set's command works on the listed rows (else its folder is neither
    // selected nor listed).
    bool CommandNeedsListing() const;
    // The loop over the command sets after the login; closes the window at the end of a batch run.
    void RunCommandSets();
    // A failure of a command set: in the operation log and, in batch, as one line on standard error.
    void CommandFailure(const AnsiString& text);
    // The line of a failure on standard error (batch only), counted with the batch run's other lines
    // (BatchLines): a failure is one line, so a closing line is written only for a failure that wrote none
    // of its own.
    void FailureLine(const AnsiString& text);
    // The general word on a failed set or command: in the operation log, and on standard error only when
    // the failure wrote no line of its own since linesBefore (a BatchLines count), so that a failure says
    // one line.
    void CommandFailureSummary(const AnsiString& text, int linesBefore);

    // ---- Start-up (MainFormStart.cpp)
    void FormCreate();
    void FormShow_a();
    void WMShowed();
    void InitTopFolder(bool fillTree);
    // Deletes TopFolder, after the user object and the operation log have let go of it.
    void DeleteTopFolder();
    // The root's change callback: keeps "フォルダ情報の保存" and the working copy of the tree file up to
    // date and rebuilds the tree nodes of the changed folder's parent definition (null: the whole tree).
    void RuleFolderChange(CRuleFolder* folder);
    void StartTalvenor();
    void CloseTalvenor();
    void ClearMain();
    void SortKeyClear();
    void ReadUserIcon(TImageList* images);
    // ---- Settings file (MainFormSettings.cpp)
    void ReadIni();
    // Runs a private message now (the message loop calls it for posted ones).
    void Dispatch(int message);
    // Queues a private message to the window itself.
    void PostMessage(int message);

    // ---- Closing (MainFormClose.cpp)
    // Asks to save changed definitions with a button style (3 yes/no/cancel, 4 yes/no); the answer (6, 7,
    // 2), or 6 when there is nothing the user may save.
    int SaveFolInfo(int buttons);
    // Closes the board windows and asks to save; false keeps the window open.
    bool CheckClose();
    void FormCloseQuery(bool& canClose);
    void FormDestroy();
    void WriteIni();
    // Writes the window part of the settings into ini.
    void WriteIniTo(TIniFile& ini);
    // Gives the window the place and size (and maximized state) that ini kept, when it kept one.
    void RestorePlace(TIniFile& ini);
    // The window part of the settings as WriteIniTo would write them into an empty file.
    std::string WindowSettingsText();
    // The cool bar's bands to and from the section named after the bar.
    void coolbar_restore(TCoolBar* coolBar, TIniFile& iniFile);
    void coolbar_save(TCoolBar* coolBar, TIniFile& iniFile);
    // Shows the menu as the window's menu bar, or as the tool-bar row MenuBar1 with ToolBar3.
    void SetMenuBarVisible(bool visible);
    void FileExitExecute();
    // Closes the boards and the views dragged out of the result tabs: at a change of user they go with
    // the user whose rows they show.
    void CloseViewWindows();
    void FileSaveFolExecute();
    // Enables "フォルダ情報の保存" exactly when the root has changes the user may save.
    void UpdateFileSaveFol();

    // ---- Windows of the help and log (MainFormCommands.cpp)
    void FileLogExecute();
    void HelpAboutExecute();
    // The appearance dialog on the window, the folder tree and the result grid.
    void SetLooksExecute();
    // The text without its CR and LF characters.
    static AnsiString strip_crlf(const AnsiString& text);

    // ---- Folder tree panel (app/tree/MainFormTree*.cpp). Handlers serve both views.
    void TreeView1Expanding(TObject* Sender, TTreeNode* Node, bool& AllowExpansion);
    void TreeView1Expanded(TObject* Sender, TTreeNode* Node);
    void TreeView1Collapsing(TObject* Sender, TTreeNode* Node, bool& AllowCollapse);
    // A node leaves either view: every reference to it (listed node, popup node, listed set, the base
    // folder of its folder) is dropped.
    void TreeView1Deletion(TObject* Sender, TTreeNode* Node);
    void TreeView1CustomDrawItem(TObject* Sender, TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw);
    // Prepares PluralFol and PluralFolList for an expansion or selection of folder.
    void CheckPluralFol(CDbFolder* folder);
    // The expansion worker's work: the folder makes its children.
    static void ExpandProc1(CDbFolder* folder);
    // Rebuilds the subtree of node from the definitions (null: the whole tree) and mirrors the tree.
    void RefreshTreeView(TTreeNode* node);
    void RefreshTreeNodeHir(TTreeNode* node);
    void RemakeTreeNode(TTreeNode* node);
    // Deletes a node with its subtree, dropping every reference to it.
    void NodeDelete(TTreeNode* node);
    // Rebuilds the node of the parent definition of a changed folder, searched below node.
    void HirRefreshTV(TTreeNode* node, CRuleFolder* folder);
    // The node of a definition, searched in the expanded part of the tree from start; null when none.
    TTreeNode* FindRuleNode(CRuleFolder* folder, TTreeNode* start);
    TTreeNode* FindRuleNodeHir(CRuleFolder* folder, TTreeNode* node);
    // Mirrors the working tree into the second view (always TreeView1 into TreeView2).
    void SyncTreeView(TTreeView* source, TTreeView* target);
    void SyncTreeNode(TTreeView* sourceView, TTreeNode* s, TTreeView* targetView, TTreeNode* t);
    void SplitTreeViewExecute();
    void ShowTreeViewExecute();
    // Enables SplitTreeView exactly while the second view is closed.
    void UpdateSplitTreeView();

    // ---- Folder tree drag and drop (app/tree/MainFormTreeDrop.cpp). Both views share the handlers.
    TTreeNode* DragTreeNode = nullptr;  // the TreeView1 node pressed last; forgotten when a drag ends
    TTreeDropHooks TreeDrops;           // column-to-folder makers, table reading, file import
    std::unique_ptr<TFolderDragObject> TreeDragObject;  // the drag of a folder node, from either view
    TTreeDropMark* TreeDropMarks[2] = {};  // the drop feedback over each view (owned by the view)
    void BindTreeDrops();
    void TreeView1StartDrag(TObject* Sender, TDragObject*& Object);
    void TreeView1EndDrag(TObject* Sender, TObject* Target, int X, int Y);
    void TreeView1DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void TreeView1DragDrop(TObject* Sender, TObject* Source, int X, int Y);
    // A folder dragged from sourceView onto targetView: whether the drop is allowed (execute false) or was
    // done (execute true). The feedback is drawn on targetView.
    bool FolderDragDrop(TTreeView* targetView, TTreeView* sourceView, int X, int Y, bool Execute);
    // A grid heading or cell dropped on a folder: whether it is allowed; with execute the folder is made.
    bool TreeViewDragFunc(TTreeView* View, TQvDragObject* Object, int X, int Y, TDragState State, bool Execute);
    // Result rows dropped on a folder of view: whether the folder takes them; with execute the drop.
    bool RecordDragDrop(TTreeView* View, int X, int Y, bool Execute);

    // ---- Folder history and navigation (app/tree/MainFormHistory.cpp)
    void BindFolderNavigation();
    // Records node's tab path after a selection (nothing while the history is detached).
    void AddFolHistory(TTreeNode* Node);
    void FolBackExecute();
    void FolForwardExecute();
    void FolUpwardExecute();
    // Backspace and Delete navigate and delete outside edit boxes, and edit inside them: OpeDelete's
    // shortcut is given or taken before the action sees the key, and a Backspace for an edit box is claimed
    // for it (true: the caller accepts the shortcut override, so FolBack keeps its key).
    bool FormShortCut(int Key, bool EditFocused, bool Active);
    // The refresh a folder script asks for: a showing card window closes first and its closing refreshes;
    // otherwise the tree is rebuilt. Waits while a modal window is up.
    void RefreshAllView2(TObject* Sender);
    // Files dropped on the window: table definition files read as tables, the others imported into the
    // selected folder.
    void WMDropFiles(const std::vector<AnsiString>& Files);
    void BindFileDrops();
    // The tips of the tree's nodes and the grid's headings (app/tree/MainFormHints.cpp).
    void BindTreeHints();

    // ---- The condition diagram and its commands (app/flow/MainFormFlow.cpp)
    TFlowBox* FlowBox = nullptr;  // below the result views; hidden until FlipFlowBox shows it
    TSplitter* Splitter2 = nullptr;
    void BuildFlowBox();
    void FlipFlowBoxExecute();
    // The diagram's condition changed: the selected folder is searched again with it.
    void FlowBoxChange();
    void FloxBox1DblClick(TObject* Sender);
    void FlowEditExecute();
    // A comparison from the condition dialog joined to the selection by AND, or by OR.
    void FlowAndExecute();
    void FlowOrExecute();
    void FlowDelExecute();
    void FlowRevExecute();
    void FlowCopyExecute();
    // Ends the shown listing and searches the selected folder with the diagram's condition.
    void FlowRefresh();
    // Fills a condition dialog's column box with the searchable columns of node's folder, each with its
    // descriptor.
    void SetCondColumns(TComboBox* Items, TTreeNode* Node);
    // The search road's side of the diagram: the condition it holds for each folder on a path (by the
    // folder's identity), its whole expression, and the display of the listed folders' condition (emptied
    // without a folder or condition).
    std::function<AnsiString(const AnsiString& idStr)> DiagramConditions();
    AnsiString DiagramExpression() const;
    void ShowListedCondition(CDbFolder* folder, CCapInfoList* caps, CDbFolderList* listed);

    // ---- The search road and the folder selection (app/search)
    bool IncSearch = false;                       // a folder is being added to the listed ones
    std::unique_ptr<CListViewRecids> ListRecids;  // the record ids of the shown rows
    CCapInfoList* ResultCaps = nullptr;           // the caption list of ResultList; not owned
    std::unique_ptr<CStringsList> PreResultList;  // the rows of the previous result, kept for narrowing
    CCapInfoList* PreResultCaps = nullptr;        // their caption list; not owned
    // Three facts about the last listing.
    struct TPreFlags {
        bool Combined = false;     // folders were added to it
        bool FromDiagram = false;  // it came from the condition diagram
        bool Incomplete = false;   // it lacks records of its folder
    } PreFlags;
    bool SearchStopped = false;      // the shown result lacks records of its folder
    AnsiString ListCondition;        // the condition the listing started with
    std::unique_ptr<CSummaryMod> SumMod;  // the main view's summary
    CCapInfoList* SumCapList = nullptr;   // its caption list; the folder's
    std::unique_ptr<CCapInfoList> SortCaps;     // sort keys of the list; items not owned
    std::unique_ptr<CCapInfoList> SumSortCaps;  // sort keys of the summary; items not owned
    bool SearchTabPending = false;   // rows past the row limit overwrote older ones; the list tab warns once
    bool ContinueTold = false;       // 続き told the user that the rows it fetches overwrite the shown ones
    bool CmpSumMode = false;         // summary comparison mode
    std::unique_ptr<TStringList> TabCaptions;  // the result tabs' captions as designed
    std::unique_ptr<CGridUtil> GridUtil;  // the filler of StringGridEx1
    int GridViewType = 0;            // the view kind the grid shows (TGcfType)
    bool ExchColRow = false;         // rows and columns exchanged
    int GridTopRow = 0;              // the grid's top row and fixed-row index at the last paging step
    int GridFixedRow = 0;
    // The node selected before the current selection change; only compared, never read (it may be gone).
    TTreeNode* ChangingNode = nullptr;
    // The rows a running fetch shows meanwhile (app/search/MainFormLive.cpp), and when the last search
    // first showed rows: milliseconds from the folder click, -1 when it showed none before its end.
    std::unique_ptr<CLiveRows> LiveRows;
    int FirstPageMs = -1;

    // ---- The search road (app/search/MainFormSearch.cpp)
    // Runs and shows the search of Node's folder; FromDiagram takes the condition diagram's expression.
    void RefreshListView(TTreeNode* Node, bool FromDiagram);
    // The rows of the started search (steps 10-16): narrowed ones, or the open listing's, kept, summed,
    // sorted and shown with the counts and timings; t0-t2 are the search's start, the end of its set-up
    // and the start of the fetch.
    void FetchAndShowRows(CDbFolder* folder, CCapInfoList* caps, std::unique_ptr<CStringsList> narrowed,
                          uint32_t t0, uint32_t t1, uint32_t t2);
    // Sorts the result by the list's sort keys (cleared when shownCaps, the captions shown before, are not
    // caps) and shows it.
    void SortAndShowRows(CCapInfoList* caps, intptr_t shownCaps);
    // While DeferFetch is set, a batch search of a new listing stops before its fetch: the listing stays
    // open in PendingFetch and the result shows its captions without rows. The batch command then writes
    // the rows as they are listed (CsvOutputRun) or finishes the fetch (FinishPendingFetch) first; any
    // other search or reset of the listed node forgets it.
    struct TPendingFetch {
        TTreeNode* Node = nullptr;
        CDbFolder* Folder = nullptr;
        CCapInfoList* Caps = nullptr;
        uint32_t T0 = 0, T1 = 0;
    };
    bool DeferFetch = false;
    TPendingFetch PendingFetch;
    // While SummaryFetch is set, a batch search whose summary reads no source records back sums each
    // listed row and frees it (a CSV output of the summary tab needs no list); RowsSummedOnly then tells
    // that the result kept none of them, and the output drops the list for the next command set.
    bool SummaryFetch = false;
    bool RowsSummedOnly = false;
    // Fetches and shows the pending rows as the search would have; false when none are pending.
    bool FinishPendingFetch();
    // Walks folder's pending listing to its end, handing take each row the result would have kept (a record
    // listed twice once), and ends the listing; false when the listing broke off (its error printed).
    bool WalkPendingListing(CDbFolder* folder, const std::function<void(std::unique_ptr<TStringList>&)>& take);
    // The same with each row as the values of its columns (valid while take runs); requires a folder that
    // lists values (CDbFolder::ListsValues).
    bool WalkPendingValues(CDbFolder* folder, const std::function<void(const std::vector<const COxrValue*>&)>& take);
    // Runs step (one row of folder's listing: its answer as ListNextNB's) until the listing ends, and ends it;
    // false when it broke off (its error printed).
    bool WalkListing(CDbFolder* folder, const std::function<int()>& step);
    // Comparing summaries: appends the summary of Node's folder as a block of its own beside the shown ones
    // (its rows are summed, not listed); false, with a box, when the folder's summary does not fit.
    bool RefreshCmpSum(TTreeNode* Node);
    // Tab 0's caption: "CSV " when the folder's records come from a CSV import, else the designed caption.
    void SetListTabCaption(CDbFolder* folder);
    // The folder whose rows the next selection may be narrowed from, or null.
    CDbFolder* GetPreFolder();
    // Ends the listed folder's listing and forgets ListedTreeNode; unless IncSearch, empties the result.
    void ListedTreeNodeReset();
    // Ends the listed folder's listing and forgets ListedTreeNode.
    void ListedTreeNodeClear();
    // "続き": continues the listing of the listed node.
    void OpeContinueExecute();
    // Forgets the shown result, the rows kept for narrowing and every run-time folder the road points to
    // (the tree is about to be cleared or the root replaced).
    void ClearSearchState();

    // ---- The result tabs (app/search/MainFormView.cpp, app/views/MainFormTabs.cpp)
    // The list rows that belong to the rows of a filtered summary, and whether they were collected.
    std::unique_ptr<CStringsList> FilteredList;
    bool FilteredListCollected = false;
    TGridRect TabGridState;          // selection kept across tab changes
    int CardRecState = 0;            // record saves and adds made from the card window
    UnicodeString SeleFolPath;       // the folder path a script left to be selected
    // The continuation left for the moment a card window has saved and closed, and its sender.
    std::function<void(TObject*)> PendingRefresh;
    TObject* PendingRefreshArg = nullptr;
    bool SaveFolderOption = true;    // the cross choice is stored in the listed folder's definition
    bool GridExchanged = false;      // rows and columns exchanged in the current fill
    bool TabChanging = false;        // a tab is being set back: the change handler stays out
    // The rows the list tab shows: those of the filtered summary's rows when collected, else the result.
    CStringsList* ListRows() const;
    // Installs the handlers of the tabs' keys, the grid's events and the commands of this window's views.
    void BindResultViews();
    void BindMainGrid();
    std::vector<int> CoolBandWidths; // the cool bar's band widths, kept for the settings file

    // ---- Find in results (app/find/MainFormFind.cpp)
    TFindDialog* FindDialog1 = nullptr;      // modeless, made at the first find
    CResultFind FindState;                   // the next start; its hit as a grid cell below
    int FindCol = -1, FindRow = -1;          // the found grid cell, drawn inverted; -1 when none
    void BindFind();
    void OpeFindExecute();
    void FindDialog1Show();
    void FindDialog1Close();
    // Finds the dialog's text in the rows behind the grid, scrolls the hit into view and marks it.
    bool Find_a(TFindDialog* dialog);

    // ---- The reference grid window (app/refgrid/MainFormRefGrid.cpp)
    TRefGridDlg* RefGridDlg = nullptr;  // long-lived, shown and hidden by ShowRefGrid
    void BindRefGrid();
    void ShowRefGridExecute();
    // Hands the window the rows of its display; in summary display over the list, makes the summary first.
    void RefGridDlgSetGridData(TRefGridDlg* dlg);
    // The window's Ctrl+C: the output right asked, the text copied, a log row written.
    void RefGridCopy(const AnsiString& text);
    // Follows the main window's rows: a shown window asks for them again; cleared (or hidden), it lets go
    // of them, as its grid draws from the lists it was given.
    void RefreshRefGrid(bool clear = false);

    // ---- The work grid (app/workgrid/MainFormWorkGrid.cpp)
    TMavoGridFrame* WorkGridFrame = nullptr;  // the free sheet in the view area; null unless the settings ask
    // Shown: made when missing, given the result grid's looks and font, filling the view area; not shown: freed.
    void SetWorkGrid(bool shown);
    // The work grid in front of the result grid when it exists, else the result grid.
    void BringWorkGridToFront();

    // ---- The rows of a running fetch (app/search/MainFormLive.cpp)
    // Shows the rows taken so far under caps while the fetch waits (GUI thread): the first call fills the
    // grid, later ones add the new rows; taken is the count to show, startTick the search's start.
    void ShowLiveRows(CCapInfoList* caps, int taken, uint32_t startTick);
    // The fetch ended: the grid is about to show the final result, the live rows are forgotten.
    void EndLiveRows();

    // ---- The result views (app/search/MainFormView.cpp)
    void TabControl1Change();
    void SetListViewData();
    void RemakeListView();
    void RemakeSumSortCaps();
    // The total view as the grid showed it: rows marked "－" open, "＋" closed, read until a row with
    // children shows no marker (the grid showed another view, or the row was never written).
    void KeepTotalMarkers();
    void ClearGrid();
    void StringGridEx1TopLeftChanged();
    void OpeCrossExecute();
    void OpeCrossRevExecute();
    // "集計表比較": switches the summary comparison on (the summary tab shows) or off (the first listed
    // folder is searched again alone).
    void OpeCmpSumExecute();
    // The cross choice into the listed folder's definition, after the view was redrawn.
    void StoreCrossChoice();
    void OpeCardExecute();
    void StringGridEx1KeyDown(Word& Key, TShiftState Shift);
    void TreeView1KeyDown(Word& Key, TShiftState Shift);
    // The grid's caption list and rows (on tabs other than 0 the summary's), the list's kind marked;
    // false when any is missing.
    bool GetGridInfo(CCapInfoList*& Captions, CStringsList*& Rows);
    void SetListItem(TStringList* Row, int GridRow, int DataIndex);
    // The view rows of the grid rows marked as selected, in order.
    void GetSelected2(TStringGridEx* Grid, std::vector<int>& List);
    // The view row a grid row shows: the index the filler stored with it, else counted from the first data
    // row; -1 outside the data rows.
    int GridRowToDataIndex(TStringGridEx* Grid, int GridRow);
    // Appends the data lines of the shown view (delimited by separator, CR LF ends) to out.
    bool WriteCsvProc(AnsiString& out, char separator);
    // The same onto the end of out, calling lineDone after each line (where a file writer drains out);
    // allRows: every row of the view, whatever is selected.
    bool WriteCsvProc(std::string& out, char separator, const std::function<void()>& lineDone,
                      bool allRows = false);
    // The lines WriteCsvProc writes of the shown view: of the selected rows, and of every row.
    void CsvRowCounts(int& selected, int& total);
    // CSV output of the shown view (app/output/MainFormCsv.cpp): the right 0x100, heading lines unless
    // omitted, the data lines, to the clipboard (XsvChar) or the file, and its log row; true when written.
    bool CsvOutputRun(const CsvOutput::TOptions& Options);
    // Whether the output Options asks for writes the pending fetch's rows as they are listed: a batch file
    // output of the unsorted list in stored form.
    bool PendingRowsStream(const CsvOutput::TOptions& Options) const;
    // Whether the pending listing is what the list shows: the listed node's, on the list tab, unfiltered.
    bool PendingListShown() const;
    // The batch 削除 of the pending listing's records (app/batch/MainFormListDelete.cpp): the listing is
    // walked to its end without keeping a result, each row asked the delete right as OpeDeleteExecute asks
    // it, and only then are the granted records deleted and logged as OpeDeleteExecute does; the node is
    // left unlisted. True as OpeDeleteExecute.
    bool DeletePendingRows();
    // Writes a data line for each row of the pending listing into writer as it is listed (a record listed
    // twice once), ends the listing and leaves the node unlisted; false when the listing failed.
    bool WritePendingRows(CsvOutput::TCsvFileWriter& writer, char separator);
    // The listed node's rows are gone from the result (written away without being kept, or outdated by a
    // batch import): the next command set selects it afresh, so that it is listed again.
    bool ListDropped = false;
    // Forgets the listed node and its rows and sets ListDropped.
    void DropListForNextSet();
    // Leaves no node selected, without running the change handler (nothing is searched).
    void UnselectQuietly();
    // The listed folder's HTML page (its HTML layout) to file, titled title, in creation mode 0-2; the
    // right 0x400 and the log row (app/batch/MainFormHtml.cpp). True when the page was written.
    bool HtmlOutputRun(const AnsiString& file, const AnsiString& title, int mode, bool batch);
    // The output right 0x400 on the listed folder; refused: the box, in batch the failure (MainFormHtml.cpp).
    bool HtmlOutputAllowed(bool batch);
    // "HTML出力(&H)" (app/output/MainFormHtmlCommand.cpp): the listed folder's page designer, shown modally;
    // the layout lines it changed count into the folder's modifications. True when it wrote a page.
    bool OpeWriteHtmlExecute();
    // The page designer's seams: the folder tree's root, summaries of other folders, the folder chooser.
    void BindHtmlOut();
    // "CSV出力" (app/output/MainFormCsvCommand.cpp): the right, the options dialog TCsvWriteDlg given what
    // it was left at in this run and the counts of the rows it may write, then CsvOutputRun with its choices.
    void OpeCsvExecute();
    // The output dialog as it was left (position, destination, check boxes, encoding); Shown after a use.
    struct TCsvDlgMemo {
        bool Shown = false;
        int Left = 0, Top = 0;
        int Destination = 0;
        bool OpenFile = false, OmitHeadings = false, NoShorten = false;
        int Encoding = 0;
    } CsvDlgMemo;
    // The listed folder, a shortcut resolved to its target; null when none is listed.
    CDbFolder* ListedFolder() const;
    // The designed caption of the shown tab; empty when no tab is shown.
    AnsiString ShownTabCaption() const;

    // ---- List printing (app/output/MainFormPrint.cpp)
    std::unique_ptr<TQvGraphPr> ListPrinter;    // prints StringGridEx1, or Chart2 on the chart tab (a PDF file)
    std::unique_ptr<TPrintDialog> PrintDialog;  // asks the page range and the PDF file
    // The card window that is showing prints its cards instead of the list; false when none showed.
    std::function<bool()> PrintCardWindow;
    // "リストの印刷": the right 0x400, a showing card window, the print dialog, then FilePrintDo.
    void FilePrintExecute();
    // Prints pages fromPage..toPage down (-1: to the last) of the shown list to the printer's file, under
    // the right 0x400 (the batch command reaches it directly); a failure removes the unfinished file and
    // logs nothing. True when printed and logged.
    bool FilePrintDo(int fromPage, int toPage);
    // The printed text of a grid cell: the view row's value in display form without line breaks, the full
    // value on a page's first row, DrawLine false where a group's repeated cells share no line.
    void GetCellString(AnsiString& Str, bool& DrawLine, int ACol, int ARow, bool FirstLine);
    // The log row of a print.
    void ListOnPrint(TObject* Sender);
    // "リストの印刷プレビュー": the shown list in the print preview, which prints under the right 0x400.
    void FilePreviewExecute();
    // Binds the list printer's cell text; false on the chart tab or without a view.
    bool PrepareListPrinter();

    // ---- Actions, menus and tool bars (app/main/MainFormActions.cpp, MainFormEnabling.cpp)
    // Recomputes the actions' enabled states, captions and visibility from the window's state.
    void SetOpeEnabled();
    // "表示": ShowTab1 .. ShowTab4 select the tabs 0 .. 3.
    void ShowTabClick(TObject* Sender);
    void Splitter3Moved();
    void CoolBar1Change();
    void TabControl1Resize();
    // Queues card function n in the card window that is showing; always an empty text.
    AnsiString CardFunc(int n);
    void WMCardClosed();
    // Hooks of the card windows (record, summary and chart cards) and the chart output dialog:
    // each answers false when it did not show (the caller then does nothing more).
    std::function<bool(int Tab, CCapInfoList* Captions, CStringsList* Rows, int& Changes)> ShowCardWindow;
    std::function<bool(int Function)> QueueCardFunc;
    // The record card (app/views/MainFormCard.cpp): made on first use, owned by this window as its child.
    TCardDlg* CardWindow = nullptr;
    TCardDlg* RecordCard();
    // The summary card and the chart card (app/views/MainFormSumCard.cpp): made on first use, children of
    // this window.
    TSumCardDlg* SumCardWindow = nullptr;
    TGraCardDlg* GraCardWindow = nullptr;
    TSumCardDlg* SummaryCard();
    TGraCardDlg* ChartCard();
    // Opens the summary card (tabs 1 and 2) or the chart card (tab 3, no tab) over the summary's rows;
    // Changes receives the window's change count.
    bool ShowSumCard(int Tab, CCapInfoList* Captions, CStringsList* Rows, int& Changes);
    // The card window that is showing: the record card, else the summary card, else the chart card; null
    // when none is.
    TCardDlg* ShownCardWindow() const;
    // Installs ShowCardWindow, QueueCardFunc and CloseCardWindow over the card windows.
    void BindCardWindow();
    // getchecked, setchecked, getdroplist, setdroplist, setnoleftclick and cardbutton: answered by the card
    // window the folder of Macro references; the empty text without one.
    AnsiString CardWindowFunc(CRuleMacro* Macro, const AnsiString& Name, TStringList* Args);
    std::function<bool(CRuleFolder* Folder)> SaveChartFile;

    // ---- The window functions of folder scripts (app/main/MainFormScriptFuncs.cpp)
    // Answers ScriptHooks().WindowFunc while this window lives (installed at construction).
    AnsiString ScriptWindowFunc(CRuleMacro* Macro, int Id, const AnsiString& Name, TStringList* Args);
    // Finds the folder named by Names (from the root down) in TreeView1, expanding the way, and selects it
    // (select false: expands it instead, unless expand is false too); a missing name is logged. Null when
    // not found.
    TTreeNode* SelectFolder(TStringList* Names, bool select = true, bool expand = true);
    // The select-folder message: selects SeleFolPath when no modal window is up.
    void WMSeleFolder();
    // selefol(path): remembers the path and posts the select-folder message (no argument: forgets it).
    AnsiString QvFuncSeleFol(CRuleMacro* Macro, TStringList* Args);
    // The script path of the folder shown before ("" without history), of the selected folder's parent,
    // and of a path relative to the selected folder.
    AnsiString QvFuncGetPreFol(CRuleMacro* Macro, TStringList* Args);
    AnsiString QvFuncGetUpFol(CRuleMacro* Macro, TStringList* Args);
    AnsiString QvFuncGetRelFol(CRuleMacro* Macro, TStringList* Args);
    // The run-time folder at a script path of the displayed tree, expanded on the way; null when unknown.
    CDbFolder* ScriptPathFolder(const AnsiString& Path);
    // "処理の実行" (app/main/MainFormProcess.cpp): the listed folder's process over the shown rows; when it
    // ran, a log row and the tree refreshed; true then.
    bool FolDoCmdExecute();
    // Binds the process command and lets the confirm-and-run dialogs map the main grid's rows (off: forgets
    // the mapping).
    void BindProcessCommand(bool on);
    // The user and group editors' commands and windows (app/login/MainFormUserEditors.cpp); off removes
    // the windows from the users layer's hooks.
    void BindUserEditors(bool on);
    // "式まとめて編集": the bulk formula editor on the selected folder's table folder
    // (app/tables/MainFormEditAllExpr.cpp).
    void BindEditAllExpr();

    // ---- The main grid (app/views/MainFormGrid*.cpp)
    int MouseX = 0, MouseY = 0;
    int DragStartX = -9999, DragStartY = -9999;
    bool DragPending = false;
    TGridRect MouseDownSel{-1, 0, 0, 0};
    struct TClickState {
        int X = -9999, Y = -9999;
        int Interval = 500;
        uint32_t Tick = 0;
    } ClickState;
    CCapInfo* PopupCapInfo = nullptr;
    CCapInfo* PopupSumCap = nullptr;
    CDbFolder* PopupFolder = nullptr;
    CCapInfo* CopyCapInfo = nullptr;  // owned: the copied summary column (GridCaps::DeleteCap frees it)
    std::unique_ptr<TQvDragObject> DragObject;
    // The document of a cell; the result view commands install it.
    std::function<void(CCapInfo* Cap, TStringList* Row)> ShellOpen;
    void StringGridEx1DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State);
    void StringGridEx1MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void StringGridEx1MouseMove(TShiftState Shift, int X, int Y);
    void StringGridEx1MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void StringGridEx1StartDrag(TDragObject*& Object);
    void StringGridEx1DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void StringGridEx1DragDrop(TObject* Source, int X, int Y);
    void StringGridEx1ColumnMoved(int FromIndex, int ToIndex);
    void StringGridEx1ContextPopup(const TPoint& MousePos, bool& Handled);
    void PopupMenu1Popup(TObject* Sender);
    void PopupMenuSumPopup(TObject* Sender);
    // Enables or disables the "集計追加(&A)" sub-menus with the aggregates they add.
    void EnableAddSum(bool On);
    void PopupMenuTotalPopup(TObject* Sender);
    // The total view: a release on a row label opens or closes that row; 列を伸張 and 列を縮約 open or
    // close every group of the viewpoint under the pointer.
    void SCapExpandExecute();
    void SCapShutExecute();
    void ExpandTotalColumn(bool expand);
    // The cell under the pop-up (the last press when opened by a click) and the fixing items.
    void PopupCell(TObject* Sender, int& col, int& row, bool summary);
    // The view items the pop-ups share: comparison, row numbers, transposition.
    void PopupViewItems();
    // After a column was sized: the descriptors keep the widths.
    void KeepColumnWidths();
    void SortGridData(TObject* Sender, int Tab, CCapInfo* Cap, bool Add);
    bool GridDragFunc(TStringGridEx* Target, TQvDragObject* Object, int X, int Y, TDragState State, bool Drop);
    void SumCapsChanged(TObject* Sender);
    // ---- The chart tab (app/views/MainFormChart.cpp)
    void BindChart();
    // Makes the chart settings window on first use and binds it to the summary (with no style).
    void SetGraphData();
    // The window's changes: the chart kind menu follows its kind.
    void GraphChanged(TObject* Sender);
    // The window changed the chart's rows: the visible change view takes the summary again and the grid
    // is redrawn, the window disabled meanwhile.
    void GraphDataChanged(TObject* Sender);
    // Stores the window's chart style in the summary's folder when it differs, and writes the tree.
    void SaveChartStyle(TObject* Sender);
    // "グラフのファイル出力": the listed folder's chart as a picture, the output right 0x400 asked first.
    // Interactive through the output window; in batch to the file of -o (nothing without one). True when
    // written.
    bool FileSaveChartExecute();
    // A summary column dropped on T: part 1 inserts a copy of D before T, 4 after it, 2 and 3 make T a copy
    // of D (fromList: D is a list column, made a summary column first).
    void DropSummaryColumn(CCapInfo* D, CCapInfo* T, int part, bool fromList);
    // ---- Summary-column commands (app/commands/MainFormSumCols.cpp). They act on the column under the last
    // press on the grid; a change of columns asks the change right first and leaves an inherited list as it was.
    void BindSummaryColumnCommands();
    // The analysis windows' side (marks, change view, basket); their actions are enabled once installed.
    TSumAnalysisHooks SumAnalysis;
    void InstallSumAnalysisHooks(const TSumAnalysisHooks& Hooks);
    // 789 while 集計結果の保存 runs: the tree's refresh for the new table then searches nothing again.
    int SCapSaveSumTag = 0;
    // The summary column index under (MouseX, MouseY): from the grid row while rows and columns are exchanged.
    int MouseToCapIndex();
    // The column descriptor under the mouse (Sender null: under the cursor now); null off the data columns.
    CCapInfo* GetMouseCap(TObject* Sender);
    // Component is a menu item of the main menus (not of a grid's pop-up).
    bool IsMainMenuItem(TObject* Component);
    // The change right 0x40 on the listed folder; a refusal is said in a box.
    bool SumChangeAllowed();
    // The common frame: the right, the index, the list kept, the change; on success the folder's columns
    // follow and SumCapsChanged runs. True when changed.
    bool RunSumColumnChange(const std::function<bool(int Index)>& Change);
    void SCapAddExecute(TObject* Sender, int Code);
    void SCapInsExecute(TObject* Sender);
    void SCapDeleteExecute(TObject* Sender);
    void SCapEditExecute(TObject* Sender);
    void SCapAddSubRowsExecute(TObject* Sender);
    void SCapHideExecute(TObject* Sender);
    // "カラムの表示／非表示": the column chooser over every summary column; each check shows or hides its
    // column in the summary view at once, 編集 opens the column list editor on the selected one.
    void SCapSelectExecute(TObject* Sender);
    void SCapCopyExecute(TObject* Sender);
    void SCapPasteExecute(TObject* Sender);
    void SCapResetSortExecute(TObject* Sender);
    void SCapCancelPluralExecute(TObject* Sender);
    void SCapFilterExecute(TObject* Sender);
    void SCapFilterClearExecute(TObject* Sender);
    void SCapFilterBackExecute(TObject* Sender);
    void SCapMarkExecute(TObject* Sender);
    void SCapViewExecute(TObject* Sender);
    void OpeBasketExecute(TObject* Sender);
    // The chart and the change view follow a change of the visible summary rows; grid and reference grid redrawn.
    void RefreshSumRows();
    // The change view changed the summary's display.
    void SumViewDlgChanged(TObject* Sender);
    void OpeCrossIncExecute(TObject* Sender);
    void OpeCrossDecExecute(TObject* Sender);
    // The cross level count into the summary and the listed folder's definition; the view redrawn.
    void StoreCrossNum(int n);
    // Both arrangement switches (Sender tells which).
    void OpeArrangeSumColExecute(TObject* Sender);
    // ---- The chart panel (app/commands/MainFormChartPanel.cpp)
    // On the right of Chart2, mirroring the chart settings window: made when the chart first shows
    // (ChartPanel), so that a run that never shows the chart, batch mode among them, does without it.
    TChartPanel* Panel3 = nullptr;
    void BindChartPanel();
    // Panel3, made on the first call.
    TChartPanel* ChartPanel();
    // The "グラフ" menu's kind items (tags 1 to 10) choose through the panel's kind box.
    void ChartKindActClick(int Tag);
    // The change view chose the aggregate Text: the panel's aggregate box follows in the chart view.
    void SumViewDlgSumChanged(const AnsiString& Text);
    // Grid headings dropped on the chart and on the panel's boxes (app/commands/MainFormChartDrop.cpp):
    // whether the drop is taken (Drop: and made). ChartDragFunc asks the chart for the part under (X, Y),
    // marks it and shows the plus cursor while Ctrl adds a viewpoint; ChartDragFunc_a decides for a chart
    // part (1 集計, 2 視点, 3 集計２, 5 title, 6 legend, 7 plot).
    void BindChartDrops();
    // The same for the panel's boxes, once the panel is made.
    void BindChartPanelDrops();
    void Chart2DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void Chart2DragDrop(TObject* Sender, TObject* Source, int X, int Y);
    bool ChartDragFunc(TQvChart* Chart, TQvDragObject* Object, int X, int Y, bool Drop);
    bool ViewBoxDragFunc(TComboBox* Box, TQvDragObject* Object, int X, int Y, bool Drop);
    // A new child condition folder of Definition named Name (the add right asked first), listed; true when
    // it is the listed folder with its summary.
    bool ListChartDropFolder(CRuleFolder* Definition, const AnsiString& Name);
    bool ChartDragFunc_a(bool Ctrl, int Part, CCapInfoList* Captions, CCapInfo* Column, CSummaryMod* Summary,
                         bool Drop);
    // ---- Column-to-folder commands and derived date columns (app/commands/MainFormColFolders.cpp)
    void BindColumnFolderCommands();
    void OpeColToSitenExecute(TObject* Sender);
    void OpeColToFolExecute(TObject* Sender);
    void OpeColToEnumFolExecute(TObject* Sender);
    void OpeColHideExecute(TObject* Sender);
    // The seven derived date columns by unit (0 year .. 6 quarter).
    void OpeColToDateExecute(TObject* Sender, int Unit);
    bool SCapAddFolCheck(TAction* Action);
    void SCapAddEnumFolExecute(TObject* Sender);
    void SCapAddFolExecute(TObject* Sender);
    // The chart window's range as a condition of the listed folder (its "範囲の検索条件変換").
    void ChartRangeToCondition();
    void MakeSearchFol(CDbFolder* Target, CCapInfoList* Captions, CCapInfo* Column, const AnsiString& Value,
                       int Position);
    void MakeEnumFol(CDbFolder* Target, CCapInfo* Column, int Position);
    // The add right 0x02 on a definition that is to get a child; a refusal is said in a box.
    bool AddFolderAllowed(CRuleFolder* Definition);
    // Gives the folder its own summary column list (a copy of the inherited one) and binds SumCapList to it.
    void AttachSumCaps(CDbFolder* folder);
    // The listed folder's column list changed (a column moved or added): the listing's captions follow.
    void CapInfoListChange(CDbFolder* Folder);

    // ---- Record commands (app/records): edit, add and delete on the view source, the card window's save
    // and add, and the sheet grid's reset.
    void BindRecordCommands();
    // The CSV import command (app/import).
    void BindImportCommands();
    // The table commands (app/tables): data check, relation check, table update from the shown view.
    void BindTableCommands();
    // Whether the user may create a table (the root receives its folder), and rebuild the listed folder's
    // table from the display (the rights of a table change on its table folder).
    bool MayCreateTable();
    bool MayRebuildListed();
    void OpeCsvGetExecute();
    // The import into the selected folder through its import dialog (file name filled in when given); an
    // import that only reads (集計) is kept in ReadingTh and listed by the folder of ReadingNode.
    void ReadCsvExecute(const AnsiString& FileName);
    // 集計結果の保存: the summary's rows saved as records of a table (app/analyses).
    void SCapSaveSumExecute();
    std::unique_ptr<CCsvListSource> ReadingTh;
    TTreeNode* ReadingNode = nullptr;
    // The kept 集計 reader let go (its folders unbound), and a new one kept and listed by folder (nothing
    // without a reader or a definition).
    void DropCsvReader();
    void KeepCsvReader(CDbFolder* folder, std::unique_ptr<CCsvListSource> reader);
    void OpeEditExecute();
    void OpeAddExecute();
    // Also the batch command "削除", which deletes every row of the result without asking. True when the
    // rows went (or the result was empty).
    bool OpeDeleteExecute();
    // The deletion's write bracket: refused, "他で処理中なので、削除ができません。"; else remove(&deleted) runs
    // under the hourglass, its count goes to the operation log (its failure to PrintErr) and the tree is
    // refreshed. True when remove succeeded.
    bool DeleteInWriteBracket(CDbFolder* folder, const std::function<bool(int*)>& remove);
    // The batch delete's failure line when the user may delete none of the folder's rows.
    AnsiString DeleteRefusedText() const;
    // Updates one record with the folder's before-edit and after-edit scripts; the change lists (record id
    // column last) come back with what the scripts added. True when the folder's update succeeded.
    static bool FolUpdateData(CDbFolder* folder, CCapInfoList* viewCaps, CStringsList* viewRows, int rowIndex,
                              CCapInfoList* changedCaps, TStringList* values);
    // The card window's save of view row rowIndex (one card value per view column) and add of a record;
    // each counts in CardRecState.
    TCardSave CardBoxSaveRec(TObject* Sender, int rowIndex, TStringList* cardValues);
    bool CardBoxAddRec(TObject* Sender, TStringList* values);
    // Resets a sheet grid to 2 x 2 with one fixed row and column, every cell empty, Tag 0.
    void ClearMavoGrid(TStringGrid* grid);
    // View rows keep line breaks as LF, the sheet shows CR LF.
    static AnsiString lf_to_crlf(const AnsiString& text);
    static AnsiString crlf_to_lf(const AnsiString& text);

    // ---- Folder selection in the tree (app/search/MainFormSelect.cpp)
    void TreeView1Change(TObject* Sender, TTreeNode* Node);
    void TreeView1Change_a(TObject* Sender, TTreeNode* Node, CRuleFolder* ActionFolder, bool ClearListing,
                           bool AddToListing);
    void TreeNodeChange(TTreeNode* Node);
    // The node's path: the texts from the root down, each followed by a TAB.
    static UnicodeString GetTreeNodePath(TTreeNode* Node);
    // The node's title: "/" before each text from the root down; a shortcut adds "【" target "】".
    static AnsiString GetTreeNodeTitle(TTreeNode* Node);
    // Makes the state of the search road and its action, and installs the handlers of the tabs and the
    // grid (a step of the construction).
    void BuildSearchRoad();
    // Installs the selection handler of both trees, the continue command and the tree panel's hooks.
    void BindFolderSelection();

    // ---- Result view commands (app/views/MainFormViewCommands.cpp)
    // Installs the view commands, the document opener, the tab drawing and the tab drag-out.
    void BindViewCommands();
    // "再検索(&S)": searches the listed folders again (Sender: the card window that asked for it, or null).
    void OpeRefreshExecute(TObject* Sender);
    // Ends the listing and forgets the plural-folder base and the previous result, so that the next search
    // narrows nothing old.
    void ForgetListing();
    void OpeFixColExecute();
    void OpeFixRowExecute();
    void OpeExchColRowExecute();
    void OpeGridNumExecute();
    void OpeRatioExecute();
    void OpeCrossMenuExecute(TObject* Sender);
    void OpeOpenDocExecute();
    // Opens the documents named in viewRow: column's when it is a document column, else every shown one's.
    void ShellOpenDocs(CCapInfoList* viewColumns, CCapInfo* column, TStringList* viewRow);
    void TabControl1DrawTab(TTabControl* Control, int TabIndex, const TRect& Rect, bool Active);
    // Prepares the summary and binds its shown columns and rows to grid (the main grid's view, a batch
    // output's or the reference grid's); the sort-key text goes to the status bar's third panel.
    void RemakeSumData(TStringGridEx* grid);
    // Offers the main view to the frames of the floating windows; those that take it refresh from it.
    void SyncGridChartFrame();
    // The card window that is showing closes (modal result 1) for a search again: true when one showed.
    std::function<bool()> CloseCardWindow;

    // ---- Dragging a result tab out (app/views/MainFormTabDrag.cpp)
    int TabDragX = 0, TabDragY = 0;
    int TabDragState = 1;                 // presses on the tab bar since the last tab change
    TTreeNode* TabDragNode = nullptr;     // the node whose folder a drag-out copies
    bool TabDragArmed = false;            // the tab bar's moves may start a drag-out
    bool TabPressChanging = false;        // the press being handled selects another tab
    QWidget* TabDragWindow = nullptr;     // the window being dragged out, until the button goes up
    // The run-time root of TopFolder, or null.
    CDbFolder* GetTopFolder(TObject* Sender);
    void TabControl1MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void TabControl1MouseMove(TShiftState Shift, int X, int Y);
    void TabControl1MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // The end of the docking drag of a window dragged out: shown, refreshed and retitled.
    void TabControl1EndDock(TObject* Sender, TObject* Target, int X, int Y);
    // A frame describing the main view (folders, data, switches, sort keys) of w x h pixels; null
    // without a folder. Owned by this window.
    TGridChartFrame* MakeViewFrame(int Width, int Height);
    // The main window's looks, view kind, cross and sort settings and the grid font given to a view frame.
    void SetViewFrameLooks(TGridChartFrame* frame, CDbFolder* resolved);

    // ---- Boards (app/views/MainFormBoards.cpp)
    // "ボード表示(&B)": opens the board of the action's (or the popup's) folder, or raises the open one.
    void OpeMultiFormExecute(TObject* Sender);
    // A board closed: it leaves BoardForms, and its saved layout lines count as changes of the root.
    void MultiFormClose(TObject* Sender);

    // ---- Folder commands of the tree's pop-up and the "フォルダ" menu (app/tree/MainFormTreePopup.cpp,
    // app/tree/MainFormFolderCommands.cpp)
    TAction* FolCreate = nullptr;  // "見出し" under a folder without table (no menu item of its own)
    // The part-paste and clear sub-menus: Paste2 and Clear1 of the table folders' design menu, Paste4 and
    // Clear4 (the board layout only) of the folders above the tables, their copies in the "フォルダ" menu;
    // the separators that show with the table folders' commands and with the definition files.
    TMenuItem *Paste2 = nullptr, *Clear1 = nullptr, *Paste4 = nullptr, *Clear4 = nullptr, *Paste2MM2 = nullptr,
              *Clear1MM2 = nullptr, *PartitionMI = nullptr, *PartitionMI2 = nullptr, *TableMM2 = nullptr;
    // The paste buffer: a copy without parent of the folder copied or cut last, with that folder's table
    // name, name and escaped full path. Pasting leaves it for the next paste.
    std::unique_ptr<CRuleFolder> CopyFolder;
    AnsiString CopyTableName, CopyFolderName, CopyFolderPath;
    // The folder dialogs the definition editors supply: the creation dialog of a folder kind (1 heading .. 7
    // past-year search) below folder, answering above 0 when it made one. Unset, the create commands stay
    // disabled.
    std::function<int(CDbFolder* Folder, int Kind)> FolderCreateDialog;
    // Installs the pop-up of both trees, the folder commands and the part-paste and clear items.
    void BindFolderCommands();
    // The folder an action works on when it was started from the main menu (the "表" menu: the nearest table
    // folder from the listed one up; another menu: the listed folder); null otherwise.
    CDbFolder* FindActionFolder(TObject* Sender);
    // The folder a command works on: FindActionFolder's, which becomes PopupFolder, else PopupFolder.
    CDbFolder* CommandFolder(TObject* Sender);
    // Prepares PopupMenuTV for the pop-up's node (Sender null: recomputes the enabled states for the
    // selected folder without rebuilding the menu).
    void PopupMenuTVPopup(TObject* Sender);
    // A deep copy of a menu item (action, tag, check mark; an item without action also its click handler,
    // caption and states).
    static TMenuItem* CopyMenuItem(TMenuItem* Item);
    // The root menu's table items by tag: 1 create, 3 read, 4 write.
    void PopupTV1Click(TObject* Sender);
    // Enables "フォルダ情報の保存" as the root allows and then writes the working copy of the tree file.
    void FolderSaveState();
    void FolCreateExecute(TObject* Sender);
    void FolCreateNExecute(TObject* Sender, int Kind);
    void FolEditExecute(TObject* Sender);  // app/foldedit/MainFormFolEdit.cpp
    void FolDelCapInfoExecute(TObject* Sender);
    void FolCopyExecute(TObject* Sender);
    void FolPasteExecute(TObject* Sender);
    // Delete and cut (Sender FolCut, or a menu item of it, cuts).
    void FolDeleteExecute(TObject* Sender, bool Cut);
    void PartPasteClick(TObject* Sender);
    void PartClearClick(TObject* Sender);
    void FolFolWriteExecute(TObject* Sender);
    void FolFolReadExecute(TObject* Sender);
    // "表一覧(&T)" (app/commands/MainFormTableList.cpp): the table folders the user may see, with their table
    // names, files and related tables, in the record editing dialog's grid as a read-only sheet.
    void FileTblListExecute();
    // The batch import of "CSV入力" (app/import/MainFormImport.cpp): File imported into Folder's table with the
    // folder's stored import settings and no dialog; a 集計 import lists the file's summary in the folder.
    // False, with a line in the log, when the folder takes no import or rows were refused.
    bool BatchCsvImport(CDbFolder* Folder, const AnsiString& File);

private:
    void BuildWindow();
    void BuildTreePanel();
    void BuildActions();
    void BuildMenus();
    void BuildToolBars();
    void BuildPopupMenus();
    // The record editing dialog's grid made ready for a command (grow: the sheet may grow).
    void PrepareSheet(bool grow);
    // Shows the dialog until OK finds the folder's write bracket free (true, bracket held) or the user
    // cancels (false, sheet reset); action is shown checked meanwhile. A refusal text that refusal gives
    // after OK is shown and the dialog shows again with the edits kept.
    bool RunSheet(TAction* action, CDbFolder* folder, CCapInfoList* viewCaps,
                  const std::function<AnsiString()>& refusal = {});
    // The view rows of the main grid's selected rows that rows holds, in order.
    std::vector<int> SelectedViewRows(CStringsList* rows);
    // Calls write for every sheet row from 1 inside the held bracket (write counts its failures); then the
    // sheet goes back to 2 x 2 and the bracket is left, however the rows ended, and a failure is reported.
    void WriteSheet(CDbFolder* folder, const std::function<void(int row, int& failed)>& write);
    bool destroyed_ = false;
};

// Enables an action whose command is there; one whose command is not part of the window yet stays off.
void EnableCommand(TAction* action, bool on);

// The process-wide main window.
extern TFormMain* FormMain;
// The about box while it serves as the start-up splash, and the tick count at which it was shown.
extern TAboutBox* st_abox;
extern uint32_t st_abox_tc1;
// The shortest time the splash stays, in milliseconds.
extern uint32_t SplashMinimumMs;
// Nesting of CheckClose, against closing twice.
extern int CloseCheckDepth;
