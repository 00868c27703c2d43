// TFrame over QFrame.
#include "vcl/Frame.h"

// Makes one object both widget and control, its QFrame base built first.
TFrame::TFrame(QWidget* parent) : QFrame(parent), TControl(this) { RouteInput(this, this, false); }

// Looked up on each call, so reparenting is followed.
TControl* TFrame::ParentControl() const { return parentWidget() ? TControl::FromWidget(parentWidget()) : nullptr; }
