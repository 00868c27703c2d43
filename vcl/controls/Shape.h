// TShape: a filled rectangle that takes the mouse, such as a handle at a corner of a panel.
#pragma once
#include <QWidget>

#include "vcl/Control.h"

class TShape : public QWidget, public TControl {
public:
    explicit TShape(QWidget* parent = nullptr);
    // The fill colour (clBtnShadow after construction).
    TColor BrushColor() const { return brush_; }
    void SetBrushColor(TColor c);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TColor brush_ = clBtnShadow;
};
