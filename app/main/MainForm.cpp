// The main window's construction: its controls as designed, its actions and menus, its state and file
// names; and its destruction.
#include "app/main/MainForm.h"
#include "cards/HtmlPictures.h"
#include "cards/CalendarDlg.h"
#include "app/main/CardCommandHooks.h"
#include "views/MavoGrid.h"

#include "app/log/AboutBox.h"
#include "app/main/CardFormulaEditors.h"
#include "app/main/FolderImages.h"
#include "app/login/LoginDialog.h"
#include "app/main/StartupFiles.h"
#include "app/commands/FolderFileDialog.h"
#include "app/frame/CardResultView.h"
#include "app/main/UserHooks.h"
#include "app/records/DropMenus.h"
#include "app/analyses/SumAnalysisBinding.h"
#include "app/analyses/SumSaveWindows.h"
#include "app/import/CsvImportSessionDlg.h"
#include "app/import/TableCsvColumns.h"
#include "editors/tables/TableEditorHooks.h"
#include "app/search/LiveRows.h"
#include "app/tree/Tv1NodeList.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/binding/ScriptHooks.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/Files.h"
#include "rtl/Socket.h"
#include "script/QvStrMacro.h"
#include "summary/SummaryMod.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "vcl/Keys.h"
#include "vcl/PrintDialog.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/ImageList.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/Splitter.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/TreeView.h"
#include "views/GridUtil.h"
#include "cards/QvGraphPr.h"
#include "views/ListViewRecids.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"
#include "app/views/GridCaps.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"

TFormMain* FormMain = nullptr;
TAboutBox* st_abox = nullptr;
uint32_t st_abox_tc1 = 0;
uint32_t SplashMinimumMs = 1800;
int CloseCheckDepth = 0;

namespace {
constexpr TColor kStripeColor = 16772075;  // red 235, green 235, blue 255
}

TFormMain::TFormMain(const std::vector<AnsiString>& args, const AnsiString& programPath, QWidget* owner)
    : TForm(owner), Args(args), ProgramPath(programPath) {
    FormMain = this;
    // 1-4. The window as designed and the collections.
    BuildWindow();
    BuildActions();
    BuildTreePanel();
    BuildFlowBox();
    StringGridEx1->SetStripeColor(kStripeColor);
    ResultList = std::make_unique<CStringsList>();
    Tv1NodeList = std::make_unique<CTv1NodeList>();
    SumRowList = std::make_unique<CStringsList>();
    BuildSearchRoad();
    // 5. File names; the base path's directory becomes the working directory.
    Command.StartDir = GetCurrentDir();
    TStartupFiles files = ResolveStartupFiles(Args, ProgramPath);
    BaseIniName = files.BaseIniName;
    IniFileName = files.IniFileName;
    SettingsBesideProgram = files.BaseIsProgram;
    if (!files.WorkDir.IsEmpty() && files.WorkDir != GetCurrentDir()) SetCurrentDir(files.WorkDir);
    // 6. The socket library (for tables on a remote record server), the user object with its operation
    // log, and the login's dialogs.
    SocketStartup();
    auto* user = new CQvUser();
    // The table editor offers to clear a table's access settings only while the right Shift key is held.
    TrackRightShift();
    user->OnRightShiftDown = [] { return KeyIsDown(VK_RSHIFT); };
    SetQvUser(user, new CQvLog(user));
    InstallLoginDialog(this);
    // 7-8. The command line's first command set decides the batch mode; the history and board list.
    ParamIndex = 1;
    NextParamStr();
    CommandMode = !Command.CmdFolder.IsEmpty() && Command.CmdWord != "対話";
    // A batch login takes the command line's credentials: no dialog, and no notice in a box nobody sees.
    if (CommandMode) InstallLoginDialog(nullptr);
    BoardForms = std::make_unique<TStringList>();
    FolHistory = std::make_unique<TStringList>();
    FolHistoryPos = -1;
    TQvStrMacro::MakeGlobalList();
    RefGrid->SetFixedCenter(true);
    OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
    ScriptHooks().WindowFunc = [this](CRuleMacro* macro, int id, const AnsiString& name, TStringList* args) {
        return ScriptWindowFunc(macro, id, name, args);
    };
    BindProcessCommand(true);
    BindUserEditors(true);
    BindEditAllExpr();
    InstallDropMenus(true);
    InstallTableCsvColumns(true);
    InstallCsvImportSessions(true, this);
    InstallFolderFileDialog(this);
    InstallCardFormulaEditors(true);
    InstallSumAnalysisHooks(SumAnalysisWindows(this));
    InstallCardResultViews(true);
    InstallCardCommandHooks(true);
    HtmlPictures::Install();  // charts and balloons of HTML pages, batch HTML出力 included
    TMavoGrid::CalendarProc = [](TMavoGrid* grid, AnsiString& text) { return PickCalendarDate(grid, text); };
    // Commands not part of the window are shown, disabled. This runs once every part has bound its
    // commands, so that none is left disabled for having been bound after it.
    for (int i = 0; i < ActionList1->Count(); ++i)
        if (!ActionList1->Actions(i)->OnExecute) ActionList1->Actions(i)->SetEnabled(false);
    FormCreate();
}

TFormMain::~TFormMain() {
    TChartEditDlg::SelectFolder = nullptr;
    if (ChartEditDlg) {
        ChartEditDlg->Terminate();
        ChartEditDlg->DelChart(Chart2);
    }
    if (!destroyed_) FormDestroy();
    FilteredList->Clear();
    GridCaps::DeleteCap(CopyCapInfo);
    CopyCapInfo = nullptr;
    SortKeyClear();
    ScriptHooks().WindowFunc = nullptr;
    BindProcessCommand(false);
    BindUserEditors(false);
    InstallDropMenus(false);
    InstallTableCsvColumns(false);
    InstallCsvImportSessions(false);
    InstallFolderFileDialog(nullptr);
    InstallCardResultViews(false);
    InstallCardCommandHooks(false);
    InstallCardFormulaEditors(false);
    InstallTableEditorHooks(nullptr);
    InstallSumSaveWindows(false);
    InstallLoginDialog(nullptr);
    TMavoGrid::CalendarProc = nullptr;
    SetQvUser(nullptr, nullptr);
    SocketCleanup();
    TQvStrMacro::DeleteGlobalList();
    if (FormMain == this) FormMain = nullptr;
}

void TFormMain::BuildWindow() {
    SetCaption("Talvenor");
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    CloseOnEscape = false;
    setMinimumSize(433, 325);
    resize(784, 561);
    Font().SetName("Tahoma");
    Font().SetHeight(-12);
    WatchChildLayout(this);

    ImageList1 = std::make_unique<TImageList>(16, 16);
    AddBuiltInFolderImages(ImageList1.get());
    InstallTableEditorHooks(ImageList1.get());
    InstallSumSaveWindows(true, this, ImageList1.get());

    MainMenu2 = new TMainMenu(this);
    MainMenu2->SetAlign(alTop);

    CoolBar1 = new TCoolBar(this);
    CoolBar1->Name = "CoolBar1";
    CoolBar1->SetAlign(alTop);
    MenuBar1 = new TToolBar(CoolBar1);
    MenuBar1->Name = "MenuBar1";
    ToolBar1 = new TToolBar(CoolBar1);
    ToolBar1->Name = "ToolBar1";
    ToolBar4 = new TToolBar(CoolBar1);
    ToolBar4->Name = "ToolBar4";
    ToolBar5 = new TToolBar(CoolBar1);
    ToolBar5->Name = "ToolBar5";
    ToolBar3 = new TToolBar(CoolBar1);
    ToolBar3->Name = "ToolBar3";
    for (TToolBar* bar : {MenuBar1, ToolBar5}) {
        bar->Font().SetName("Meiryo UI");
        bar->Font().SetHeight(-12);
    }
    // The classic menu exists only as the buttons of MenuBar1.
    MainMenu1 = new TMainMenu(this);
    MainMenu1->Hide();

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetAlign(alBottom);
    for (int w : {160, 300, 200}) StatusBar1->AddPanel(w);

    Panel1 = new TPanel(this);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetWidth(220);
    Panel1->SetAlign(alLeft);
    TreeView2 = new TTreeView(Panel1);
    TreeView2->SetHeight(0);
    TreeView2->SetAlign(alBottom);
    Splitter3 = new TSplitter(Panel1);
    Splitter3->SetHeight(4);
    Splitter3->SetAlign(alBottom);
    TreeView1 = new TTreeView(Panel1);
    TreeView1->SetAlign(alClient);
    for (TTreeView* tv : {TreeView1, TreeView2}) {
        tv->SetImages(ImageList1.get());
        tv->SetReadOnly(true);
        tv->SetRowSelect(true);
        tv->SetHotTrack(true);
        tv->RightClickSelect = true;
        tv->SetShowLines(false);
        tv->SetShowRoot(false);
    }

    Splitter1 = new TSplitter(this);
    Splitter1->SetWidth(3);
    Splitter1->SetAlign(alLeft);

    TabControl1 = new TTabControl(this);
    TabControl1->SetTabPosition(tpBottom);
    for (const char* tab : {"検索", "集計", "伸縮", "グラフ"}) TabControl1->AddTab(tab);
    TabControl1->SetAlign(alClient);
    StringGridEx1 = new TStringGridEx(TabControl1->Page());
    StringGridEx1->Name = "StringGridEx1";
    StringGridEx1->SetAlign(alClient);
    StringGridEx1->SetOptions(StringGridEx1->Options() + TGridOptions{goColSizing});
    // Striped: the looks' second data colour paints every other row (the same colour as the first at start).
    StringGridEx1->SetGridStyle(gsStriped);
    ListPrinter = std::make_unique<TQvGraphPr>();
    ListPrinter->SetTargetGrid(StringGridEx1);
    PrintDialog = std::make_unique<TPrintDialog>(this);
    RefGrid = new TStringGridEx(TabControl1->Page());
    RefGrid->Name = "RefGrid";
    RefGrid->Hide();
    Chart2 = new TQvChart(TabControl1->Page());
    Chart2->Name = "Chart2";
    Chart2->SetAlign(alClient);
    Chart2->Hide();
    NotBuiltLabel = new TLabel(TabControl1->Page());
    NotBuiltLabel->Name = "NotBuiltLabel";
    NotBuiltLabel->SetBounds(16, 16, 400, 20);
    NotBuiltLabel->Hide();
}
