// The main window's CSV output of the shown view to a file or the clipboard: the right, the heading lines,
// the data lines of WriteCsvProc, the file in the chosen encoding, the log row. Batch output and the output
// dialog both run it.
#include <memory>

#include "app/boxes/QvMessageBox.h"
#include "app/main/DocumentOpener.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/output/CsvFileWriter.h"
#include "app/output/CsvListLines.h"
#include "app/output/CsvOutput.h"
#include "folders/base/StringsList.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "users/AccessRights.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "vcl/Clipboard.h"
#include "views/StringGridEx.h"

bool TFormMain::PendingRowsStream(const CsvOutput::TOptions& Options) const {
    // Only the list's stored values in listing order are written as they come: a sorted, exchanged,
    // filtered or summary view needs the whole result first.
    return PendingListShown() && Options.Batch && !Options.ToClipboard && !GridExchanged &&
           !SumMod->GetFlagTotal() && SortCaps->Count() == 0;
}

bool TFormMain::WritePendingRows(CsvOutput::TCsvFileWriter& writer, char separator) {
    const TPendingFetch pending = PendingFetch;
    PendingFetch = TPendingFetch{};
    CDbFolder* folder = pending.Folder;
    const CsvOutput::TListLines lines(pending.Caps);
    std::string& out = writer.Buffer();
    // Rows of records are written from their values; a CSV-bound folder's rows are texts. The records are
    // read on a thread of their own while this one writes the lines, where a processor stands idle for it.
    if (folder->ListsValues()) folder->ListReadBeside();
    const bool read = folder->ListsValues()
                          ? WalkPendingValues(folder,
                                              [&](const std::vector<const COxrValue*>& row) {
                                                  lines.Append(out, row, separator, "\r\n");
                                                  writer.LineDone();
                                              })
                          : WalkPendingListing(folder, [&](std::unique_ptr<TStringList>& row) {
                                lines.Append(out, row.get(), separator, "\r\n");
                                writer.LineDone();
                            });
    // The result holds none of the rows: the node is listed afresh when a later command set selects it.
    DropListForNextSet();
    return read;
}

bool TFormMain::CsvOutputRun(const CsvOutput::TOptions& Options) {
    // Rows summed without being kept leave no list behind the output: the next command set lists afresh.
    struct TDropSummed {
        TFormMain* form;
        ~TDropSummed() {
            if (!form->RowsSummedOnly) return;
            form->RowsSummedOnly = false;
            form->DropListForNextSet();
        }
    } dropSummed{this};
    // A batch output of the list writes the rows of a pending fetch as they are listed; any other output
    // needs them fetched into the result first.
    const bool stream = PendingRowsStream(Options);
    if (!stream) FinishPendingFetch();
    CDbFolder* folder = ListedFolder();
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (def && !QvUser->CheckAccess(def, AccCsvOutput)) {
        if (Options.Batch) CommandFailure("外部出力のアクセス権がありません。");
        else QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", 0, this);
        return false;
    }
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!GetGridInfo(caps, rows)) {
        // Nothing is listed: say why rather than fail without a word. A folder without columns to list
        // lists nothing.
        const AnsiString name = folder ? folder->GetFullName() : Options.Batch ? Command.CmdFolder : AnsiString();
        const AnsiString why = CFormat(
            "フォルダ %s に出力する一覧がありません（一覧に表示する列が定義されていないか、一覧を作れませんでした）。",
            name.c_str());
        if (Options.Batch) CommandFailure(why);
        else QvMessageBox(why, "CSV出力", 0, this);
        return false;
    }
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
        WriteCsvProc(text.str(), separator, {}, Options.AllRows);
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
        if (stream) {
            written = WritePendingRows(writer, separator);
        } else {
            WriteCsvProc(writer.Buffer(), separator, [&writer] { writer.LineDone(); }, Options.AllRows);
        }
        written = written && writer.Commit();
    }
    if (!written) {
        PrintErr("ファイル %s にエクスポートできません（%s）。", fileName.c_str(), writer.Error().c_str());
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
