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
#include "rtl/StringList.h"
#include "vcl/Form.h"

class CRuleFolder;
class CStringsList;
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

    // ---- State
    TTreeNode* ListedTreeNode = nullptr;
    CRuleFolder* TopFolder = nullptr;  // owned: the root of the definitions, from the folder tree file
    std::unique_ptr<CStringsList> ResultList;
    TTreeNode* PopupTreeNode = nullptr;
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

private:
    void BuildWindow();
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
