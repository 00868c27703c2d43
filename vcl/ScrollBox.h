// TScrollBox: a scrolling surface for controls placed freely on it. As in the class library, the children
// sit in scrolled coordinates (their Left and Top are relative to the visible area, so scrolling moves
// them), and the scroll range grows to take in every child: a child's place in the content is its Left
// plus HorzPosition, its Top plus VertPosition. A box that scrolls one large control (a drawing surface)
// takes it through SetContent.
#pragma once
#include <QAbstractScrollArea>

#include "vcl/Control.h"

class TScrollBox : public QAbstractScrollArea, public TControl {
public:
    explicit TScrollBox(QWidget* parent = nullptr);
    // Stops watching the children before they go.
    ~TScrollBox() override;

    // The widget the children are placed on.
    QWidget* Content() const { return viewport(); }
    // content becomes the one scrolled control, placed at the top-left corner (the scroll box owns it).
    void SetContent(QWidget* content);
    int ClientWidth() const override;
    int ClientHeight() const override;
    // Scroll bars follow the thumb while it is dragged (true) or jump when it is released.
    void SetTracking(bool v);
    bool Tracking() const { return tracking_; }
    int HorzPosition() const;
    int VertPosition() const;
    void SetHorzPosition(int v);
    void SetVertPosition(int v);
    // Fits the scroll ranges to the children (called whenever a child is added, moved or resized).
    void UpdateRange();
    // The scroll box whose content widget is w; null when w is none's.
    static TScrollBox* Holding(QWidget* w);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QObject* watch_;
    bool tracking_ = true;
};
