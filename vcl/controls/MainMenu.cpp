// TMainMenu over QMenuBar.
#include "vcl/controls/MainMenu.h"

#include "vcl/QtText.h"

// Fills the bar from the item tree only when Rebuild runs, which drops the old menus and then fits
// the height, keeping the width.
TMainMenu::TMainMenu(QWidget* parent) : QMenuBar(parent), TControl(this) { setNativeMenuBar(false); }

void TMainMenu::Rebuild() {
    clear();
    for (int i = 0; i < items_.Count(); ++i) {
        TMenuItem* top = items_.Items(i);
        QMenu* menu = addMenu(ToQString(top->Caption()));
        menu->menuAction()->setVisible(top->Visible());
        top->FillMenu(menu);
    }
    resize(width(), sizeHint().height());
}
