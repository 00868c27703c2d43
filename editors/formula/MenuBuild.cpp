// Menus made of actions.
#include "editors/formula/MenuBuild.h"

#include "vcl/Menus.h"

void AddActionItems(TMenuItem* menu, std::initializer_list<TAction*> actions) {
    for (TAction* action : actions) {
        auto* item = new TMenuItem;
        if (action)
            item->SetAction(action);
        else
            item->SetCaption("-");
        menu->Add(item);
    }
}
