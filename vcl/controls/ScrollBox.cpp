// TScrollBox over QScrollArea.
#include "vcl/controls/ScrollBox.h"

#include <QScrollBar>

// Scrolls one content widget inside a viewport, whose size is reported as the client area.
TScrollBox::TScrollBox(QWidget* parent) : QScrollArea(parent), TControl(this) {
    // The content keeps its own size; resizing it to the viewport would leave nothing to scroll.
    setWidgetResizable(false);
    RouteInput(this, viewport(), false);
}

void TScrollBox::SetContent(QWidget* content) {
    setWidget(content);
    content->move(0, 0);
}

int TScrollBox::ClientWidth() const { return viewport()->width(); }
int TScrollBox::ClientHeight() const { return viewport()->height(); }

void TScrollBox::SetTracking(bool v) {
    tracking_ = v;
    horizontalScrollBar()->setTracking(v);
    verticalScrollBar()->setTracking(v);
}

void TScrollBox::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    // Runs after the base has laid out the viewport.
    Resize();
}
