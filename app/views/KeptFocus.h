// The keyboard focus of the main window across a command that shows a modal window (a question, the record
// sheet, the folder editing window) and refreshes the list: the widget that had it takes it back, so that
// the keys that follow work without a click.
#pragma once
#include <QPointer>
#include <QWidget>

class CKeptFocus {
public:
    // Notes the widget of window that has the keyboard focus (or last had it, when another window is
    // active meanwhile).
    explicit CKeptFocus(QWidget* window);
    // Gives the noted widget the focus again, the window made the active one, when the widget can still take
    // it and no modal window shows; nothing otherwise.
    void Restore();
    ~CKeptFocus() { Restore(); }
    CKeptFocus(const CKeptFocus&) = delete;
    CKeptFocus& operator=(const CKeptFocus&) = delete;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focused_;
};
