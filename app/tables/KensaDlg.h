// TKensaDlg: the dialog "関連付けの検査". It lists the relations of the table folder at or above a node,
// checks the chosen one on the worker TKensaTh (the counts shown as it goes, 中止 stopping it), and lets
// the user correct the records without a partner in the record editing dialog, writing them back through
// the table folder. While a check runs the window serves the worker's calls to the main thread itself, so
// the counts show, the check ends with its buttons back and 中止 takes effect. Closing the window while a
// check runs stops the worker and waits for it.
#pragma once
#include <QTimer>

#include <memory>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "vcl/Form.h"

class CDbFolder;
class CRuleFolderTbl;
class TBevel;
class TButton;
class TEdit;
class TKensaTh;
class TLabel;
class TStringGrid;

class TKensaDlg : public TForm {
public:
    explicit TKensaDlg(QWidget* owner = nullptr);
    ~TKensaDlg() override;

    // The node's table folder and its relations in the grid; false (with "関連付けはありません" when the
    // folder has none) when there is nothing to check.
    bool SetItems(CDbFolder* node);
    void FormShow();
    void SetButtonState();
    // Starts the check of the selected relation.
    void StartBtnClick();
    void StopBtnClick();
    // The worker's end (main thread).
    void ThreadDone();
    // The failing records in the record editing dialog, then written back.
    void EditBtnClick();
    int GetEditCount() const { return EditCount; }
    // Whether a check runs.
    bool Checking() const { return running_; }
    // Waits for a running check to end (serving its calls to this thread).
    void WaitForCheck();

    TBevel* Bevel1;
    TStringGrid* StringGrid1;
    TLabel *Label1, *Label2;
    TEdit *Edit1, *Edit2;
    TButton *StartBtn, *StopBtn, *EditBtn, *CloseBtn;

    CDbFolder* Node = nullptr;
    CRuleFolderTbl* TableFolder = nullptr;
    CStringsList Failing;
    CCapInfoList Caps;
    int RelIndex = -1;
    int EditCount = 0;
    // The worker of the last check (ended or running); null before the first.
    std::unique_ptr<TKensaTh> Thread;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    // Stops a running check and waits for it.
    void StopAndWait();
    bool running_ = false;
    QTimer serve_;  // serves the worker's synchronised calls (its counts and its end) while it runs
};
