// TForm: a top-level window with a caption, shown modelessly or modally (ShowModal returns the modal
// result that closed it), with the close events of the class library.
#pragma once
#include <QDialog>

#include "vcl/Control.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };
// The window's frame: bsDialog has a caption and a close button only (no minimise or maximise; the form
// fixes its size itself); bsSizeable is the ordinary resizable window; the tool windows have a small caption.
enum TFormBorderStyle { bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TForm : public QDialog, public TControl {
public:
    explicit TForm(QWidget* owner = nullptr);

    AnsiString Caption() const;
    void SetCaption(const AnsiString& v);
    // Shows the window and returns at once.
    void Show();
    // Shows the window modally; returns the modal result that closed it.
    int ShowModal();
    // Setting a result other than mrNone closes a modal window with it.
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int v);
    // Asks OnCloseQuery, then closes as OnClose decides (hide by default).
    void Close();
    bool IsModal() const { return modal_; }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle v);
    // The size of the area inside the window's frame.
    void SetClientWidth(int v) { ResizeWithChildren(this, v, height()); }
    void SetClientHeight(int v) { ResizeWithChildren(this, width(), v); }
    // Centres the window over its owner's window, or over the screen when it has none.
    void CentreOverOwner();
    // Escape presses the form's cancel button; a form without one closes when this is true.
    bool CloseOnEscape = true;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    TFormBorderStyle borderStyle_ = bsSizeable;
    int modalResult_ = mrNone;
    bool modal_ = false;
    bool closing_ = false;
};
