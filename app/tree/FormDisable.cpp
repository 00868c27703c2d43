// The main window guard.
#include "app/tree/FormDisable.h"

#include "app/main/MainForm.h"
#include "editors/diagram/FlowBox.h"
#include "vcl/Application.h"
#include "vcl/Menus.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/ToolBar.h"

namespace {
void EnablePanels(TFormMain* form, bool on) {
    form->Panel1->SetEnabled(on);
    form->TabControl1->SetEnabled(on);
    form->CoolBar1->SetEnabled(on);
    if (form->FlowBox) form->FlowBox->SetEnabled(on);
}
}  // namespace

CFormDisable::CFormDisable(TFormMain* form) {
    // The enabled state of Panel1 tells whether another guard already holds the window. Returning
    // here leaves form_ and cursor_ null, which makes the destructor do nothing.
    if (!form || !form->Panel1->Enabled()) return;
    form_ = form;
    EnablePanels(form_, false);
    if (TMainMenu* menu = form_->MainMenu2) {
        TMenuItem* items = menu->Items();
        for (int i = 0; i < items->Count(); ++i) {
            // The state must be read before the item is disabled, and it is stored by position, so
            // the destructor can pair it with the same item.
            menuEnabled_.push_back(items->Items(i)->Enabled());
            items->Items(i)->SetEnabled(false);
        }
    }
    cursor_ = std::make_unique<TCursor>(Screen->Cursor());
    Screen->SetCursor(crHourGlass);
}

CFormDisable::~CFormDisable() {
    if (cursor_) Screen->SetCursor(*cursor_);
    if (!form_) return;
    EnablePanels(form_, true);
    if (TMainMenu* menu = form_->MainMenu2) {
        TMenuItem* items = menu->Items();
        // The second bound covers a menu that gained items while the guard lived: those beyond the
        // saved states are left as they are, and one that lost items ends the loop early.
        for (int i = 0; i < items->Count() && i < static_cast<int>(menuEnabled_.size()); ++i)
            items->Items(i)->SetEnabled(menuEnabled_[static_cast<size_t>(i)]);
    }
}
