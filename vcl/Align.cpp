// Aligned and anchored children, placed by a watcher on the parent's resize events.
#include "vcl/Align.h"

#include <QEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>

#include "vcl/Control.h"

namespace {
// Moves child controls when their parent's size changes. A LayoutWatcher filters the parent's
// events and remembers the last size it handled; on a new one it first shifts the anchored
// children by the difference, then has RealignChildren place the aligned ones. The watcher's
// address is kept in a property of the parent, where the functions below look for it.
const char* const kWatcherProperty = "talvenorLayoutWatcher";

// Children of parent that are controls, in creation order.
template <typename F>
void ForEachChildControl(QWidget* parent, F f) {
    // This walks the parent's live child list, so f must not add or remove children.
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // A child window, such as a dialog, is placed on the screen and not inside its parent.
        if (!w || w->isWindow()) continue;
        QVariant v = w->property("talvenorControl");
        if (!v.isValid()) continue;
        f(w, reinterpret_cast<TControl*>(v.value<quintptr>()));
    }
}

// Owned by the parent as its QObject child, so it goes when the parent goes. The first difference
// is measured from the size at installation.
class LayoutWatcher : public QObject {
public:
    explicit LayoutWatcher(QWidget* parent) : QObject(parent), parent_(parent), size_(parent->size()) {}

    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == parent_ && e->type() == QEvent::Resize) SizeChanged(static_cast<QResizeEvent*>(e)->size());
        // False lets the parent handle the event itself as well.
        return false;
    }

    void SizeChanged(const QSize& now) {
        if (now == size_) return;
        ApplyAnchors(now.width() - size_.width(), now.height() - size_.height());
        size_ = now;
        RealignChildren(parent_);
    }

private:
    // With dw = 60, a child at left 20 and 100 wide grows to 160 if anchored left and right, moves
    // to left 80 if anchored right only, and otherwise keeps its horizontal place.
    void ApplyAnchors(int dw, int dh) {
        if (dw == 0 && dh == 0) return;
        ForEachChildControl(parent_, [&](QWidget* w, TControl* c) {
            // Aligned children are left to RealignChildren; their anchors play no part.
            if (c->Align() != alNone) return;
            TAnchors a = c->Anchors();
            QRect g = w->geometry();
            if (a.Contains(akRight)) {
                if (a.Contains(akLeft)) g.setWidth(std::max(0, g.width() + dw));
                else g.moveLeft(g.left() + dw);
            }
            if (a.Contains(akBottom)) {
                if (a.Contains(akTop)) g.setHeight(std::max(0, g.height() + dh));
                else g.moveTop(g.top() + dh);
            }
            if (g != w->geometry()) w->setGeometry(g);
        });
    }

    QWidget* parent_;
    QSize size_;
};
}  // namespace

void WatchChildLayout(QWidget* parent) {
    // One watcher per parent: a second would apply each size difference to the anchored children
    // again.
    if (!parent || parent->property(kWatcherProperty).isValid()) return;
    auto* watcher = new LayoutWatcher(parent);
    parent->installEventFilter(watcher);
    parent->setProperty(kWatcherProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(watcher)));
}

void ResizeWithChildren(QWidget* parent, int width, int height) {
    QVariant v = parent->property(kWatcherProperty);
    if (v.isValid()) reinterpret_cast<LayoutWatcher*>(v.value<quintptr>())->SizeChanged(QSize(width, height));
    parent->resize(width, height);
}

// r is the space still free; each side control takes its strip from it, so creation order decides
// who lies outermost. In a 100 high area, a top control of 20 and a bottom one of 10 leave rows 20
// to 89, 70 high, for the later passes.
void RealignChildren(QWidget* parent) {
    if (!parent) return;
    QRect r = parent->contentsRect();
    auto place = [](QWidget* w, const QRect& g) {
        if (w->geometry() != g) w->setGeometry(g);
    };
    // Sides first, in the order the class library uses, then the filling control.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        ForEachChildControl(parent, [&](QWidget* w, TControl* c) {
            // A hidden control takes no space. isHidden, unlike !isVisible, still lets children of
            // a parent not yet shown be placed.
            if (c->Align() != pass || w->isHidden()) return;
            switch (pass) {
                case alTop:
                    place(w, QRect(r.left(), r.top(), r.width(), w->height()));
                    r.setTop(r.top() + w->height());
                    break;
                case alBottom:
                    // QRect's bottom is the last row inside, top + height - 1, hence the + 1: with
                    // bottom 99 and height 10 the control starts at 90.
                    place(w, QRect(r.left(), r.bottom() + 1 - w->height(), r.width(), w->height()));
                    r.setBottom(r.bottom() - w->height());
                    break;
                case alLeft:
                    place(w, QRect(r.left(), r.top(), w->width(), std::max(0, r.height())));
                    r.setLeft(r.left() + w->width());
                    break;
                case alRight:
                    place(w, QRect(r.right() + 1 - w->width(), r.top(), w->width(), std::max(0, r.height())));
                    r.setRight(r.right() - w->width());
                    break;
                default:
                    // r is not reduced here, so several filling controls get the same rectangle.
                    place(w, QRect(r.left(), r.top(), std::max(0, r.width()), std::max(0, r.height())));
                    break;
            }
        });
    }
}
