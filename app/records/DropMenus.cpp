// The drop popups and the subtotal-row flag given to the folder layer.
#include "app/records/DropMenus.h"

#include <QCursor>

#include "folders/defs/FolderHooks.h"
#include "summary/SummaryMod.h"
#include "vcl/Menus.h"

// Builds a temporary menu whose click handlers put the chosen tag in a local, and hooks that
// function into the folder layer.
int PopupAtMouse(const std::vector<std::pair<AnsiString, int>>& items) {
    TPopupMenu menu;
    int chosen = -1;
    for (const auto& [caption, tag] : items) {
        auto* item = new TMenuItem;
        item->SetCaption(caption);
        item->Tag = tag;
        // Captures chosen by reference, so it must not run after this function returns.
        item->OnClick = [&chosen, item](TObject*) { chosen = static_cast<int>(item->Tag); };
        menu.Items()->Add(item);
    }
    const QPoint at = QCursor::pos();
    menu.Popup(at.x(), at.y());
    return chosen;
}

void InstallDropMenus(bool on) {
    // Switching off leaves both hooks null rather than restoring earlier values.
    FolderHooks().PopupMenu = on ? PopupAtMouse : nullptr;
    FolderHooks().IsSubTotalRow = on ? &CSummaryMod::GetIsSubTot : nullptr;
}
