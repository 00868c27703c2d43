// TTabControl: a row of tabs over one client area (the same controls under every tab; the owner changes
// what they show when the tab changes). Child controls go into Page(), whose aligned children fill it.
#pragma once
#include <QWidget>
#include <functional>

#include "vcl/Canvas.h"
#include "vcl/Control.h"

class QTabBar;

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

class TTabControl : public QWidget, public TControl {
public:
    explicit TTabControl(QWidget* parent = nullptr);

    // The client area: the parent of the controls shown under the tabs.
    QWidget* Page() const { return page_; }
    void AddTab(const AnsiString& caption);
    int TabCount() const;
    AnsiString TabCaption(int i) const;
    void SetTabCaption(int i, const AnsiString& caption);
    // The selected tab, -1 for none.
    int TabIndex() const;
    void SetTabIndex(int i);
    TTabPosition TabPosition() const { return position_; }
    void SetTabPosition(TTabPosition v);
    // Runs after the user (or SetTabIndex) selected another tab.
    TNotifyEvent OnChange;
    // Owner drawing: when set, each tab is drawn by it on Canvas() (tab-bar coordinates) instead of the
    // style's tab. The mouse events (OnMouseDown, ...) come from the tab bar, in its coordinates.
    std::function<void(TTabControl* Control, int TabIndex, const TRect& Rect, bool Active)> OnDrawTab;
    TCanvas& Canvas() { return canvas_; }
    // The tab at a point of the tab bar, -1 for none.
    int IndexOfTabAt(int X, int Y) const;
    // The tab bar (its width and height are those of the row of tabs).
    QWidget* TabBar() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Arrange();

    QTabBar* tabs_;
    QWidget* page_;
    TTabPosition position_ = tpTop;
    TCanvas canvas_;
};
