// TSplitter: a thin bar between two aligned controls; dragging it resizes the control aligned before it on
// the same side (its left neighbour for a left-aligned splitter, the one below for a bottom-aligned one).
#pragma once
#include <QWidget>

#include "vcl/Control.h"

class TSplitter : public QWidget, public TControl {
public:
    explicit TSplitter(QWidget* parent = nullptr);

    // Smallest size the resized control keeps.
    int MinSize = 30;
    TNotifyEvent OnMoved;

    // The control the splitter resizes: the visible one aligned like the splitter whose edge touches it.
    TControl* ResizeControl() const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool vertical() const { return Align() == alLeft || Align() == alRight; }

    TControl* target_ = nullptr;
    int start_ = 0;
    int startSize_ = 0;
};
