// The look of a folder's node in every folder tree: a table folder's text bold (in the window-text colour
// while selected), and the definition's own font and background colours when it has them.
#pragma once
#include "vcl/controls/TreeView.h"

class CRuleFolder;

// Sets view's canvas for drawing a node of folder in state; nothing for a null folder.
void DrawFolderNode(TTreeView* view, CRuleFolder* folder, TCustomDrawState state);
