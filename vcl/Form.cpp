// TForm over QDialog.
#include "vcl/Form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPushButton>
#include <QScreen>

#include "vcl/QtText.h"
#include "vcl/controls/Button.h"

TForm::TForm(QWidget* owner) : QDialog(owner), TControl(this) {
    RouteInput(this, this, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void TForm::SetBorderStyle(TFormBorderStyle v) {
    borderStyle_ = v;
    const bool shown = isVisible();
    Qt::WindowFlags flags = Qt::CustomizeWindowHint;
    switch (v) {
        case bsSizeable: flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint; break;
        case bsDialog: flags |= Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint; break;
        case bsToolWindow:
        case bsSizeToolWin: flags |= Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint; break;
    }
    setWindowFlags(flags);
    if (shown) show();
}

AnsiString TForm::Caption() const { return ToAnsi(windowTitle()); }
void TForm::SetCaption(const AnsiString& v) { setWindowTitle(ToQString(v)); }

void TForm::CentreOverOwner() {
    QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect area = over ? over->frameGeometry() : (screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768));
    // The window manager frames a window when it is first shown: before that a move() places the client
    // area where later moves place the frame, so a window first shown stood one title bar higher than at
    // every later showing. The client area is placed instead, inside a frame as wide as the window's own
    // (the owner's before the window was ever framed).
    const auto margins = [](const QWidget* w) {
        const QRect f = w->frameGeometry(), g = w->geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    QMargins frame = margins(this);
    if (frame.isNull() && over) frame = margins(over);
    const QRect whole(QPoint(0, 0), size().grownBy(frame));
    const QPoint frameTopLeft = area.center() - whole.center();
    setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), size()));
}

namespace {
// The platforms without a window stack (no display: offscreen, minimal) have nothing to raise a window
// over, and say so on standard error at every try.
bool PlatformStacksWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}
}  // namespace

void TForm::Show() {
    modal_ = false;
    show();
    if (PlatformStacksWindows()) raise();
}

int TForm::ShowModal() {
    modalResult_ = mrNone;
    modal_ = true;
    exec();
    modal_ = false;
    return modalResult_;
}

void TForm::SetModalResult(int v) {
    modalResult_ = v;
    if (v != mrNone && modal_) Close();
}

void TForm::Close() { close(); }

void TForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (OnShow) OnShow(this);
}

void TForm::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    if (OnHide) OnHide(this);
}

void TForm::closeEvent(QCloseEvent* e) {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) {
        if (modal_) modalResult_ = mrNone;
        e->ignore();
        return;
    }
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) {
        if (modal_) modalResult_ = mrNone;
        e->ignore();
        return;
    }
    if (modal_ && modalResult_ == mrNone) modalResult_ = mrCancel;
    if (modal_) done(modalResult_);
    e->accept();
    if (action == caMinimize) {
        e->ignore();
        showMinimized();
    } else if (action == caFree) {
        deleteLater();
    }
}

// Escape presses the cancel button; without one it closes the window as the close box does.
void TForm::reject() {
    // Plain push buttons are no TButton (which has no meta-object of its own): each is checked by its type.
    for (QPushButton* push : findChildren<QPushButton*>())
        if (auto* b = dynamic_cast<TButton*>(push); b && b->Cancel() && b->isVisible() && b->isEnabled() && b->window() == this) {
            b->Click();
            return;
        }
    if (CloseOnEscape) Close();
}
