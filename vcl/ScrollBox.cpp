// TScrollBox over QAbstractScrollArea: the children of the viewport move with the scroll bars.
#include "vcl/ScrollBox.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
// Watches the viewport and its children, so that the range follows every child's place and size.
class RangeWatch : public QObject {
public:
    explicit RangeWatch(TScrollBox* box) : QObject(box), box_(box) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::ChildAdded:
            // The filter goes on direct children that are widgets; deeper descendants are not
            // watched, so their moves do not reach UpdateRange.
            if (watched == box_->Content())
                if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) w->installEventFilter(this);
            box_->UpdateRange();
            break;
        case QEvent::ChildRemoved:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: box_->UpdateRange(); break;
        default: break;
        }
        // False passes the event on to its receiver; the watch only observes.
        return false;
    }

private:
    TScrollBox* box_;
};
}  // namespace

TScrollBox::TScrollBox(QWidget* parent) : QAbstractScrollArea(parent), TControl(this), watch_(new RangeWatch(this)) {
    RouteInput(this, viewport(), false);
    viewport()->installEventFilter(watch_);
}

// Deleted here, before the base classes take the viewport and its children down, since the events
// of that teardown would otherwise call UpdateRange on a partly destroyed box.
TScrollBox::~TScrollBox() { delete watch_; }

int TScrollBox::HorzPosition() const { return horizontalScrollBar()->value(); }
int TScrollBox::VertPosition() const { return verticalScrollBar()->value(); }
void TScrollBox::SetHorzPosition(int v) { horizontalScrollBar()->setValue(v); }
void TScrollBox::SetVertPosition(int v) { verticalScrollBar()->setValue(v); }

void TScrollBox::SetContent(QWidget* content) {
    content->setParent(viewport());
    // Child positions include the scroll offset: with the bar at 30 the content starts at y -30.
    content->move(-HorzPosition(), -VertPosition());
    content->show();
}

int TScrollBox::ClientWidth() const { return viewport()->width(); }
int TScrollBox::ClientHeight() const { return viewport()->height(); }

void TScrollBox::SetTracking(bool v) {
    tracking_ = v;
    // Without tracking, a dragged bar reports its value, and so scrolls, only on release.
    horizontalScrollBar()->setTracking(v);
    verticalScrollBar()->setTracking(v);
}

void TScrollBox::UpdateRange() {
    int right = 0, bottom = 0;
    const int h = HorzPosition(), v = VertPosition();
    for (QObject* o : viewport()->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // isHidden, unlike a test of isVisible, still counts children while the box itself is not
        // yet shown.
        if (!w || w->isHidden()) continue;
        // Adding the scroll position back gives the unscrolled place. A child at y -30, 400 high,
        // with the bar at 30 ends at 400; a viewport 300 high then gives a range of 0 to 100.
        right = std::max(right, w->x() + w->width() + h);
        bottom = std::max(bottom, w->y() + w->height() + v);
    }
    horizontalScrollBar()->setRange(0, std::max(0, right - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, bottom - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

TScrollBox* TScrollBox::Holding(QWidget* w) {
    if (!w) return nullptr;
    auto* box = dynamic_cast<TScrollBox*>(w->parentWidget());
    return box && box->Content() == w ? box : nullptr;
}

// QWidget::scroll moves the child widgets along with the pixels, which is the offset UpdateRange
// adds back.
void TScrollBox::scrollContentsBy(int dx, int dy) { viewport()->scroll(dx, dy); }

void TScrollBox::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // The range is renewed before Resize, so that code run from there finds the bars up to date.
    UpdateRange();
    Resize();
}
