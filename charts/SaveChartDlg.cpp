// TSaveChartDlg: the controls, the parameter text, the export with its right and log row.
#include "charts/SaveChartDlg.h"

#include <QWidget>

#include "charts/ChartPicture.h"
#include "charts/PlaceControl.h"
#include "charts/model/Chart.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "users/AccessRights.h"
#include "vcl/SaveDialog.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/UpDown.h"

using chartform::AddLabel;
using chartform::Place;

namespace {
// The last window's place (top -321: none closed yet) and parameters, for the rest of the run.
int g_top = -321, g_left = 0;
// Empty until a window has closed; a text from GetStrParam has at least its separators, so it is
// never empty.
AnsiString g_param;

}  // namespace

TSaveChartDlg::TSaveChartDlg(QWidget* owner) : TForm(owner) {
    SetCaption("グラフのファイル出力");
    BuildControls();
    if (g_top != -321) move(g_left, g_top);
    else CentreOverOwner();
    // Needs the controls from BuildControls, since the text is applied to them.
    if (!g_param.IsEmpty()) SetStrParam(g_param);
    // The first window of a run has no kept parameters and so skips SetStrParam; this call then
    // brings the enabled states in line with the radio groups.
    OnShow = [this](TObject*) { UpdateEnabled(); };
}

// The controls can still be read here, because Qt deletes child widgets in the base destructor
// that runs afterwards. A cancelled window leaves its parameters behind too.
TSaveChartDlg::~TSaveChartDlg() {
    g_left = x();
    g_top = y();
    g_param = GetStrParam();
}

void TSaveChartDlg::BuildControls() {
    SetClientWidth(420);
    SetClientHeight(300);
    SizeRg = Place<TRadioGroup>(this, 8, 8, 200, 70);
    SizeRg->SetCaption("グラフの大きさ");
    SizeRg->SetItems({"現在のサイズ", "指定サイズ"}, 1);
    SizeRg->SetItemIndex(0);
    SizeLabel = AddLabel(this, "", 216, 14);
    AddLabel(this, "幅", 216, 42);
    WidthUpDown = Place<TUpDown>(this, 236, 38, 70, 24);
    AddLabel(this, "高", 314, 42);
    HeightUpDown = Place<TUpDown>(this, 334, 38, 70, 24);
    // The same limits as TSaveChartParam::SetText accepts, so a size shown here survives the trip
    // through the parameter text.
    WidthUpDown->SetRange(1, 10000);
    HeightUpDown->SetRange(1, 10000);
    WidthUpDown->SetPosition(440);
    HeightUpDown->SetPosition(400);
    OutputRg = Place<TRadioGroup>(this, 8, 84, 200, 70);
    OutputRg->SetCaption("出力先");
    // The item order matters: the index itself is stored as Output, and DoSave tests it. The same
    // holds for the size and format groups.
    OutputRg->SetItems({"ファイル", "クリップボード"}, 1);
    OutputRg->SetItemIndex(0);
    FileFormatRg = Place<TRadioGroup>(this, 216, 84, 196, 90);
    FileFormatRg->SetCaption("ファイル形式");
    FileFormatRg->SetItems({"SVG (.svg)", "PDF (.pdf)", "ビットマップ (.bmp)"}, 1);
    FileFormatRg->SetItemIndex(0);
    AddLabel(this, "ファイル名", 8, 188);
    FileNameEdit = Place<TEdit>(this, 80, 184, 250, 24);
    FileNameBtn = Place<TButton>(this, 336, 184, 76, 24);
    FileNameBtn->SetCaption("参照");
    OkBtn = Place<TButton>(this, 146, 264, 84, 26);
    OkBtn->SetCaption("OK");
    OkBtn->SetDefault(true);
    OkBtn->ModalResult = mrOk;
    CancelBtn = Place<TButton>(this, 236, 264, 84, 26);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->SetCancel(true);
    CancelBtn->ModalResult = mrCancel;
    SaveParmBtn = Place<TButton>(this, 326, 264, 86, 26);
    SaveParmBtn->SetCaption("設定を保存");
    // The click handlers are attached after all controls exist, since UpdateEnabled touches the
    // size boxes, the name edit and its button; the SetItemIndex calls above run without them.
    SizeRg->OnClick = [this](TObject*) { UpdateEnabled(); };
    OutputRg->OnClick = [this](TObject*) { UpdateEnabled(); };
    FileNameBtn->OnClick = [this](TObject*) { FileNameBtnClick(); };
    SaveParmBtn->OnClick = [this](TObject*) { SaveParmBtnClick(); };
    // With neither folder nor chart yet, this starts both the OK and the save button disabled.
    SetRuleFolder(nullptr);
}

void TSaveChartDlg::UpdateEnabled() {
    const bool given = SizeRg->ItemIndex() == 1;
    WidthUpDown->setEnabled(given);
    HeightUpDown->setEnabled(given);
    const bool file = OutputRg->ItemIndex() == 0;
    FileNameEdit->setEnabled(file);
    FileNameBtn->setEnabled(file);
}

// The file name is left out on purpose of the parameter text: it carries the chooser's folder, but
// not the name typed.
TSaveChartParam TSaveChartDlg::Param() const {
    TSaveChartParam p;
    p.Output = OutputRg->ItemIndex();
    p.Format = FileFormatRg->ItemIndex();
    p.Size = SizeRg->ItemIndex();
    p.Width = WidthUpDown->Position();
    p.Height = HeightUpDown->Position();
    p.InitialDir = InitialDir;
    return p;
}

AnsiString TSaveChartDlg::GetStrParam() const { return Param().GetText(); }

// Starts from what the controls show, so fields that are missing or rejected by SetText keep their
// present setting. The text "1|", for example, switches the output to the clipboard and changes
// nothing else.
void TSaveChartDlg::SetStrParam(const AnsiString& text) {
    TSaveChartParam p = Param();
    p.SetText(text);
    OutputRg->SetItemIndex(p.Output);
    FileFormatRg->SetItemIndex(p.Format);
    SizeRg->SetItemIndex(p.Size);
    WidthUpDown->SetPosition(p.Width);
    HeightUpDown->SetPosition(p.Height);
    InitialDir = p.InitialDir;
    UpdateEnabled();
}

void TSaveChartDlg::SetRuleFolder(CRuleFolder* folder) {
    folder_ = folder;
    SaveParmBtn->setEnabled(folder != nullptr);
    // OK needs both a folder and a chart. SetChart repeats this test, so the two setters may be
    // called in either order.
    OkBtn->setEnabled(folder_ && chart_);
}

void TSaveChartDlg::SetChart(TChart* chart) {
    chart_ = chart;
    // A cross cast: a chart such as TQvChart is also a widget and has a size on screen. For a bare
    // model, or null, the result is null and the size label stays empty.
    auto* w = dynamic_cast<QWidget*>(chart);
    AnsiString text;
    if (w) text.sprintf("現在のサイズ:%dx%d", w->width(), w->height());
    SizeLabel->SetCaption(text);
    SizeLabel->adjustSize();
    OkBtn->setEnabled(folder_ && chart_);
}

void TSaveChartDlg::FileNameBtnClick() {
    TSaveDialog dlg(this);
    dlg.Filter = "SVG (*.svg)|*.svg|PDF (*.pdf)|*.pdf|Windows Bitmap (*.bmp)|*.bmp|PNG (*.png)|*.png|"
                 "JPEG (*.jpg)|*.jpg|すべてのファイル (*.*)|*.*";
    // SubString counts from 1, so this drops the dot: ".svg" gives "svg".
    dlg.DefaultExt = ChartFormatExt(FileFormatRg->ItemIndex()).SubString(2, 3);
    dlg.InitialDir = InitialDir;
    dlg.FileName = FileNameEdit->Text();
    if (!dlg.Execute()) return;
    FileNameEdit->SetText(dlg.FileName);
    // The folder just chosen becomes the start of the next choice and travels on in the parameter
    // text.
    InitialDir = ExtractFileDir(dlg.FileName);
}

void TSaveChartDlg::SaveParmBtnClick() {
    if (!folder_) return;
    const AnsiString text = GetStrParam();
    // An equal text returns early, so saving unchanged settings does not count as a change to the
    // folder.
    if (folder_->ChartOutParam == text) return;
    folder_->ChartOutParam = text;
    folder_->ModCountPlus(1);
}

void TSaveChartDlg::Notice(const AnsiString& text, const AnsiString& caption) {
    if (Quiet) PrintErr("%s", text.c_str());
    else QvMessageBox(text, caption, MB_OK);
}

bool TSaveChartDlg::CheckRight(int mode) {
    if (FolderCheckAccess(folder_, mode)) return true;
    Notice("外部出力のアクセス権がありません。", "アクセス権なし");
    return false;
}

// Without a folder the row is still written, with an empty table and folder name.
void TSaveChartDlg::WriteLog() {
    const AnsiString table = folder_ ? folder_->GetTableName() : AnsiString();
    AnsiString text;
    text.sprintf("フォルダー %s のグラフをファイル出力。", folder_ ? folder_->GetFullName().c_str() : "");
    FolderOperationLog("ログ", table, "ファイル出力", text);
}

// Each way out before the end reports its reason through Notice, except a missing chart, which
// returns silently. The log row is written after the output succeeded, so a refused or failed
// export leaves none.
bool TSaveChartDlg::DoSave() {
    if (!chart_) return false;
    int w = 0, h = 0;
    if (SizeRg->ItemIndex() == 1) {
        w = WidthUpDown->Position();
        h = HeightUpDown->Position();
    } else if (auto* widget = dynamic_cast<QWidget*>(chart_)) {
        w = widget->width();
        h = widget->height();
    }
    if (OutputRg->ItemIndex() == 1) {
        if (!CheckRight(AccClipOutput)) return false;
        if (!ChartPicture::ToClipboard(*chart_, w, h)) {
            Notice("グラフをクリップボードに出力できません。", "注意");
            return false;
        }
        WriteLog();
        return true;
    }
    const AnsiString name = FileNameEdit->Text().Trim();
    if (name.IsEmpty()) {
        Notice("ファイル名が指定されていません。", "注意");
        return false;
    }
    // Asked before CheckFileDir, which may create folders: a refusal leaves nothing new on the
    // disk.
    if (!CheckRight(AccPrintOutput)) return false;
    // From here on the target's name counts, not the typed one, as the extension may have been
    // changed or added.
    const TChartFileTarget target = ChartFileTarget(name, FileFormatRg->ItemIndex());
    AnsiString msg;
    if (!CheckFileDir(target.FileName)) {
        msg.sprintf("フォルダ %s を作成できません。", ExtractFileDir(ExpandFileName(target.FileName)).c_str());
        Notice(msg, "注意");
        return false;
    }
    const QByteArray data = ChartPicture::Render(*chart_, w, h, target.Kind);
    // Written whole or not at all: a failed write leaves no part of the picture behind.
    if (data.isEmpty() || !WriteWholeFile(target.FileName, std::string(data.constData(), size_t(data.size())))) {
        DeleteFile(target.FileName);
        msg.sprintf("ファイル %s に書き込めません。", target.FileName.c_str());
        Notice(msg, "注意");
        return false;
    }
    WriteLog();
    // The user typed another name than the one written, "a.wmf" against "a.svg" for instance, so
    // the real one is shown.
    if (target.Renamed) {
        msg.sprintf("ファイル %s に出力しました。", target.FileName.c_str());
        Notice(msg, "グラフのファイル出力");
    }
    return true;
}

bool TSaveChartDlg::CheckFileDir(const AnsiString& path) {
    if (path.IsEmpty()) return true;
    // Expanding first gives a bare name such as "a.svg" the current folder, so there is a folder
    // to check.
    return CheckDir(ExtractFileDir(ExpandFileName(path)));
}

// Works upwards by recursion, then creates on the way back: for C:\a\b\c with only C:\a present,
// the call for C:\a\b makes b before c is made.
bool TSaveChartDlg::CheckDir(const AnsiString& dir) {
    if (dir.IsEmpty() || DirectoryExists(dir)) return true;
    // A file already has this name, so no folder can be created under it.
    if (FileExists(dir)) return false;
    const AnsiString parent = ExtractFileDir(dir);
    // At a root the parent equals the folder itself; the comparison ends the recursion there.
    if (!parent.IsEmpty() && parent != dir && !CheckDir(parent)) return false;
    // The second test accepts a folder that something else created since the first one.
    return CreateDir(dir) || DirectoryExists(dir);
}
