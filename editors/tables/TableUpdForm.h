// TTableUpdForm: the window of the table update dialog "表の更新 / 作成" over its model TTableUpdDlg: the
// names grid (source, table to create, backup; the source row refuses edits), the read-only grid of the
// column mapping, and the three choices. OK writes the choices to the model and closes only when the
// model's check allows. InstallTableUpdForm makes it the window of every table update dialog.
#pragma once
#include "folders/workers/TableUpdDlg.h"
#include "vcl/Form.h"

class TButton;
class TLabel;
class TRadioGroup;
class TStringGrid;

class TTableUpdForm : public TForm, public CTableUpdView {
public:
    explicit TTableUpdForm(TTableUpdDlg* model, QWidget* owner = nullptr);

    // Shows the model's rows, mapping and choices; the model's result.
    int ShowModal() override;
    // Puts the model into the controls.
    void Load();
    // The choices into the model, then the model's check; true when the window may close with OK.
    bool OkBtnClick();
    // A typed cell of the names grid goes to the model; the source row keeps its value.
    void StringGrid1SetEditText(int col, int row, const AnsiString& text);

    TLabel* Label1;
    TRadioGroup* RadioGroup1;
    TRadioGroup* RadioGroup2;
    TRadioGroup* RadioGroup3;
    TStringGrid* NamesGrid;
    TStringGrid* RenameGrid;
    TButton* OkBtn;
    TButton* CancelBtn;

private:
    TTableUpdDlg* model_;  // owns this window
};

// Installs the window as the table update dialogs' view (the application calls it at start-up).
void InstallTableUpdForm();
