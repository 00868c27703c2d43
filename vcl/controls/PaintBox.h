// TPaintBox: a plain surface that its owner draws on in OnPaint, through Canvas(), whenever the platform
// asks for it to be painted; a left press released inside it is a click.
#pragma once
#include <QWidget>

#include "vcl/Canvas.h"
#include "vcl/Control.h"

class TPaintBox : public QWidget, public TControl {
public:
    explicit TPaintBox(QWidget* parent = nullptr);

    // The canvas; it draws only during OnPaint and measures text at any time in the control's font.
    TCanvas& Canvas() { return canvas_; }
    TNotifyEvent OnPaint;
    // A left release inside the box is a click (OnClick), then the release itself.
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TCanvas canvas_;
};
