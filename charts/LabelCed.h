// TLabelCed: the label of a clicked chart point, placed on the chart at the click with the point's hint
// text. A click without moving it closes it; a drag moves it. Its tag counts the moves of a drag.
#pragma once
#include <QMouseEvent>

#include "vcl/controls/Label.h"

class TChartSeries;

class TLabelCed : public TLabel {
public:
    explicit TLabelCed(QWidget* parent = nullptr) : TLabel(parent) {}
    TChartSeries* Series = nullptr;  // not owned
    int ValueIndex = -1;

protected:
    // The label keeps the mouse to itself (its handlers have run): a press, drag or release on it moves or
    // closes it and never reaches the chart below, where it would start a range.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
};
