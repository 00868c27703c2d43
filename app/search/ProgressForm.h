// TProgressForm: the window of the folder layer's progress dialogs (the work, search, expansion, listing
// and deletion dialogs). The dialog models live in folders/workers; this window shows their texts, runs
// the modal loop and forwards showing, closing and the button back to its model. InstallProgressForms
// makes it the windows' factory and lets workers' synchronised calls run in the GUI's message loop.
#pragma once
#include "folders/workers/ProgressView.h"
#include "vcl/Form.h"

class TButton;
class TEdit;
class TLabel;

class TProgressForm : public TForm, public CProgressView {
public:
    // A window for a dialog of the given kind; dialog outlives it (the dialog owns its window).
    TProgressForm(TProgressKind kind, CProgressDialog* dialog);

    void ShowModal() override;
    void Close() override;
    bool Visible() const override;
    void ProcessMessages() override;
    void SetText(TProgressItem item, const UnicodeString& text) override;
    void SetButtonEnabled(bool on) override;
    void SetExtrasVisible(bool on) override;
    bool ExtrasVisible() const override { return extrasShown_; }
    void PlaceButtonUnderCursor(bool clamp) override;
    void GetPlace(int& left, int& top) const override;
    void SetPlace(int left, int top) override;
    void CentreOnOwner() override;

    TLabel* Label1;
    TEdit* Edit1;     // the count
    TButton* OKBtn;   // "中止", then "閉じる"
    TEdit* Extras[5]; // the extra figures of the listing dialog, top to bottom
    TLabel* ExtraLabels[5];

private:
    CProgressDialog* dialog_;
    bool extrasShown_ = false;
    int baseHeight_ = 0;
};

// Makes TProgressForm the window of every progress dialog and has the GUI thread serve the workers'
// synchronised calls from its message loop.
void InstallProgressForms();
