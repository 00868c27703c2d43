// TFormMain: the main window. It resolves the file names from the command line, shows the about box as a
// splash while it reads the folder tree file, reads the settings, has the user logged in, shows the folder
// tree, and on closing asks whether changed definitions are to be saved before it writes the settings.
// Its state is what the window's commands work on; the fields follow the window's design names.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"
#include "app/tree/TreeSearchHooks.h"
#include "rtl/StringList.h"
#include "vcl/Form.h"
#include "vcl/controls/TreeView.h"

class CDbFolder;
class CRuleFolder;
class CStringsList;
class CTv1NodeList;
class TAboutBox;
class TAction;
class TActionList;
class TCoolBar;
class TIniFile;
class TImageList;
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
    CRuleFolder* TopFolder = nullptr;  // owned: the root of the definitions, from the folder tree file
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
    char XsvChar = 9;
    bool ShowGridNum = true;
    std::unique_ptr<TStringList> FolHistory;
    int FolHistoryPos = -1;
    std::vector<AnsiString> Args;
    AnsiString ProgramPath;
    // The login at start-up (or after a change of user) was refused or cancelled: closing then neither
    // asks about nor writes the definitions.
    bool LoginRefused = false;

    // ---- Start-up (MainFormStart.cpp)
    void FormCreate();
    void FormShow_a();
    void WMShowed();
    void InitTopFolder(bool fillTree);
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
// True while the command line's command sets run without dialogs.
extern bool CommandMode;
