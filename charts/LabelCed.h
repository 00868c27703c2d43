// TLabelCed: the label of a clicked chart point, placed on the chart at the click with the point's hint
// text. A click without moving it closes it; a drag moves it. Its tag counts the moves of a drag.
#pragma once
#include "vcl/controls/Label.h"

class TChartSeries;

class TLabelCed : public TLabel {
public:
    explicit TLabelCed(QWidget* parent = nullptr) : TLabel(parent) {}
    TChartSeries* Series = nullptr;  // not owned
    int ValueIndex = -1;
};
