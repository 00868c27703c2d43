// CPopupParent: a tool window moved under a modal window while that one is shown (see PopupParent.h).
#include "vcl/PopupParent.h"

#include "vcl/Form.h"

namespace {

QPointer<QWidget>& Registered() {
    static QPointer<QWidget> window;
    return window;
}

// Moves window under parent keeping its place; a form's hide event stays silent meanwhile.
void Reparent(QWidget* window, QWidget* parent) {
    auto* form = dynamic_cast<TForm*>(window);
    TNotifyEvent onHide;
    if (form) std::swap(onHide, form->OnHide);
    const QRect place = window->geometry();
    window->setParent(parent, window->windowFlags() | Qt::Window);
    window->setGeometry(place);
    window->show();
    if (form) std::swap(onHide, form->OnHide);
}

}  // namespace

void SetPopupWindow(QWidget* window) { Registered() = window; }
QWidget* PopupWindow() { return Registered(); }

void CPopupParent::Take(QWidget* owner, QWidget* window) {
    if (taken_ || !owner || !window || !window->isVisible() || window == owner) return;
    window_ = window;
    parent_ = window->parentWidget();
    Reparent(window, owner);
    taken_ = true;
}

void CPopupParent::Release() {
    if (!taken_) return;
    taken_ = false;
    if (window_) Reparent(window_, parent_);
    window_ = nullptr;
    parent_ = nullptr;
}
