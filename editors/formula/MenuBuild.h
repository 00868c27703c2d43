// Filling a menu from actions: the text editors' context and drop-down menus list their actions in a
// fixed order, with nullptr standing for a separator.
#pragma once
#include <initializer_list>

class TAction;
class TMenuItem;

void AddActionItems(TMenuItem* menu, std::initializer_list<TAction*> actions);
