// The main window's keyboard focus given back after a command.
#include "app/views/KeptFocus.h"

#include <QApplication>

CKeptFocus::CKeptFocus(QWidget* window) : window_(window) {
    if (!window) return;
    QWidget* focused = QApplication::focusWidget();
    focused_ = focused && focused->window() == window ? focused : window->focusWidget();
}

void CKeptFocus::Restore() {
    QWidget* window = window_.data();
    QWidget* focused = focused_.data();
    focused_ = nullptr;
    if (!window || !focused || !window->isVisible() || QApplication::activeModalWidget()) return;
    if (!focused->isVisible() || !focused->isEnabled() || focused->window() != window) return;
    // Another window the user went to keeps the keys; a window that closed (the modal one) passes them on.
    QWidget* active = QApplication::activeWindow();
    if (active && active != window && active->isVisible()) return;
    if (active != window) window->activateWindow();
    if (QApplication::focusWidget() != focused) focused->setFocus(Qt::OtherFocusReason);
}
