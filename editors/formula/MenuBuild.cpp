// Actions made in one line, and menus made of actions.
#include "editors/formula/MenuBuild.h"

#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"

// Makes actions with a shortcut and handler, and fills menus from them. The handler is moved into
// OnExecute, which drops the sender.
TAction* AddEditAction(TActionList* list, const char* name, const char* caption, const char* key,
                       std::function<void()> run) {
    TAction* a = list->Add(name, caption);
    if (key) a->SetShortCut(key);
    a->OnExecute = [run = std::move(run)](TObject*) { run(); };
    return a;
}

void AddActionItems(TMenuItem* menu, std::initializer_list<TAction*> actions) {
    for (TAction* action : actions) {
        // Made for null actions too, since a separator is an item captioned "-".
        auto* item = new TMenuItem;
        if (action)
            item->SetAction(action);
        else
            item->SetCaption("-");
        menu->Add(item);
    }
}
