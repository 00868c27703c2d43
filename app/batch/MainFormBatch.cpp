// The main window's command sets: reading them from the command line, finding each set's folder, running
// its command and, in batch mode, closing the window with an exit code that tells success from failure.
#include <vector>

#include "app/batch/BatchGuard.h"
#include "app/main/AccessLetters.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/output/CsvOutput.h"
#include "app/search/ListFetch.h"
#include "app/tree/TreeNodeData.h"
#include "folders/workers/GetListUnit.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "query/handle/DbHandle.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "users/QvLog.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "users/UserTables.h"
#include "vcl/Printer.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "cards/QvGraphPr.h"

namespace {

// Whether the current user is refused reading every record of the folder's table: the table refuses him
// the read right, and it has no owner columns through which a record of its own could grant it. (Where
// records carry owners, the ones he may not read are left out of the listing without a word.)
bool EveryRecordRefused(CDbFolder* folder) {
    if (!QvUser || !folder || !folder->RuleFolder) return false;
    if (QvUser->CheckAccess(folder->RuleFolder, AccReadRecord)) return false;
    CDbHandle* handle = folder->RuleFolder->GetDbHandle();
    if (!handle) return false;
    TStringList names, types, infos;
    handle->GetCols3(folder->RuleFolder->GetTableName(0), &names, &types, &infos);
    return names.IndexOf(usertables::ColOwner) < 0 && names.IndexOf(usertables::ColOwnerGroup) < 0;
}

}  // namespace

void TFormMain::NextParamStr() {
    CommandLine::NextSet(Args, ParamIndex, Command);
    DenyLetters = Command.DenyLetters;
    if (!DenyLetters.IsEmpty() && QvUser) QvUser->SetDenyAccess(DenyAccessMask(DenyLetters));
}

int TFormMain::CmdNumber() const { return CommandLine::Number(Command.CmdWord); }

void TFormMain::CommandFailure(const AnsiString& text) {
    if (QvLog) QvLog->PrintErr("%s", text.c_str());
    FailureLine(text);
}

void TFormMain::FailureLine(const AnsiString& text) {
    if (CommandMode) BatchLine(text);
}

void TFormMain::CommandFailureSummary(const AnsiString& text, int linesBefore) {
    if (BatchLines() == linesBefore) {
        CommandFailure(text);
        return;
    }
    // The failure's own line stands alone on standard error; the general word goes to the log only.
    if (QvLog) QvLog->PrintErr("%s", text.c_str());
}

bool TFormMain::ExecCommand_a() {
    // 1-2. The folder's names.
    if (Command.CmdFolder.IsEmpty()) return false;
    TStringList names;
    CRuleFolder::Path2FolList(Command.CmdFolder, &names);
    if (names.Count() == 0) return false;
    // 3-4. The folder, found from the first name down; without -m it is selected and searched, unless its
    // command needs no listing.
    const bool listing = CommandNeedsListing();
    // A node whose rows an earlier set dropped is selected afresh, so that it is listed again.
    if (ListDropped) {
        ListDropped = false;
        UnselectQuietly();
    }
    // A CSV output of the list may write the rows as they are listed, and a delete may take the records
    // from the listing: their search leaves the rows pending.
    const bool defer = listing && (CmdNumber() == CmdCsvOut || CmdNumber() == CmdDelete) && Command.CmdTab != "集計";
    // A CSV output of the summary tab sums the listed rows without keeping them.
    SummaryFetch = listing && CmdNumber() == CmdCsvOut && Command.CmdTab == "集計";
    DeferFetch = defer;
    TTreeNode* node = SelectFolder(&names, !Command.CmdAllChildren && listing, Command.CmdAllChildren);
    DeferFetch = false;
    if (!node) {
        CommandFailure(AnsiString("フォルダ ") + Command.CmdFolder + " が見つかりません。");
        return false;
    }
    // 5. The tab.
    int tab = -1;
    if (Command.CmdTab == "検索") tab = 0;
    else if (Command.CmdTab == "集計") tab = 1;
    if (tab >= 0 && TabControl1->TabIndex() != tab) {
        TabControl1->SetTabIndex(tab);
        if (CurTab != tab) TabControl1Change();
    }
    // 6. Once, or for every child in turn.
    if (!Command.CmdAllChildren) {
        const bool done = SwitchCommand(listing ? nullptr : node);
        // Rows a command left pending are fetched, so the result stands as the search leaves it.
        FinishPendingFetch();
        SummaryFetch = false;
        return done;
    }
    if (node->Count() == 0) {
        CommandFailure(AnsiString("フォルダ ") + Command.CmdFolder + " に下位のフォルダがありません。");
        return false;
    }
    // Every child runs; the set succeeds only when each of them did. A command that changes records
    // rebuilds the tree, where a child whose records went is gone and the others may move: the children are
    // taken by their names as they stood, each found afresh, and one that is gone has nothing left to do.
    std::vector<AnsiString> children;
    for (int i = 0; i < node->Count(); ++i) children.push_back(node->Item(i)->Text());
    bool all = true;
    for (const AnsiString& name : children) {
        TTreeNode* child = nullptr;
        for (int i = 0; i < node->Count() && !child; ++i)
            if (node->Item(i)->Text() == name) child = node->Item(i);
        if (!child) continue;
        if (!listing) {
            all = SwitchCommand(child) && all;
            continue;
        }
        DeferFetch = defer;
        TreeView1->SetSelected(child);
        DeferFetch = false;
        all = SwitchCommand() && all;
        FinishPendingFetch();
    }
    SummaryFetch = false;
    return all;
}

void TFormMain::DropListForNextSet() {
    ListedTreeNodeReset();
    ClearGrid();
    ListDropped = true;
}

void TFormMain::UnselectQuietly() {
    const TTVChangedEvent change = TreeView1->OnChange;
    TreeView1->OnChange = nullptr;
    TreeView1->SetSelected(nullptr);
    TreeView1->OnChange = change;
}

bool TFormMain::CommandNeedsListing() const {
    // An import reads its file into the folder's table: the rows the folder holds play no part.
    return CmdNumber() != CmdCsvIn;
}

bool TFormMain::SwitchCommand(TTreeNode* node) {
    const int number = CmdNumber();
    if (number == CmdNone) {
        // "対話" names no command: an interactive start stops here with its folder shown.
        if (CommandMode && Command.CmdWord != "対話")
            CommandFailure(AnsiString("コマンド ") + Command.CmdWord + " はありません。");
        return false;
    }
    QuietErrorsScope quiet;
    const int linesBefore = BatchLines();
    ClearPrintErrStr();
    // Only the CSV output and the delete take pending rows as they are listed; every other command works on
    // the result.
    if (number != CmdCsvOut && number != CmdDelete) FinishPendingFetch();
    const AnsiString word = Command.CmdWord;
    // The outputs write the folder's records: a user who may read none of them is refused the command,
    // rather than handed a file that holds the headings alone.
    if (number == CmdHtmlOut || number == CmdCsvOut || number == CmdPrint) {
        CDbFolder* nodeFolder = node ? NodeFolder(node) : nullptr;
        CDbFolder* folder = node ? (nodeFolder ? nodeFolder->GetDbFolder() : nullptr) : ListedFolder();
        if (EveryRecordRefused(folder)) {
            CommandFailure(AnsiString("フォルダ ") + Command.CmdFolder + " のデータを読み込むアクセス権がありません。");
            return false;
        }
    }
    bool done = false;
    switch (number) {
        case CmdProcess:
            done = FolDoCmdExecute();
            break;
        case CmdHtmlOut: {
            // The folder's page to -o, titled by -h, a region added to what the page holds.
            const AnsiString file = CommandLine::FileOf(Command.CmdOutput, Command.StartDir);
            if (file.IsEmpty()) {
                CommandFailure("HTML出力の出力ファイル (-o) がありません。");
                return false;
            }
            done = HtmlOutputRun(file, Command.CmdHtml, 2, true);
            break;
        }
        case CmdCsvOut: {
            CsvOutput::TOptions options;
            options.FileName = CommandLine::FileOf(Command.CmdOutput, Command.StartDir);
            options.Batch = true;
            if (options.FileName.IsEmpty()) {
                CommandFailure("CSV出力の出力ファイル (-o) がありません。");
                return false;
            }
            done = CsvOutputRun(options);
            break;
        }
        case CmdCsvIn: {
            const AnsiString file = CommandLine::FileOf(Command.CmdInput, Command.StartDir);
            CDbFolder* nodeFolder = node ? NodeFolder(node) : nullptr;
            CDbFolder* folder = node ? (nodeFolder ? nodeFolder->GetDbFolder() : nullptr) : ListedFolder();
            if (file.IsEmpty() || !FileExists(file)) {
                CommandFailure(AnsiString("CSV入力の入力ファイル (-i) ") + Command.CmdInput + " がありません。");
                return false;
            }
            done = folder && BatchCsvImport(folder, file);
            break;
        }
        case CmdPrint: {
            // The right comes before the printer: a user without it learns that, whatever -o names.
            CDbFolder* listed = ListedFolder();
            if (listed && listed->RuleFolder && !QvUserCheckAccess(listed->RuleFolder, AccPrintOutput)) {
                CommandFailure("外部出力のアクセス権がありません。");
                return false;
            }
            // -o names the printer (empty: the default printer); a name ending in .pdf is a PDF file.
            TPrinter* printer = ListPrinter->PrinterDevice();
            const AnsiString target = Command.CmdOutput;
            if (target.Length() > 4 && target.SubString(target.Length() - 3, 4).LowerCase() == ".pdf") {
                printer->PrinterName = AnsiString();
                printer->FileName = CommandLine::FileOf(target, Command.StartDir);
            } else {
                printer->PrinterName = target.IsEmpty() ? TPrinter::DefaultPrinter() : target;
                if (printer->PrinterName.IsEmpty()) {
                    CommandFailure("印刷するプリンターがありません (既定のプリンターがありません)。");
                    return false;
                }
                if (!TPrinter::PrinterExists(printer->PrinterName)) {
                    CommandFailure(AnsiString("プリンター ") + printer->PrinterName + " がありません。");
                    return false;
                }
            }
            const bool landscape = Command.CmdLandscape == "1";
            printer->Orientation = landscape ? poLandscape : poPortrait;
            ListPrinter->Orientation = landscape ? 1 : 0;
            done = FilePrintDo(1, -1);
            break;
        }
        case CmdDelete:
            // The records go straight from the listing where it is what the list shows.
            if (PendingListShown()) {
                done = DeletePendingRows();
                break;
            }
            FinishPendingFetch();
            done = OpeDeleteExecute();
            break;
        default:
            return false;
    }
    // A failure that said what failed has its line; one that did not says the error it reported (the
    // reason the window shows in its box), else it is named by its command.
    if (!done) {
        const AnsiString reason = PrintErrStr();
        CommandFailureSummary(reason.IsEmpty() ? AnsiString("コマンド ") + word + " が失敗しました。"
                                               : AnsiString(word) + ": " + reason,
                              linesBefore);
    }
    return done;
}

void TFormMain::RunCommandSets() {
    if (Command.CmdFolder.IsEmpty()) return;
    const bool batch = CommandMode;
    CommandMode = true;
    // Nobody moves the mouse in a run of command sets: the fetch's wait dialog stays where it is.
    if (GetListDlg) GetListDlg->FollowCursor = false;
    const int linesBefore = BatchLines();
    bool ok = true;
    for (;;) {
        if (!ExecCommand_a()) {
            ok = false;
            break;
        }
        NextParamStr();
        if (Command.CmdFolder.IsEmpty()) break;
    }
    if (!batch) {
        CommandMode = false;
        return;
    }
    // The batch run ends: the window closes without asking (CommandMode stays on through the closing).
    if (!ok) {
        // The failure's own line stands alone; a failure that wrote none gets this one.
        CommandFailureSummary("コマンドの実行に失敗しました。", linesBefore);
        ExitCode = 1;
    }
    Close();
}
