// TCmdYesNoForm: the window of the confirm-and-run dialog "処理の実行" (the model TCmdYesNoDlg in folders/).
// It shows the model's state and hands the user's clicks, target choice and ticks back to it; while shown
// it serves the worker's synchronised calls. InstallCmdYesNoWindows makes every such dialog of the process
// get one, and lets the dialogs read the row selection of the result grids.
#pragma once
#include <QPalette>
#include <QTimer>

#include <functional>

#include "folders/workers/CmdYesNoUnit.h"
#include "vcl/Form.h"

class TBevel;
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TRadioGroup;
class TRichEdit;

class TCmdYesNoForm : public TForm, public CCmdYesNoView {
public:
    // A window for dialog, which owns it.
    explicit TCmdYesNoForm(TCmdYesNoDlg* dialog);
    ~TCmdYesNoForm() override;

    void ShowModal() override;
    void Close() override;
    void Sync() override;
    void MemoAppend(const AnsiString& line) override;
    void FitLabel() override;

    TBevel *Bevel1, *Bevel2, *Bevel3;
    TLabel *Label1, *Label2, *Label3, *CountLabel;
    TRadioGroup* RadioGroup1;
    TCheckBox *CheckBox1, *CheckBox2;
    TRichEdit* Memo1;
    TEdit* CountEdit;
    TButton *EditBtn, *OKBtn, *AbortBtn, *CancelBtn;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void CentreLabels();
    void Finish();

    TCmdYesNoDlg* dialog_;
    QTimer serve_;             // serves the worker's synchronised calls while shown
    QPalette memoPalette_;     // the memo's own colours
    AnsiString shownMemo_;     // the memo text last taken from the model
    bool closing_ = false;     // a close the model allowed is under way
    bool shrunk_ = false;      // the buttons moved up over the hidden check box
};

// How a grid row maps to the index of the row it shows (-1: none), for grids that sort or page their rows;
// null: grid row r shows row r - 1.
void SetCmdGridRowMapper(std::function<int(TStringGridEx* grid, int gridRow)> mapper);

// Every confirm-and-run dialog of the process (outside batch mode) gets a TCmdYesNoForm; the dialogs read
// the selection of a TStringGridEx.
void InstallCmdYesNoWindows();
