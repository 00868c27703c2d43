// TFrame: a container of controls that is itself a control, placed inside a form, a panel or a scroll box
// and created in code with its children (the class library's frames).
#pragma once
#include <QFrame>

#include "vcl/Control.h"

class TFrame : public QFrame, public TControl {
public:
    explicit TFrame(QWidget* parent = nullptr);
    // The parent widget as the frame's parent control; null when it has none or it is no control.
    TControl* ParentControl() const;
    // Brings the frame in front of its siblings.
    void BringToFront() { raise(); }
};
