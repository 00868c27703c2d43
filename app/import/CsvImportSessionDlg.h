// TCsvImportSessionDlg: the import session of the folders' import entries over the real windows: the
// import dialog TReadCsvDlg for the call and, per file, the progress dialog TReadingDlg with its reading
// thread. InstallCsvImportSessions makes the folders use it.
#pragma once
#include <memory>

#include "folders/defs/CsvImportSession.h"

class QWidget;
class TReadCsvDlg;
class TReadingDlg;

class TCsvImportSessionDlg : public CCsvImportSession {
public:
    // owner: the window the dialogs are shown over (may be null).
    explicit TCsvImportSessionDlg(QWidget* owner);
    ~TCsvImportSessionDlg() override;

    void Prepare(CRuleFolder* settings, bool offerSummary) override;
    void SetFileCount(int count) override;
    int FileCount() const override;
    void SetFileName(const AnsiString& file) override;
    AnsiString FileName() const override;
    void PreRead() override;
    bool ShowModal() override;
    CRuleFolder* TargetFolder() const override;
    void StoreItems(CRuleFolder* folder) override;
    AnsiString OperationStr() const override;

    void NewRun() override;
    AnsiString ParamText() const override;
    AnsiString ParamTable() const override;
    int ParamOperation() const override;
    CRuleFolder* ParamFolder() const override;
    void SetExtra(const AnsiString& condition) override;
    void RunModal() override;
    void RunWait() override;
    int Succeeded() const override;
    int Errors() const override;
    AnsiString Failure() const override;
    AnsiString StopNote() const override;
    AnsiString ErrorText() const override;
    std::unique_ptr<CCsvListSource> TakeReader() override;
    void EndRun() override;

    void Message(const AnsiString& text, const AnsiString& caption) override;

    // The import dialog (for tests and callers that look at it).
    TReadCsvDlg* Dialog() const { return dialog_.get(); }

private:
    QWidget* owner_;
    std::unique_ptr<TReadCsvDlg> dialog_;
    std::unique_ptr<TReadingDlg> run_;
};

// Makes the folders' import entries use the windows, over owner (null: no owner). Uninstall with
// InstallCsvImportSessions(false).
void InstallCsvImportSessions(bool on, QWidget* owner = nullptr);
