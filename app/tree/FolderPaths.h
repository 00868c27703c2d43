// The path forms of folders in the main window: the tab form of the tree and the history (each name
// followed by a TAB), and the script form ("/" before each name, a "/" inside a name doubled), with the
// names of a tree node and the walk of a relative script path.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class TTreeNode;

namespace FolderPaths {
// Appends the names of a tab path: each name ends at a TAB; text after the last TAB is ignored.
void TabNames(const AnsiString& path, TStringList& names);
// The script form of names: "/" before each, a "/" inside a name doubled; "" for none.
AnsiString ScriptPath(const TStringList& names);
// Appends the texts of node and its ancestors, from the root down (nothing for null).
void NodeNames(TTreeNode* node, TStringList& names);
// Walks names by a relative path: each segment ends at a "/", ".." drops the last name, "." stays, any
// other segment (an empty one too) is appended. A path beginning with "/" starts from the root: names are
// emptied and that "/" read as the start.
void WalkRelative(TStringList& names, AnsiString relative);
}  // namespace FolderPaths
