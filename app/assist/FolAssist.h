// The "よくある設定" command: opens the folder set-up assistant over the main window's folder tree and shows
// the folder it made, expanded and selected.
#pragma once

class CDbFolder;
class CRuleFolder;
class QWidget;
class TTreeView;

// folder: the folder the command was given (it must grant the add right; the assistant's parent is
// preselected from it), or null for none. Returns the base folder made, or null.
CRuleFolder* FolAssistExecute(TTreeView* tree, CDbFolder* folder, QWidget* owner);
// Expands the nodes of tree down to the node of folder and selects it; nothing where a level has no node.
void SelectMadeFolder(TTreeView* tree, CRuleFolder* folder);
