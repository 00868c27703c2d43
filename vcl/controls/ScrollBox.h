// TScrollBox: a scrolling container; the one control it scrolls is its content (SetContent), shown from its
// top-left corner, with scroll bars when it is larger than the client area.
#pragma once
#include <QScrollArea>

#include "vcl/Control.h"

class TScrollBox : public QScrollArea, public TControl {
public:
    explicit TScrollBox(QWidget* parent = nullptr);

    // content becomes the scrolled widget (the scroll box owns it).
    void SetContent(QWidget* content);
    int ClientWidth() const override;
    int ClientHeight() const override;
    // Scroll bars follow the thumb while it is dragged (true) or jump when it is released.
    void SetTracking(bool v);
    bool Tracking() const { return tracking_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool tracking_ = true;
};
