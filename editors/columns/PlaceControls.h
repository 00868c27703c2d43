// Placing the controls of the definition editors' forms: a control at its bounds, a label at a point.
#pragma once
#include "vcl/controls/Label.h"

template <typename T>
T* Place(T* control, int x, int y, int w, int h) {
    control->SetBounds(x, y, w, h);
    return control;
}

inline TLabel* MakeLabel(QWidget* parent, const char* caption, int x, int y) {
    auto* l = new TLabel(parent);
    l->SetCaption(caption);
    l->move(x, y);
    return l;
}
