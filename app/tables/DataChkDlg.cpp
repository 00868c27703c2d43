// The data check dialog: the form, the run over the data files and the index run.
#include "app/tables/DataChkDlg.h"

#include <QCloseEvent>
#include <QScrollBar>

#include <cstdio>
#include <ctime>
#include <memory>

#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/runtime/DbFolder.h"
#include "query/handle/DbHandle.h"
#include "recfile/engine/OxEngine.h"
#include "recfile/engine/OxFormat.h"
#include "recfile/engine/OxMaint.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrValue.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/FileSystem.h"
#include "rtl/Files.h"
#include "rtl/Tick.h"
#include "vcl/Application.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/RadioButton.h"
#include "vcl/controls/RichEdit.h"

namespace {

constexpr int kClientWidth = 374;
constexpr int kClientHeight = 301;
// Extension files are numbered from 1 to this.
constexpr int kMaxAtFiles = 255;

// The engine's callback gets no context: it reaches the dialog of the run under way.
TDataChkDlg* g_dialog = nullptr;
// When a callback last stepped; shared by the three callbacks.
uint32_t g_lastStep = 0;

// Zero tells the engine to go on, which is also the answer when no dialog is registered.
int EngineCallBack(unsigned int) { return g_dialog ? g_dialog->LoopCallBack(0) : 0; }
// The argument must have been stored as a TDataChkDlg*, as ProcessFile does with this. A pointer
// stored as one of the base classes would not come back right from void*.
int TableCallBack(void* dialog, unsigned) { return static_cast<TDataChkDlg*>(dialog)->LoopCallBack(0); }
int IndexCallBack(void* dialog, int) { return static_cast<TDataChkDlg*>(dialog)->LoopCallBack(0); }

bool Exists(const AnsiString& name) { return FileSystem::Default().Exists(name); }

}  // namespace

// One value for all dialogs. With 0 every callback steps, since an unsigned difference is never
// below 0.
uint32_t TDataChkDlg::StepMs = 200;

TDataChkDlg::TDataChkDlg(QWidget* owner) : TForm(owner) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    SetCaption("データの検査、修復");
    Font().SetName("ＭＳ Ｐゴシック");
    Label1 = new TLabel(this);
    Label1->SetCaption("**** 注意 ****");
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->SetBounds(8, 8, 200, 16);
    Memo1 = new TRichEdit(this);
    Memo1->SetReadOnly(true);
    Memo1->AddLine("データの検査、修復には数分～数十分かかる時があります。");
    Memo1->AddLine("");
    Memo1->AddLine("検査、修復中は、データの書き込みが伴う作業をしないで下さい。");
    Memo1->SetBounds(8, 28, kClientWidth - 16, 60);
    RichEdit1 = new TRichEdit(this);
    RichEdit1->SetReadOnly(true);
    RichEdit1->SetBounds(8, 94, kClientWidth - 16, 140);
    OptimizeChkBox = new TCheckBox(this);
    OptimizeChkBox->SetCaption("最適化と圧縮を行う");
    OptimizeChkBox->SetBounds(8, 240, 200, 20);
    for (int i = 0; i < 5; ++i) {
        RadioButton[i] = new TRadioButton(this);
        // Without this Qt would treat the five as one group and refuse to clear the checked one,
        // which ShowProgress does when it moves the mark.
        RadioButton[i]->setAutoExclusive(false);
        RadioButton[i]->SetBounds(220 + 28 * i, 240, 20, 20);
    }
    OKBtn = new TButton(this);
    OKBtn->SetCaption("開始");
    OKBtn->SetBounds(128, 268, 75, 25);
    OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
    StopBtn = new TButton(this);
    StopBtn->SetCaption("中止");
    StopBtn->SetEnabled(false);
    StopBtn->SetBounds(210, 268, 75, 25);
    StopBtn->OnClick = [this](TObject*) { StopBtnClick(); };
    CancelBtn = new TButton(this);
    CancelBtn->SetCaption("閉じる");
    CancelBtn->SetDefault(true);
    CancelBtn->SetCancel(true);
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetBounds(292, 268, 75, 25);
    resize(kClientWidth, kClientHeight);
    const AnsiString exe = ExeFileName();
    // The extension is dropped before the suffix is added: tool.exe logs to tool-chk.log in the
    // same directory.
    checkLogPath_ = ChangeFileExt(exe, "") + "-chk.log";
    // The last dialog made takes the engine's callbacks; BeginRun claims them again for the dialog
    // that really runs.
    g_dialog = this;
}

TDataChkDlg::~TDataChkDlg() {
    // Another dialog may have registered since; its entry has to stay.
    if (g_dialog == this) g_dialog = nullptr;
}

bool TDataChkDlg::SetItems(CDbFolder* folder) { return folder && SetItems(folder->RuleFolder); }

// Keeps the definition as passed, not the table folder found above it; the index run asks that
// definition for its database handle. When no table folder is found, the file list and table name
// keep their former values although definition_ has changed.
bool TDataChkDlg::SetItems(CRuleFolder* definition) {
    definition_ = definition;
    CRuleFolder* table = definition;
    while (table && table->GetClassNameW() != "table") table = table->Parent;
    if (!table) return false;
    // The cast is unchecked and rests on the class name "table" that ended the loop above.
    auto* tableFolder = static_cast<CRuleFolderTbl*>(table);
    files_.Clear();
    files_.SetText(tableFolder->FileName);
    for (int i = files_.Count() - 1; i >= 0; --i)
        if (files_.Strings(i).IsEmpty()) files_.Delete(i);
    current_ = files_.Count() > 0 ? files_.Strings(0) : AnsiString();
    tableName_ = tableFolder->TableName;
    return true;
}

void TDataChkDlg::showEvent(QShowEvent* e) {
    TForm::showEvent(e);
    FormShow();
}

void TDataChkDlg::closeEvent(QCloseEvent* e) {
    // The close box stays usable during a run, but the run lives in this window's callbacks.
    if (running_) {
        e->ignore();
        return;
    }
    TForm::closeEvent(e);
}

// The refusal depends on the first file and the mode: a remote file passes only in index mode,
// where the database handle does the work, and a local one has to exist. The other files are
// looked at only once the first has passed.
void TDataChkDlg::FormShow() {
    replaceCount_ = 0;
    for (int i = 0; i < 5; ++i) {
        RadioButton[i]->SetChecked(i == 0);
        RadioButton[i]->SetEnabled(false);
    }
    // Leaves 閉じる as the only way on. Nothing in this class enables 開始 again, so a refused dialog
    // stays refused.
    const auto refuse = [this] {
        OKBtn->SetEnabled(false);
        StopBtn->SetEnabled(false);
        CancelBtn->SetEnabled(true);
    };
    bool usable = true;
    const bool remote = COxrValue::IsRemoteFile(current_);
    if (remote && !IndexMode) {
        ShowString(CFormat("リモートのファイル %s は処理できません。", current_.c_str()));
        refuse();
        usable = false;
    } else if (!remote && !Exists(current_)) {
        ShowString(CFormat("ファイル %s がありません。", current_.c_str()));
        refuse();
        usable = false;
    } else {
        bool missing = false;
        // Starts at 1 because the first file was judged above. The loop goes on after a missing
        // file, so that the log names each of them before the dialog refuses.
        for (int i = 1; i < files_.Count(); ++i) {
            if (Exists(files_.Strings(i))) continue;
            ShowString(CFormat("ファイル %s がありません。", files_.Strings(i).c_str()));
            missing = true;
        }
        current_ = files_.Count() > 0 ? files_.Strings(0) : AnsiString();
        if (missing) {
            refuse();
            usable = false;
        }
    }
    if (usable) {
        ShowString("検査対象は以下の通りです。");
        ShowString(CFormat("　　　　表名 : %s", tableName_.c_str()));
        for (int i = 0; i < files_.Count(); ++i) ShowString(CFormat("　ファイル名 : %s", files_.Strings(i).c_str()));
    }
    if (IndexMode) {
        OptimizeChkBox->Hide();
        SetCaption("カラムのインデックス処理");
        Memo1->Clear();
        Memo1->AddLine("カラムのインデックスを処理します。");
        Memo1->AddLine("インデックス処理には、数分～数十分かかる時があります。");
        Memo1->AddLine("処理中は、データの書き込みが伴う作業をしないで下さい。");
    }
}

void TDataChkDlg::ShowString(const AnsiString& text) {
    if (LogSwitch) WriteLog(text);
    FolderOperationLog("ログ", tableName_, "データ検査", text);
    RichEdit1->AddLine(text);
    // The new line is at the end, so the pane is scrolled down to keep it in view.
    if (QScrollBar* bar = RichEdit1->verticalScrollBar()) bar->setValue(bar->maximum());
}

// Opens and closes the file for each line, so lines already written survive a run that ends badly.
// A log that can't be opened is passed over silently. Binary mode keeps the \r\n as written, and
// tm_mon counts from 0: 5 March, 9:07:02 gives "03/05 09:07:02 : ".
void TDataChkDlg::WriteLog(const AnsiString& text) {
    FILE* f = std::fopen(checkLogPath_.c_str(), "ab");
    if (!f) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::fprintf(f, "%02d/%02d %02d:%02d:%02d : %s\r\n", local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                 local.tm_sec, text.c_str());
    std::fclose(f);
}

void TDataChkDlg::ShowProgress() {
    // 5 stands for no button checked; the marker then starts at the first one.
    int checked = 5;
    for (int i = 0; i < 5; ++i)
        if (RadioButton[i]->Checked()) {
            checked = i;
            break;
        }
    // Wraps round after the last button: 0 gives 1, 3 gives 4, and both 4 and 5 (none) give 0. If
    // a click during the run checked a second button, the leftmost one counts and the loop below
    // clears the rest.
    const int next = checked >= 4 ? 0 : checked + 1;
    for (int i = 0; i < 5; ++i) RadioButton[i]->SetChecked(i == next);
}

int TDataChkDlg::LoopCallBack(int) {
    const uint32_t now = TickCount32();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x32 is
    // 66 ms, so with StepMs at 200 this call returns at once. Such early calls answer 0 without
    // looking at stop_.
    if (now - g_lastStep < StepMs) return 0;
    g_lastStep = now;
    ShowProgress();
    Application->ProcessMessages();
    // Read after the messages were pumped, so a click on 中止 handled just now is answered by this
    // same call.
    return stop_ ? -1 : 0;
}

// Only sets a flag. During a run the click arrives through ProcessMessages inside LoopCallBack,
// with the record layer still on the stack, so the work can't be ended from here.
void TDataChkDlg::StopBtnClick() {
    ShowString("中止します。");
    stop_ = true;
}

AnsiString TDataChkDlg::GetAtFileName(const AnsiString& name, int n) {
    // The engine's own naming, which steps over double-byte characters in the path.
    return ox::ExtFileName(name, n);
}

// The file itself goes first; if that fails, its extension files are left alone. The numbers are
// taken to be without gaps: with 1, 2 and 4 present, 4 stays. A failed removal of an extension
// file does not change the result.
bool TDataChkDlg::DeleteAtFile(const AnsiString& name) {
    FileSystem& fs = FileSystem::Default();
    if (!fs.Remove(name)) return false;
    for (int n = 1; n <= kMaxAtFiles; ++n) {
        const AnsiString at = GetAtFileName(name, n);
        if (!fs.Exists(at)) break;
        fs.Remove(at);
    }
    return true;
}

// Extension files keep their number under the new name: t.oxr to t.bak also takes t#1.oxr to
// t#1.bak. They move only after the file itself has, and a failure among them is not reported.
bool TDataChkDlg::RenameAtFile(const AnsiString& from, const AnsiString& to) {
    FileSystem& fs = FileSystem::Default();
    if (!fs.Rename(from, to)) return false;
    for (int n = 1; n <= kMaxAtFiles; ++n) {
        const AnsiString at = GetAtFileName(from, n);
        if (!fs.Exists(at)) break;
        fs.Rename(at, GetAtFileName(to, n));
    }
    return true;
}

// Has to be paired with EndRun on every way out, exceptions included: until then closeEvent
// refuses to close the window and the engine's global callback points here. stop_ is cleared so
// that an earlier 中止 does not end the new run.
void TDataChkDlg::BeginRun() {
    OKBtn->SetEnabled(false);
    CancelBtn->SetEnabled(false);
    StopBtn->SetEnabled(true);
    stop_ = false;
    running_ = true;
    for (TRadioButton* r : RadioButton) r->SetEnabled(true);
    g_dialog = this;
    OrvexCallBack = EngineCallBack;
}

// 開始 is not enabled again, so a dialog makes one run.
void TDataChkDlg::EndRun() {
    CancelBtn->SetEnabled(true);
    StopBtn->SetEnabled(false);
    for (TRadioButton* r : RadioButton) r->SetEnabled(false);
    OrvexCallBack = nullptr;
    running_ = false;
}

void TDataChkDlg::OKBtnClick() {
    if (IndexMode) {
        IndexOKBtnClick();
        return;
    }
    if (QvMessageBox("データファイルの検査を開始します。よろしいですか？", "開始の確認", MB_YESNO) != IDYES) return;
    BeginRun();
    try {
        for (int i = 0; i < files_.Count(); ++i) {
            current_ = files_.Strings(i);
            int result;
            try {
                result = ProcessFile(current_);
            } catch (const std::exception&) {
                // An exception from one file counts as a failure of that file: the run ends there
                // and the later files are not checked. Other thrown types reach the outer handler,
                // which restores the buttons and passes them on.
                result = -1;
            }
            if (result < 0) break;
        }
    } catch (...) {
        EndRun();
        throw;
    }
    EndRun();
}

int TDataChkDlg::CheckAndRepair(const AnsiString& file, const AnsiString& repaired, const char* unrepairable) {
    const int check = COrvex::Check(file.c_str());
    // Asked before the sign of the result, so that a busy file is taken neither for a sound nor
    // for a damaged one.
    if (check == OX_CHECK_BUSY) {
        // Another writer holds the file: rebuilding it now would lose that writer's changes.
        ShowString(CFormat("ファイル %s は他で使用中なので検査できません。", file.c_str()));
        return -1;
    }
    if (check >= 0) {
        ShowString("ファイルは正常です。");
        return 0;
    }
    ShowString("エラーがあるので再作成します。");
    if (COrvex::Rebld(file.c_str(), repaired.c_str(), 0, 0) < 0) {
        // Removes what a failed rebuild may have left under the copy's name.
        DeleteAtFile(repaired);
        ShowString(CFormat(unrepairable, file.c_str()));
        return -1;
    }
    ShowString("ファイルを再作成しました。");
    // Counts steps, not files: one damaged file that goes all the way adds 3, for rebuild,
    // optimisation and compaction.
    ++replaceCount_;
    return 1;
}

// Works through side copies and touches the data file's name only in SwapIn: for t.oxr the rebuild
// makes t.#1, the optimisation t.#3 and the compaction t.#4. Each copy is deleted once the next
// step has used it, so a step that fails returns with the data file still under its own name.
int TDataChkDlg::ProcessFile(const AnsiString& file) {
    ShowString(CFormat("ファイル %s の検査を開始します。", file.c_str()));
    if (!Exists(file)) {
        ShowString(CFormat("ファイル %s がありません。", file.c_str()));
        return -1;
    }
    const AnsiString repaired = ChangeFileExt(file, ".#1");
    const int state = CheckAndRepair(file, repaired, "ファイル %s を再作成できないので修復不可能です。");
    if (state < 0) return -1;
    const AnsiString source = state == 1 ? repaired : file;
    // A repaired file goes on even with the box unticked, because its sound copy so far exists
    // only under the side name.
    if (state == 0 && !OptimizeChkBox->Checked()) return 0;

    // Optimise: the table copied record by record, every record keeping its id.
    const AnsiString optimised = ChangeFileExt(file, ".#3");
    int rebuilt;
    {
        // Lives in a block of its own so that it is destroyed before its source, the repaired
        // copy, may be deleted below.
        COxRecord table;
        table.ProgressCallback = TableCallBack;
        table.ProgressArgument = this;
        table.SetFileName(source);
        // A copy left by an earlier run must not be mixed with the new one.
        if (Exists(optimised)) DeleteAtFile(optimised);
        ShowString("ファイルを最適化します。");
        rebuilt = table.RebuildKeepingIds(optimised);
    }
    // Only the copy may go; for a sound file the source is the data file itself.
    if (source == repaired) DeleteAtFile(repaired);
    if (rebuilt < 0) {
        ShowString("最適化に失敗しました。");
        if (Exists(optimised)) DeleteAtFile(optimised);
        return -1;
    }
    ShowString("最適化が終わりました。");
    ++replaceCount_;

    // Compact.
    const AnsiString compacted = ChangeFileExt(file, ".#4");
    ShowString("ファイルを圧縮します。");
    const int compact = COrvex::Comp(optimised.c_str(), compacted.c_str(), 0, 0);
    // Not needed any more whether the compaction worked or not, so it goes before the result is
    // looked at.
    DeleteAtFile(optimised);
    if (compact < 0) {
        ShowString("ファイルの圧縮に失敗しました。");
        if (Exists(compacted)) DeleteAtFile(compacted);
        return -1;
    }
    ShowString("圧縮が終わりました。");
    ++replaceCount_;

    if (!SwapIn(file, compacted)) return -1;
    ShowString(CFormat("ファイル %s の処理は正常に終了しました。", file.c_str()));
    return 0;
}

bool TDataChkDlg::SwapIn(const AnsiString& file, const AnsiString& made) {
    const AnsiString backup = ChangeFileExt(file, ".bak");
    // Clears the previous backup and its extension files first, so that none of an older, longer
    // set stays beside the new one. From here until the renames succeed there is no older backup
    // to fall back on.
    if (Exists(backup)) DeleteAtFile(backup);
    if (!RenameAtFile(file, backup)) {
        ShowString("bak ファイルへのリネームに失敗しました。");
        return false;
    }
    if (!RenameAtFile(made, file)) {
        ShowString("元ファイルへのリネームに失敗しました。");
        // Without the data file the next open would make an empty table: the old file goes back.
        if (!RenameAtFile(backup, file))
            ShowString(CFormat("ファイル %s を %s から戻せません。", file.c_str(), backup.c_str()));
        return false;
    }
    return true;
}

// Handles current_ alone, which FormShow set to the first file. A local file is checked first and,
// if damaged, indexed in its rebuilt copy, which is then swapped in; a sound one is indexed in
// place. A remote file skips the check and is left to its database handle.
void TDataChkDlg::IndexOKBtnClick() {
    if (QvMessageBox("インデックス処理を開始します。よろしいですか？", "開始の確認", MB_YESNO) != IDYES) return;
    BeginRun();
    const AnsiString file = current_;
    try {
        ShowString(CFormat("ファイル %s の検査を開始します。", file.c_str()));
        const bool remote = COxrValue::IsRemoteFile(file);
        const AnsiString repaired = ChangeFileExt(file, ".#1");
        AnsiString working = file;
        bool go = true;
        if (!remote && !Exists(file)) {
            ShowString(CFormat("ファイル %s がありません。", file.c_str()));
            go = false;
        } else if (!remote) {
            const int state = CheckAndRepair(file, repaired, "ファイル %s を再作成できないので処理不可能です。");
            go = state >= 0;
            if (state == 1) working = repaired;
        }
        if (go) {
            ShowString("インデックス処理を開始します。");
            // Starts as a failure, so a remote table without a database handle is reported as one.
            int result = -1;
            if (!remote) {
                // Destroyed at the end of this branch, before SwapIn renames the file it worked
                // on.
                auto table = std::make_unique<COxRecord>();
                table->SetFileName(working);
                result = table->CheckColIndex(IndexCallBack, this);
            } else if (CDbHandle* handle = definition_ ? definition_->GetDbHandle() : nullptr) {
                result = handle->CheckColIndex(definition_->GetTableName(), IndexCallBack, this);
            }
            if (result < 0) {
                ShowString("インデックス処理に失敗しました。");
                if (working == repaired) DeleteAtFile(repaired);
            } else {
                // Only a rebuilt copy needs swapping in; when the data file was indexed in place,
                // nothing is renamed.
                if (working == repaired && SwapIn(file, repaired))
                    ShowString(CFormat("ファイル %s の処理は正常に終了しました。", file.c_str()));
                ShowString("インデックス処理が終わりました。");
            }
        }
    } catch (...) {
        EndRun();
        throw;
    }
    EndRun();
}
