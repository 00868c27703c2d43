// CRuleFolder's CSV import entries: the import dialog prepared with the folder's stored settings, one file
// or several through one dialog, or one file without a window; the settings used stored back into the
// target folder, the operation log's start and result rows, the counts reported. The dialogs and the
// reading thread are reached through the session the windows make (CsvImportSession.h).
#include "folders/defs/CsvImportSession.h"
#include "folders/defs/CsvListSource.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "query/util/QvuText.h"
#include "rtl/Tick.h"

namespace {
constexpr const char* kLogCategory = "ログ";
constexpr const char* kLogOperation = "CSV取込";
constexpr int kOperationSummary = 5;  // 集計: the file is summarised, not stored
constexpr const char* kDoneCaption = "取込終了";

AnsiString CountsText(int success, int errors, uint64_t ms) {
    return "取込成功 " + QvuCommaIntStr(success) + " 件、エラー " + QvuCommaIntStr(errors) + " 件、取込時間 " +
           QvuCommaIntStr(static_cast<int>(ms)) + " ミリ秒";
}

void LogStart(CCsvImportSession& session) {
    FolderOperationLog(kLogCategory, session.ParamTable(), kLogOperation,
                       "CSV取込(" + session.OperationStr() + ")を開始します。ファイル名は " + session.FileName() + "。");
}

// Operation 集計: the prepared thread goes to the caller unstarted. True when it was handed over.
bool HandOverSummary(CCsvImportSession& session, std::unique_ptr<CCsvListSource>* reader) {
    if (!reader || session.ParamOperation() != kOperationSummary) return false;
    *reader = session.TakeReader();
    session.EndRun();
    return true;
}

std::unique_ptr<CCsvImportSession> PreparedSession(CRuleFolder* self, CRuleFolder* settings,
                                                   std::unique_ptr<CCsvListSource>* reader) {
    std::unique_ptr<CCsvImportSession> session = NewCsvImportSession();
    if (!session) return nullptr;
    if (reader) reader->reset();
    session->Prepare(settings ? settings : self, reader != nullptr);
    return session;
}
}  // namespace

bool CRuleFolder::ReadCsv(int& count, const AnsiString& file, const AnsiString& extra,
                          std::unique_ptr<CCsvListSource>* reader, CRuleFolder* settings) {
    count = 0;
    std::unique_ptr<CCsvImportSession> session = PreparedSession(this, settings, reader);
    if (!session) return false;
    if (!file.IsEmpty()) {
        session->SetFileName(file);
        session->PreRead();
    }
    if (session->ShowModal()) {
        AnsiString message;
        count += ReadCsv_b(*session, message, extra, reader);
        if (!message.IsEmpty()) session->Message(message, kDoneCaption);
    }
    return true;
}

bool CRuleFolder::ReadCsv(int& count, const TStringList& files, const AnsiString& extra,
                          std::unique_ptr<CCsvListSource>* reader, CRuleFolder* settings) {
    count = 0;
    std::unique_ptr<CCsvImportSession> session = PreparedSession(this, settings, reader);
    if (!session) return false;
    session->SetFileCount(files.Count());
    AnsiString message;
    // The first file asks. A later file takes the settings of the last dialog without showing it only once
    // 開始 was confirmed for every file; after a cancelled dialog, or a confirmation for one file, the next
    // file asks again.
    bool forEvery = false;
    for (int i = 0; i < files.Count(); ++i) {
        session->SetFileName(files[i]);
        session->PreRead();
        if (!forEvery) {
            if (!session->ShowModal()) continue;
            forEvery = session->FileCount() > 1;
        }
        message.SetLength(0);
        count += ReadCsv_b(*session, message, extra, reader);
        if (files.Count() == 1 && !message.IsEmpty()) session->Message(message, kDoneCaption);
    }
    if (files.Count() > 1 && !message.IsEmpty())
        session->Message(CountsText(session->TotalSuccess, session->TotalErrors, session->TotalMs), kDoneCaption);
    return true;
}

int CRuleFolder::ReadCsv_b(CCsvImportSession& session, AnsiString& message, const AnsiString& extra,
                           std::unique_ptr<CCsvListSource>* reader) {
    message.SetLength(0);
    CRuleFolder* target = session.TargetFolder();
    if (!target) return 0;
    session.StoreItems(target);
    session.NewRun();
    const AnsiString text = session.ParamText();
    if (text != target->CsvParam) {
        target->CsvParam = text;
        target->ModCountPlus(1);
    }
    LogStart(session);
    if (HandOverSummary(session, reader)) return 1;
    if (session.ParamFolder() == this) session.SetExtra(extra);
    const uint32_t start = TickCount32();
    session.RunModal();
    const uint64_t ms = TickCount32() - start;
    const int success = session.Succeeded(), errors = session.Errors();
    message = CountsText(success, errors, ms);
    const AnsiString stopped = session.StopNote();
    if (!stopped.IsEmpty()) message = stopped + "\r\n" + message;
    FolderOperationLog(kLogCategory, session.ParamTable(), kLogOperation, message);
    session.EndRun();
    session.TotalSuccess += success;
    session.TotalErrors += errors;
    session.TotalMs += ms;
    return success;
}

bool CRuleFolder::ReadCsv_a(int& count, const AnsiString& file, const AnsiString& extra,
                            std::unique_ptr<CCsvListSource>* reader, CRuleFolder* settings, int* errors,
                            AnsiString* failure) {
    if (file.IsEmpty()) return false;
    count = 0;
    if (errors) *errors = 0;
    std::unique_ptr<CCsvImportSession> session = PreparedSession(this, settings, reader);
    if (!session) return false;
    session->SetFileName(file);
    session->NewRun();
    LogStart(*session);
    if (HandOverSummary(*session, reader)) return true;
    if (session->ParamFolder() == this) session->SetExtra(extra);
    session->RunWait();
    count = session->Succeeded();
    if (errors) *errors = session->Errors();
    FolderOperationLog(kLogCategory, session->ParamTable(), kLogOperation,
                       "取込成功 " + QvuCommaIntStr(count) + " 件、エラー " + QvuCommaIntStr(session->Errors()) + " 件");
    // A run stopped by the user did not do what was asked: the caller learns how it ended.
    const AnsiString failed = session->Failure().IsEmpty() ? session->StopNote() : session->Failure();
    // Refused rows: the caller learns why from the run's last report.
    if (failed.IsEmpty() && session->Errors() > 0 && failure) *failure = session->ErrorText();
    session->EndRun();
    if (failed.IsEmpty()) return true;
    if (failure) *failure = failed;
    return false;
}
