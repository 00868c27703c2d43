// The main window's input while a listing worker runs: scrolling of the result grid only.
#include "app/search/FetchInputGate.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

CFetchInputGate::CFetchInputGate(QWidget* window, QAbstractScrollArea* grid) : window_(window), grid_(grid) {
    qApp->installEventFilter(this);
}

CFetchInputGate::~CFetchInputGate() { qApp->removeEventFilter(this); }

bool CFetchInputGate::Blocks(QObject* target, QEvent* event) const {
    auto inWindow = [this](QObject* o) {
        for (; o; o = o->parent())
            if (o == window_) return true;
        return false;
    };
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget) {
        // A shortcut goes to its action, which may belong to the window.
        return event->type() == QEvent::Shortcut && qobject_cast<QAction*>(target) && inWindow(target);
    }
    if (widget->window() != window_) return false;
    const bool onGrid = widget == grid_ || grid_->isAncestorOf(widget);
    switch (event->type()) {
        case QEvent::Wheel: return !onGrid;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: return !(onGrid && qobject_cast<QScrollBar*>(widget));
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::Close: return true;
        default: return false;
    }
}

bool CFetchInputGate::eventFilter(QObject* target, QEvent* event) {
    if (!Blocks(target, event)) return false;
    // A key the window swallows must not start a shortcut either: an accepted override keeps the key
    // from the shortcut map, and the key itself is dropped.
    if (event->type() == QEvent::ShortcutOverride) event->accept();
    if (event->type() == QEvent::Close) event->ignore();
    return true;
}
