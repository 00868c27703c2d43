// TScrollBox: a scrolling surface for controls placed freely on it. As in the class library, the children
// sit in scrolled coordinates (their Left and Top are relative to the visible area, so scrolling moves
// them), and the scroll range grows to take in every child: a child's place in the content is its Left
// plus HorzPosition, its Top plus VertPosition.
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
};
