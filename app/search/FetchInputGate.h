// CFetchInputGate: while the listing worker fills a result, the main window takes the scrolling of its
// result grid and nothing else. Wheel turns over the grid and the mouse on the grid's scroll bars pass;
// every other input to the main window (mouse, keys, shortcuts, context menus, drops, closing) is
// swallowed, so that nothing can change the result, the folders or the window while the worker runs.
// Other windows (the listing dialog, message boxes) are not touched.
#pragma once
#include <QObject>

class QAbstractScrollArea;
class QEvent;
class QWidget;

class CFetchInputGate : public QObject {
public:
    // Filters the application's events from now until the gate is destroyed.
    CFetchInputGate(QWidget* window, QAbstractScrollArea* grid);
    ~CFetchInputGate() override;
    CFetchInputGate(const CFetchInputGate&) = delete;
    CFetchInputGate& operator=(const CFetchInputGate&) = delete;

    // True when event, sent to target, must not reach it.
    bool Blocks(QObject* target, QEvent* event) const;

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    QWidget* window_;
    QAbstractScrollArea* grid_;
};
