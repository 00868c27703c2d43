// TProgressForm: the window of the folder layer's progress dialogs (work, search, folder expansion, record
// listing and deletion). The dialog model keeps the worker and the rules; this window shows the model's
// texts, runs the modal loop (serving the worker's synchronised calls meanwhile) and hands the user's
// actions back: showing, the close request, the button and painting. InstallProgressWindows makes every
// progress dialog of the process get one.
//
// The record listing's window blocks no other window: it stays above the window active when it shows,
// and the search road that shows it lets that window take nothing but the scrolling of its result grid
// (FetchInputGate.h), so that the rows fetched so far can be looked through. Every other kind is modal.
#pragma once
#include <QEventLoop>
#include <QTimer>

#include "folders/workers/ProgressView.h"
#include "vcl/Form.h"

class TBevel;
class TButton;
class TEdit;
class TLabel;

class TProgressForm : public TForm, public CProgressView {
public:
    // A window laid out for the kind of dialog; it forwards to dialog, which owns it.
    TProgressForm(TProgressKind kind, CProgressDialog* dialog);
    ~TProgressForm() override;

    void ShowModal() override;
    void Close() override;
    bool Visible() const override { return isVisible(); }
    void ProcessMessages() override;
    void SetText(TProgressItem item, const UnicodeString& text) override;
    void SetButtonEnabled(bool on) override;
    void SetExtrasVisible(bool on) override;
    bool ExtrasVisible() const override { return extras_; }
    void PlaceButtonUnderCursor(bool clamp) override;
    void GetPlace(int& left, int& top) const override;
    void SetPlace(int left, int top) override;
    void CentreOnOwner() override;

    TBevel* Bevel1;
    TLabel* Label1;
    TEdit* Edit1;       // the count; hidden for dialogs without one
    TButton* AbortBtn;
    TEdit* Extras[5];   // loops, elapsed, loop rate, duplicates, working set
    TLabel* ExtraLabels[5];

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void reject() override;

private:
    void Layout();
    // Ends a granted close: the modal loop through the modal result, the listing's own loop by hiding.
    void Finish(int result);

    CProgressDialog* dialog_;
    QTimer serve_;        // serves the worker's synchronised calls while the window is modal
    bool extras_ = false;
    bool hasCount_ = false;
    int width_ = 266;       // the client width of the kind
    bool closing_ = false;  // a close granted by the model is under way
    bool blocking_ = true;  // blocks the other windows while shown (every kind but the record listing)
    QEventLoop* loop_ = nullptr;  // the running loop of a window that is not modal
};

// Makes every progress dialog of the process (outside batch mode) get a TProgressForm.
void InstallProgressWindows();
