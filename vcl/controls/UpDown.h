// TUpDown: a number box with up and down arrows between a least and a greatest value (the class
// library's edit with its up-down control, as one control). SetArrowsOnly makes it the bare up-down control
// of the class library: two arrow buttons, one above the other or side by side, and no number shown.
#pragma once
#include <QSpinBox>

#include "vcl/Control.h"

class TUpDown : public QSpinBox, public TControl {
public:
    explicit TUpDown(QWidget* parent = nullptr);
    int Position() const { return value(); }
    void SetPosition(int v) { setValue(v); }
    void SetRange(int least, int greatest) { setRange(least, greatest); }
    // Arrows alone: Qt::Vertical up above down, Qt::Horizontal left beside right. The up and the right
    // arrow step the position up, the down and the left arrow step it down.
    void SetArrowsOnly(Qt::Orientation orientation);
    bool ArrowsOnly() const { return arrowsOnly_; }
    TNotifyEvent OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool arrowsOnly_ = false;
    Qt::Orientation orientation_ = Qt::Vertical;
    int pressed_ = 0;  // the arrow held down: +1 up or right, -1 down or left, 0 none
    int ArrowAt(const QPoint& p) const;
};
