// Placing a control built in code on its parent at a position and size, and a caption label: the small
// helpers the chart windows lay themselves out with.
#pragma once
#include <QWidget>

#include "vcl/controls/Label.h"

namespace chartform {

template <class T>
T* Place(QWidget* parent, int x, int y, int w, int h) {
    T* c = new T(parent);
    c->setGeometry(x, y, w, h);
    return c;
}

inline TLabel* AddLabel(QWidget* parent, const AnsiString& text, int x, int y) {
    TLabel* l = new TLabel(parent);
    l->SetCaption(text);
    l->move(x, y);
    return l;
}

}  // namespace chartform
