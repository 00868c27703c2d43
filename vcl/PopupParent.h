// CPopupParent: keeps a long-lived tool window (the reference grid) usable above a modal window. Qt blocks
// every window outside a modal one except its children, so while the modal window is shown the tool
// window becomes its child window (the modal window is its popup parent); afterwards it goes back to its
// own parent. Its place and visibility stay as they were, and a form's OnHide is not raised by the move.
#pragma once
#include <QPointer>
#include <QWidget>

// The window modal editors keep above themselves, registered by the main window; null when none.
void SetPopupWindow(QWidget* window);
QWidget* PopupWindow();

class CPopupParent {
public:
    CPopupParent() = default;
    CPopupParent(const CPopupParent&) = delete;
    CPopupParent& operator=(const CPopupParent&) = delete;
    ~CPopupParent() { Release(); }

    // When window is visible, it becomes a child window of owner; nothing when already taken.
    void Take(QWidget* owner, QWidget* window = PopupWindow());
    // Gives the window back to the parent it had.
    void Release();
    bool Taken() const { return taken_; }

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> parent_;
    bool taken_ = false;
};
