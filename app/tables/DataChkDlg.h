// TDataChkDlg: the modal dialog "データの検査、修復" that checks the record files of one table. Per data file:
// the engine's structural check; a damaged file is rebuilt into its ".#1" copy; then (always after a
// repair, else when the box is ticked) the table is copied record by record into ".#3" keeping every
// record id, compacted into ".#4", and swapped in for the data file, whose old state stays as ".bak". In
// index mode ("カラムのインデックス処理") it rebuilds the column indexes of the table instead. The work runs on
// the GUI thread inside the record layer, which calls back at most every 200 ms to move the progress
// marker, pump the window's messages and see a click on 中止. Every line of the log pane is also a row of
// the operation log ("データ検査").
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"
#include "vcl/Form.h"

class CDbFolder;
class CRuleFolder;
class TButton;
class TCheckBox;
class TLabel;
class TRadioButton;
class TRichEdit;

class TDataChkDlg : public TForm {
public:
    explicit TDataChkDlg(QWidget* owner = nullptr);
    ~TDataChkDlg() override;

    // The table folder at or above the folder's definition: its data files and table name. False when
    // there is none.
    bool SetItems(CDbFolder* folder);
    bool SetItems(CRuleFolder* definition);

    // Prepares the dialog when it shows: lists the files, or refuses a remote or missing file.
    void FormShow();
    // 開始: asks, then checks every data file (index mode: IndexOKBtnClick).
    void OKBtnClick();
    void IndexOKBtnClick();
    // 中止: the next callback of the record layer stops the step.
    void StopBtnClick();

    // One line of the log pane and of the operation log.
    void ShowString(const AnsiString& text);
    // Appends a dated line to the check log (only while the log switch is on).
    void WriteLog(const AnsiString& text);
    // Moves the progress marker one step on.
    void ShowProgress();
    // The record layer's callback: at most every 200 ms moves the marker and pumps messages; -1 once 中止
    // was pressed.
    int LoopCallBack(int);

    // The name of extension file n of a file: "#n" before the extension of the last path component, or
    // appended when it has none (t.oxr, 1: t#1.oxr).
    static AnsiString GetAtFileName(const AnsiString& name, int n);
    // Deletes or renames a file and then its extension files 1, 2, ... up to the first missing one; the
    // result is whether the file itself was deleted or renamed.
    static bool DeleteAtFile(const AnsiString& name);
    static bool RenameAtFile(const AnsiString& from, const AnsiString& to);

    // Files replaced by a rebuild, an optimisation or a compaction in this dialog.
    int GetReplaceCount() const { return replaceCount_; }
    // The callbacks step the marker and pump messages no more often than this (ms).
    static uint32_t StepMs;
    // Set by the opener before showing: rebuild the column indexes rather than check the files.
    bool IndexMode = false;
    // Whether ShowString also writes the check log (off everywhere in the program).
    bool LogSwitch = false;

    TLabel* Label1;
    TRichEdit* Memo1;
    TRichEdit* RichEdit1;
    TCheckBox* OptimizeChkBox;
    TRadioButton* RadioButton[5];
    TButton *OKBtn, *StopBtn, *CancelBtn;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Checks and, as needed, repairs, optimises, compacts and swaps in one data file: 0 to go on with the
    // next file, -1 to stop.
    int ProcessFile(const AnsiString& file);
    // The engine's check of file and, when it fails, the rebuild into repaired (unrepairable: the line said
    // when that fails, with the file name): -1 failed or busy, 0 sound, 1 repaired.
    int CheckAndRepair(const AnsiString& file, const AnsiString& repaired, const char* unrepairable);
    // The last step: file becomes ".bak" and made takes its name; a failed second rename puts the old file
    // back.
    bool SwapIn(const AnsiString& file, const AnsiString& made);
    // Disables or enables the buttons and marker for a run, and installs or removes the engine callback.
    void BeginRun();
    void EndRun();

    CRuleFolder* definition_ = nullptr;  // not owned
    TStringList files_;
    AnsiString current_;
    AnsiString tableName_;
    AnsiString checkLogPath_;
    int replaceCount_ = 0;
    bool stop_ = false;
    bool running_ = false;
};
