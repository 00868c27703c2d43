// The popup menus of a drop of result rows on a folder (copy or move, and how keywords change), which the
// folder layer asks for through its popup hook: shown at the mouse, answering the tag of the item chosen.
// Also installs the summary's subtotal-row flag for the folder layer's row operations.
#pragma once
#include <utility>
#include <vector>

#include "rtl/AnsiString.h"

// A popup menu of items (caption, tag) at the mouse position; the tag of the item clicked, -1 when the
// menu was dismissed.
int PopupAtMouse(const std::vector<std::pair<AnsiString, int>>& items);
// Installs PopupAtMouse and the subtotal-row flag in the folder layer's hooks (on), or removes them.
void InstallDropMenus(bool on);
