// CProgressDialog and CProgressView: a progress dialog of the folder layer is a model here and a window
// in the GUI. The model (the dialog classes of this folder) holds the worker, the counts and the rules;
// the window (a CProgressView that the GUI's factory makes for it) shows texts, runs its modal loop and
// forwards the user's actions back: showing to FormShow, a close request to FormCloseQuery, the button to
// ButtonClick, painting to FormPaint.
//
// Without a factory (batch and headless runs) a dialog has no window: showing it modally calls FormShow
// and then serves the worker's synchronised calls on the calling thread until the dialog closes.
#pragma once
#include <atomic>
#include <memory>

#include "rtl/UnicodeString.h"

// The texts a progress window shows.
enum class TProgressItem {
    Caption,     // the window's caption
    Label,       // the label above the count
    Count,       // the count box
    Button,      // the abort (or close) button's caption
    Loops,       // extra figures of the list dialog: record reads since shown,
    Elapsed,     //   milliseconds since shown,
    LoopRate,    //   reads per second,
    Duplicates,  //   record ids skipped as delivered before,
    WorkingSet,  //   the process's resident memory
};

// Which dialog a window is made for.
enum class TProgressKind { Doing, Searching, FolExpand, GetList, DelList, Reading };

class CProgressDialog;

class CProgressView {
public:
    virtual ~CProgressView() = default;
    // Shows the window modally; returns once it closed.
    virtual void ShowModal() = 0;
    // Asks the shown window to close: it asks the dialog's FormCloseQuery in its own loop and closes when
    // that allows.
    virtual void Close() = 0;
    virtual bool Visible() const = 0;
    // Handles the GUI's pending messages (synchronised calls of workers among them) and returns.
    virtual void ProcessMessages() = 0;
    virtual void SetText(TProgressItem item, const UnicodeString& text) = 0;
    virtual void SetButtonEnabled(bool on) = 0;
    // The extra figures of the list dialog, shown or hidden; the window fits its height.
    virtual void SetExtrasVisible(bool on) = 0;
    virtual bool ExtrasVisible() const = 0;
    // Moves the window so that the centre of its button lies under the mouse pointer; with clamp, a
    // window that would begin left of or above the screen starts at 0.
    virtual void PlaceButtonUnderCursor(bool clamp) = 0;
    virtual void GetPlace(int& left, int& top) const = 0;
    virtual void SetPlace(int left, int top) = 0;
    virtual void CentreOnOwner() = 0;
};

// Makes the window of a dialog; the dialog owns it. Installed by the GUI; null removes it.
typedef CProgressView* (*ProgressViewFactory)(TProgressKind kind, CProgressDialog* dialog);
void SetProgressViewFactory(ProgressViewFactory factory);

class CProgressDialog {
public:
    // Makes the window through the installed factory; none in batch mode or without a factory.
    explicit CProgressDialog(TProgressKind kind);
    virtual ~CProgressDialog();
    CProgressDialog(const CProgressDialog&) = delete;
    CProgressDialog& operator=(const CProgressDialog&) = delete;

    // ---- What the window forwards (GUI thread).
    virtual void FormShow() = 0;
    // Whether the window may close now.
    virtual bool FormCloseQuery() = 0;
    virtual void ButtonClick() = 0;
    virtual void FormPaint() {}

    // Shows the dialog modally: the window's loop, or without one FormShow and then serving synchronised
    // calls until the dialog closes.
    void ShowModal();
    // Closes the shown dialog (through FormCloseQuery); nothing when it is not shown.
    void Close();
    bool Visible() const;
    void ProcessMessages();
    void SetText(TProgressItem item, const UnicodeString& text);
    CProgressView* View() const { return view_.get(); }

private:
    std::unique_ptr<CProgressView> view_;
    bool quietShown_ = false;             // inside ShowModal without a window; GUI thread only
    std::atomic<bool> quietClosed_{false};
};
