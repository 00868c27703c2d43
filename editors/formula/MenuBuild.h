// The text editors' actions and menus: an action made with its shortcut and handler in one line, and a
// menu filled from actions in a fixed order, with nullptr standing for a separator.
#pragma once
#include <functional>
#include <initializer_list>

class TAction;
class TActionList;
class TMenuItem;

// A new action of list named name, captioned caption, with shortcut key (null: none), running run.
TAction* AddEditAction(TActionList* list, const char* name, const char* caption, const char* key,
                       std::function<void()> run);

void AddActionItems(TMenuItem* menu, std::initializer_list<TAction*> actions);
