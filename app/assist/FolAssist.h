// The "よくある設定" command: opens the folder set-up assistant over the main window's folder tree and shows
// the folder it made, expanded and selected.
#pragma once
#include <functional>

class CDbFolder;
class CRuleFolder;
class QWidget;
class TTreeView;

// folder: the folder the command was given (it must grant the add right; the assistant's parent is
// preselected from it), or null for none. made is told the base folder made before it is looked for in the
// tree, so that the tree can show it (and the change be kept). Returns the base folder made, or null.
CRuleFolder* FolAssistExecute(TTreeView* tree, CDbFolder* folder, QWidget* owner,
                              const std::function<void(CRuleFolder*)>& made = nullptr);
// Expands the nodes of tree down to the node of folder and selects it; nothing where a level has no node.
void SelectMadeFolder(TTreeView* tree, CRuleFolder* folder);
