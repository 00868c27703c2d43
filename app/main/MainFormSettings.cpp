// The settings file of the main window: read once after the window is shown (window place, layout and looks,
// table names, search limits, debugging switches and the tunables of the lower layers), and the window
// part written back when the window closes. A missing key keeps the value the setting already has.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>

#include "views/FontText.h"
#include "app/looks/SetLooksDlg.h"
#include "app/main/AccessLetters.h"
#include "app/main/MainForm.h"
#include "cards/sumcard/QvSumCardPr.h"
#include "charts/ChartEditDlg.h"
#include "app/main/UserHooks.h"
#include "app/records/EditDlg.h"
#include "editors/diagram/FlowBox.h"
#include "folders/runtime/DbFolder.h"
#include "io/ImportSettings.h"
#include "views/MavoGrid.h"
#include "recfile/engine/Tunables.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/FileSystem.h"
#include "rtl/IniFile.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/TreeView.h"
#include "views/ListViewRecids.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "views/StringGridEx.h"

namespace {
AnsiString BandKey(int band, const char* item) { return CFormat("Band%d.%s", band, item); }
// A kept window size below this is no size a user left: the designed one stays.
constexpr int kMinPlaceSize = 100;
}  // namespace

void TFormMain::ReadIni() {
    TIniFile ini(IniFileName);
    // A settings file that is there but cannot be read (a FIFO, a device, too large, no right) is said with
    // the start-up's words about the tree file, before them: in a box, or in batch as the line that ends
    // the run.
    if (ini.ReadError() != 0)
        TreeFileProblem = CFormat("設定ファイル %s を読み込めません (%s)。", IniFileName.c_str(),
                                  FileErrorText(ini.ReadError()).c_str()) +
                          (TreeFileProblem.IsEmpty() ? AnsiString() : "\r\n" + TreeFileProblem);
    RestorePlace(ini);
    Panel1->SetWidth(ini.ReadInteger("TreeView1", "Width", TreeView1->Width()));
    if (TreeView1->Width() > Width() - 32) Panel1->SetWidth(std::max(0, Width() - 32));
    if (ini.ReadBool(FlowBox->Name, "Visible", FlowBox->Visible()) != FlowBox->Visible()) FlipFlowBoxExecute();
    int tabs = ini.ReadInteger("TabControl1", "TabPosition", static_cast<int>(TabControl1->TabPosition()));
    if (tabs >= tpTop && tabs <= tpRight) TabControl1->SetTabPosition(static_cast<TTabPosition>(tabs));
    coolbar_restore(CoolBar1, ini);
    if (!FileLog->Visible()) FileLog->SetVisible(ini.ReadBool("DEBUG", "PrintLog", false));
    // The most points a chart draws (categories times series).
    const int maxPoints = ini.ReadInteger("Graph", "MaxPoint", 100000);
    TChartEditDlg::MaxGraphPoint = maxPoints > 0 ? maxPoints : 100000;
    // The most pages the summary-card preview counts.
    const int maxPrint = ini.ReadInteger("SumCard", "MaxPrint", 5000);
    MaxSumCardPrint = maxPrint > 0 ? maxPrint : 5000;

    // The fonts: one that cannot be converted leaves it and the remaining ones as designed.
    auto readFont = [&](const char* section, TFont& target, bool emptyIsReference) {
        AnsiString text = ini.ReadString(section, "Font", "");
        if (text.IsEmpty()) {
            if (emptyIsReference) target.Assign(IniReferenceFont());
            return true;
        }
        return FontFromIniText(target, text);
    };
    try {
        TFont formFont;
        formFont.Assign(Font());
        if (readFont("FormMain", formFont, false)) {
            if (formFont != Font()) {
                Font().Assign(formFont);
                TSetLooksDlg::SetFontHir(this, formFont);
            }
            if (readFont("TreeView1", TreeView1->Font(), true) && readFont(FlowBox->Name.c_str(), FlowBox->Font(), true)) {
                TFont gridFont;
                gridFont.Assign(StringGridEx1->Font());
                if (readFont("StringGridEx1", gridFont, true)) {
                    TSetLooksDlg::SetGridFont(StringGridEx1, gridFont);
                    // The record editing sheet shows the result grid's font too (the work grid takes
                    // the result grid's looks when the settings make it).
                    if (EditDlg) TSetLooksDlg::SetGridFont(EditDlg->Grid(), gridFont);
                }
            }
        }
    } catch (const std::exception&) {
        // A damaged font value: the fonts not yet read keep their design.
    }

    TreeView1->SetColor(ini.ReadInteger("TreeView1", "Color", TreeView1->Color()));
    TColor formColor = ini.ReadInteger("FormMain", "Color", Color());
    if (formColor != Color()) {
        SetColor(formColor);
        TSetLooksDlg::SetColorHir(this, formColor);
    }
    FlowBox->SetColor(ini.ReadInteger(FlowBox->Name, "Color", FlowBox->Color()));
    StringGridEx1->SetColor(ini.ReadInteger("StringGridEx1", "Color", StringGridEx1->Color()));
    StringGridEx1->SetFixedColor(ini.ReadInteger("StringGridEx1", "FixedColor", StringGridEx1->FixedColor()));
    StringGridEx1->SetStripeColor(ini.ReadInteger("StringGridEx1", "StripeColor", StringGridEx1->StripeColor()));
    if (ini.ReadInteger("StringGridEx1", "Ctl3D", 0) == 1) TSetLooksDlg::SetFlat(StringGridEx1, true);

    QvUser->SetAccTableName(ini.ReadString("Access", "PwdTable", "QVユーザ"),
                            ini.ReadString("Access", "GrpTable", "QVグループ"));
    if (DenyLetters.IsEmpty()) {
        DenyLetters = ini.ReadString("Access", "ReadOnly", "");
        if (!DenyLetters.IsEmpty()) QvUser->SetDenyAccess(DenyAccessMask(DenyLetters));
    }
    QvLog->SeTableName(ini.ReadString("Log", "LogTable", "QVログ"));
    // Both trees look alike.
    TreeView2->Font().Assign(TreeView1->Font());
    TreeView2->SetColor(TreeView1->Color());

    ShowGridNum = ini.ReadBool("StringGridEx1", "ShowNumber", false);
    // The result views the folders bind (a card's views) number their rows as the main grid does.
    CDbFolder::SetGridShowNum(ShowGridNum);
    SearchMaxCount = ini.ReadInteger("Search", "MaxCount", SearchMaxCount);
    SearchMaxExpand = ini.ReadInteger("Search", "MaxExpand", SearchMaxExpand);
    LvRecidsNoCheck = ini.ReadBool("DEBUG", "RecidsNoCheck", LvRecidsNoCheck);
    for (const TunableSetting* t = TunableSettings(); t->section; ++t)
        *t->value = ini.ReadInteger(t->section, t->key, *t->value);
    BlockFlat_OX = BlockFlatSeed(BlockFlat_OX);
    // Commands shown only when the settings ask for them.
    OpeBasket->SetVisible(ini.ReadInteger("FUTURE", "バスケット分析", 0) == 1);
    SCapYosoku->SetVisible(ini.ReadInteger("FUTURE", "シミュレーション", 0) == 1);
    SetWorkGrid(ini.ReadInteger("FUTURE", "ワークグリッド", 0) != 0);
    ReadImportSettings(ini);
    SetMenuBarVisible(ini.ReadBool("MainMenu2", "Visible", true));
    StartSettings = WindowSettingsText();
}

std::string TFormMain::WindowSettingsText() {
    TIniFile memory{AnsiString()};
    WriteIniTo(memory);
    return memory.Text();
}

void TFormMain::SetMenuBarVisible(bool visible) {
    MainMenu2->SetVisible(visible);
    MenuBar1->SetVisible(!visible);
    ToolBar3->SetVisible(!visible);
    CoolBar1->ArrangeBands();
}

void TFormMain::coolbar_restore(TCoolBar* coolBar, TIniFile& iniFile) {
    const AnsiString section = coolBar->Name;
    auto bandControl = [&](const AnsiString& name) -> TControl* {
        if (name.IsEmpty()) return nullptr;
        for (int i = 0; i < coolBar->BandCount(); ++i)
            if (coolBar->Bands(i).Control->Name == name) return coolBar->Bands(i).Control;
        return nullptr;
    };
    // Every band must name one of the bar's controls, else the design layout stays.
    const int count = coolBar->BandCount();
    for (int n = 0; n < count; ++n)
        if (!bandControl(iniFile.ReadString(section, BandKey(n, "Control"), ""))) return;
    for (int n = 0; n < count; ++n) {
        TControl* control = bandControl(iniFile.ReadString(section, BandKey(n, "Control"), ""));
        coolBar->MoveBand(control, n);
        TCoolBand& band = coolBar->Bands(n);
        control->SetVisible(iniFile.ReadBool(section, BandKey(n, "Visible"), control->Visible()));
        band.Break = iniFile.ReadBool(section, BandKey(n, "Break"), band.Break);
        band.MinWidth = iniFile.ReadInteger(section, BandKey(n, "MinWidth"), band.MinWidth);
        band.Width = iniFile.ReadInteger(section, BandKey(n, "Width"), band.Width);
    }
    coolBar->ArrangeBands();
}

void TFormMain::coolbar_save(TCoolBar* coolBar, TIniFile& iniFile) {
    const AnsiString section = coolBar->Name;
    for (int n = 0; n < coolBar->BandCount(); ++n) {
        const TCoolBand& band = coolBar->Bands(n);
        iniFile.WriteBool(section, BandKey(n, "Visible"), band.Control->Visible());
        iniFile.WriteBool(section, BandKey(n, "Break"), band.Break);
        iniFile.WriteInteger(section, BandKey(n, "Width"), band.Control->Width());
        iniFile.WriteInteger(section, BandKey(n, "MinWidth"), band.MinWidth);
        iniFile.WriteString(section, BandKey(n, "Control"), band.Control->Name);
    }
}

void TFormMain::WriteIni() {
    // A settings file its owner may not write (read-only, or another's) is left alone, silently, its mode
    // kept; a missing one is made. Beside the program (no base path given) a file is made only to keep a
    // change of the user's. The name is looked at itself, a link not followed: the file is replaced (with
    // its permissions), never written through a link, and nothing is made where a link points.
    const std::string path = Cp932ToUtf8(BaseIniName);
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return;
        if (S_ISREG(st.st_mode) && (!(st.st_mode & S_IWUSR) || ::access(path.c_str(), W_OK) != 0)) return;
    } else if (SettingsBesideProgram && WindowSettingsText() == StartSettings) {
        return;
    }
    TIniFile ini(BaseIniName);
    WriteIniTo(ini);
    // One replacement of the file for all the keys, none when every key kept its value.
    ini.UpdateFile();
}

void TFormMain::RestorePlace(TIniFile& ini) {
    const int width = ini.ReadInteger("FormMain", "Width", 0), height = ini.ReadInteger("FormMain", "Height", 0);
    if (width < kMinPlaceSize || height < kMinPlaceSize) return;
    const QRect place(ini.ReadInteger("FormMain", "Left", x()), ini.ReadInteger("FormMain", "Top", y()), width, height);
    // A place on no screen any more (a display taken away) keeps the size only.
    if (QGuiApplication::screenAt(place.topLeft()) && QGuiApplication::screenAt(place.center())) setGeometry(place);
    else resize(width, height);
    if (ini.ReadBool("FormMain", "Maximized", false)) setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormMain::WriteIniTo(TIniFile& ini) {
    // The window's place and size: the ones it has when not maximized.
    const QRect place = isMaximized() ? normalGeometry() : geometry();
    ini.WriteInteger("FormMain", "Left", place.x());
    ini.WriteInteger("FormMain", "Top", place.y());
    ini.WriteInteger("FormMain", "Width", place.width());
    ini.WriteInteger("FormMain", "Height", place.height());
    ini.WriteBool("FormMain", "Maximized", isMaximized());
    ini.WriteInteger("TreeView1", "Width", TreeView1->Width());
    ini.WriteBool(FlowBox->Name, "Visible", FlowBox->Visible());
    coolbar_save(CoolBar1, ini);
    ini.WriteString("TreeView1", "Font", FontToIniText(TreeView1->Font()));
    ini.WriteString("StringGridEx1", "Font", FontToIniText(StringGridEx1->Font()));
    ini.WriteString(FlowBox->Name, "Font", FontToIniText(FlowBox->Font()));
    ini.WriteString("FormMain", "Font", FontToIniText(Font()));
    ini.WriteInteger("TreeView1", "Color", TreeView1->Color());
    ini.WriteInteger("FormMain", "Color", Color());
    ini.WriteInteger(FlowBox->Name, "Color", FlowBox->Color());
    ini.WriteInteger("StringGridEx1", "Color", StringGridEx1->Color());
    ini.WriteInteger("StringGridEx1", "FixedColor", StringGridEx1->FixedColor());
    ini.WriteInteger("StringGridEx1", "StripeColor", StringGridEx1->StripeColor());
    ini.WriteBool("StringGridEx1", "ShowNumber", ShowGridNum);
    ini.WriteInteger("StringGridEx1", "Ctl3D", StringGridEx1->Ctl3D() ? 0 : 1);
    ini.WriteInteger("TabControl1", "TabPosition", static_cast<int>(TabControl1->TabPosition()));
}
