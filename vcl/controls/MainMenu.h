// TMainMenu: the menu bar of a window, built from a tree of menu items (the top items are the bar's menus);
// it stands at the top of the window as a control aligned to the top.
#pragma once
#include <QMenuBar>

#include "vcl/Control.h"
#include "vcl/Menus.h"

class TMainMenu : public QMenuBar, public TControl {
public:
    explicit TMainMenu(QWidget* parent = nullptr);

    TMenuItem* Items() { return &items_; }
    // Builds the bar anew from the items (after items were added or removed).
    void Rebuild();

private:
    TMenuItem items_;
};
