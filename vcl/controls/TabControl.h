// TTabControl: a row of tabs over one client area (the same controls under every tab; the owner changes
// what they show when the tab changes). Child controls go into Page(), whose aligned children fill it.
#pragma once
#include <QWidget>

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

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Arrange();

    QTabBar* tabs_;
    QWidget* page_;
    TTabPosition position_ = tpTop;
};
