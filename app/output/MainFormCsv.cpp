// The main window's CSV output of the shown view to a file or the clipboard: the right, the heading lines,
// the data lines of WriteCsvProc, the file in the chosen encoding, the log row. Batch output and the output
// dialog both run it.
#include "app/boxes/QvMessageBox.h"
#include "app/main/DocumentOpener.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/output/CsvFileWriter.h"
#include "app/output/CsvOutput.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "users/AccessRights.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "vcl/Clipboard.h"
#include "views/StringGridEx.h"

bool TFormMain::CsvOutputRun(const CsvOutput::TOptions& Options) {
    CDbFolder* folder = ListedFolder();
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (def && !QvUser->CheckAccess(def, AccCsvOutput)) {
        if (!Options.Batch) QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", 0, this);
        return false;
    }
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!GetGridInfo(caps, rows)) return false;
    if (!Options.ToClipboard && Options.FileName.IsEmpty()) return false;
    TStringGridEx* g = StringGridEx1;
    if (Options.Batch) {
        // Every data row: the whole-result selection, each grid row marked.
        g->SetSelection(TGridRect{g->FixedCols(), g->FixedRows(), g->ColCount() - 1, g->RowCount() - 1});
        for (int r = 1; r < g->RowCount(); ++r) g->SetRowSelects(r, true);
    }
    const char separator = Options.ToClipboard ? XsvChar : ',';
    const bool headings = !Options.OmitHeadings && !GridExchanged;
    const AnsiString tab = ShownTabCaption();
    const AnsiString table = def ? def->GetTableName() : AnsiString();
    const AnsiString full = folder ? folder->GetFullName() : AnsiString();
    if (Options.ToClipboard) {
        AnsiString text;
        if (headings) text += CsvOutput::HeadingLines(g, separator);
        WriteCsvProc(text, separator);
        Clipboard()->SetAsText(text);
        QvLog->Print("ログ", table.c_str(), "CSV出力", "フォルダー %s の%sをクリップボードに出力。", full.c_str(),
                     tab.c_str());
        return true;
    }
    // The file is written as the lines are made: a million rows never stand whole in memory as text.
    // The dialog's name takes ".csv"; a batch run writes the file exactly as -o names it.
    const AnsiString fileName = Options.Batch ? Options.FileName : CsvOutput::FileNameOf(Options.FileName);
    CsvOutput::TCsvFileWriter writer(Options.Encoding);
    bool written = writer.Open(fileName);
    if (written) {
        if (headings) writer.Buffer() += CsvOutput::HeadingLines(g, separator).str();
        WriteCsvProc(writer.Buffer(), separator, [&writer] { writer.LineDone(); });
        written = writer.Commit();
    }
    if (!written) {
        PrintErr("エクスポートできません。");
        return false;
    }
    QvLog->Print("ログ", table.c_str(), "CSV出力", "フォルダー %s の%sをファイル %s に出力。", full.c_str(), tab.c_str(),
                 fileName.c_str());
    if (!Options.Batch && Options.OpenFile) {
        TStringList paths;
        paths.Add(fileName);
        OpenDocuments(paths, this);
    }
    return true;
}
