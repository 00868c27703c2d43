// TFormMain: the main window. It resolves the file names from the command line, shows the about box as a
// splash while it reads the folder tree file, reads the settings, has the user logged in, shows the folder
// tree, and on closing asks whether changed definitions are to be saved before it writes the settings.
// Its state is what the window's commands work on; the fields follow the window's design names.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "folders/workers/WorkerFlags.h"  // CommandMode
#include "rtl/AnsiString.h"
#include "app/tree/TreeSearchHooks.h"
#include "rtl/StringList.h"
#include "rtl/UnicodeString.h"
#include "vcl/Form.h"
#include "vcl/controls/TreeView.h"

class CCapInfoList;
class CDbFolder;
class CGridUtil;
class CListViewRecids;
class CRuleFolder;
class CTopRuleFolder;
class CStringsList;
class CSummaryMod;
class CTv1NodeList;
class TGetListDlg;
class TAboutBox;
class TAction;
class TActionList;
class TCoolBar;
class TIniFile;
class TImageList;
class TLabel;
class TMainMenu;
class TPanel;
class TSplitter;
class TStatusBar;
class TStringGridEx;
class TTabControl;
class TToolBar;
class TTreeNode;
class TTreeView;

// Private messages of the main window.
constexpr int WM_APP = 0x8000;
constexpr int WM_SHOWED = WM_APP + 0x37;  // continues the start-up inside the message loop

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
    TStatusBar* StatusBar1;
    std::unique_ptr<TImageList> ImageList1;
    std::unique_ptr<TActionList> ActionList1;
    TAction* FileSaveFol;
    TAction* FileExit;
    TAction* FileLog;
    TAction* HelpAbout;
    TAction* SetLooks;
    TAction* SplitTreeView;
    TAction* ShowTreeView;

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
    // The program's exit code: not 0 when a start without a window (command mode) could not go on.
    int ExitCode = 0;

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
    // The window part of the settings as WriteIniTo would write them into an empty file.
    std::string WindowSettingsText();
    // The cool bar's bands to and from the section named after the bar.
    void coolbar_restore(TCoolBar* coolBar, TIniFile& iniFile);
    void coolbar_save(TCoolBar* coolBar, TIniFile& iniFile);
    // Shows the menu as the window's menu bar, or as the tool-bar row MenuBar1 with ToolBar3.
    void SetMenuBarVisible(bool visible);
    void FileExitExecute();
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
    bool CmpSumMode = false;         // summary comparison mode
    std::unique_ptr<TStringList> TabCaptions;  // the result tabs' captions as designed
    TAction* OpeContinue;            // "続き": continues a listing that stopped
    std::unique_ptr<CGridUtil> GridUtil;  // the filler of StringGridEx1
    int GridViewType = 0;            // the view kind the grid shows (TGcfType)
    bool ExchColRow = false;         // rows and columns exchanged
    int GridTopRow = 0;              // the grid's top row and fixed-row index at the last paging step
    int GridFixedRow = 0;
    // The node selected before the current selection change; only compared, never read (it may be gone).
    TTreeNode* ChangingNode = nullptr;

    // ---- The search road (app/search/MainFormSearch.cpp)
    // Runs and shows the search of Node's folder; FromDiagram takes the condition diagram's expression.
    void RefreshListView(TTreeNode* Node, bool FromDiagram);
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

    // ---- The result views (app/search/MainFormView.cpp)
    void TabControl1Change();
    void SetListViewData();
    void RemakeListView();
    void RemakeSumSortCaps();
    void RemakeSumData();
    void ClearGrid();
    void StringGridEx1TopLeftChanged();
    // After the user dragged a column of StringGridEx1 to a new width: the descriptors take the grid's
    // widths (CGridUtil::KeepColumnWidths) and the listed folder's definition counts the changes, so that
    // the widths are saved with the folder tree.
    void KeepColumnWidths();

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

private:
    void BuildWindow();
    void BuildTreePanel();
    void BuildActions();
    bool destroyed_ = false;
};

// The process-wide main window.
extern TFormMain* FormMain;
// The about box while it serves as the start-up splash, and the tick count at which it was shown.
extern TAboutBox* st_abox;
extern uint32_t st_abox_tc1;
// The shortest time the splash stays, in milliseconds.
extern uint32_t SplashMinimumMs;
// Nesting of CheckClose, against closing twice.
extern int CloseCheckDepth;
