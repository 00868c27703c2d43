// TSplitter: resizing the neighbouring aligned control by mouse.
#include "vcl/controls/Splitter.h"

#include <QMouseEvent>

// Turns a mouse drag into a new width or height for the neighbouring control. The press finds that
// control and records the pointer and its size, each move sets the size from those two values, and
// the release reports the end and forgets the control.
TSplitter::TSplitter(QWidget* parent) : QWidget(parent), TControl(this) {
    resize(3, 3);
    setCursor(Qt::SizeHorCursor);
}

TControl* TSplitter::ResizeControl() const {
    QWidget* parent = parentWidget();
    if (!parent) return nullptr;
    const QRect me = geometry();
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == this || w->isHidden()) continue;
        TControl* c = TControl::FromWidget(w);
        if (!c || c->Widget() != w || c->Align() != Align()) continue;
        const QRect g = w->geometry();
        bool touches = false;
        switch (Align()) {
            // QRect's right() is the last pixel inside: a control at 0 with width 100 ends at 99
            // and touches a splitter at 100.
            case alLeft: touches = g.right() + 1 == me.left(); break;
            case alRight: touches = g.left() == me.right() + 1; break;
            case alTop: touches = g.bottom() + 1 == me.top(); break;
            case alBottom: touches = g.top() == me.bottom() + 1; break;
            default: break;
        }
        if (touches) return c;
    }
    return nullptr;
}

void TSplitter::mousePressEvent(QMouseEvent* e) {
    setCursor(vertical() ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    target_ = ResizeControl();
    if (!target_) return;
    // Global coordinates, since the splitter itself may move during the drag.
    QPoint g = e->globalPosition().toPoint();
    start_ = vertical() ? g.x() : g.y();
    startSize_ = vertical() ? target_->Width() : target_->Height();
}

void TSplitter::mouseMoveEvent(QMouseEvent* e) {
    if (!target_ || !(e->buttons() & Qt::LeftButton)) return;
    QPoint g = e->globalPosition().toPoint();
    int d = (vertical() ? g.x() : g.y()) - start_;
    // These controls grow towards smaller coordinates: 20 pixels left turns a width of 200 into
    // 220.
    if (Align() == alRight || Align() == alBottom) d = -d;
    int size = std::max(MinSize, startSize_ + d);
    if (vertical()) target_->SetWidth(size);
    else target_->SetHeight(size);
}

void TSplitter::mouseReleaseEvent(QMouseEvent*) {
    if (target_ && OnMoved) OnMoved(this);
    target_ = nullptr;
}
