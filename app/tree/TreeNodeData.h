// What a node of the folder tree carries: a node of the working tree (TreeView1) shows one run-time folder
// (CDbFolder), which points to its definition; a node of the second view (TreeView2) mirrors a node of the
// working tree and carries that node, never a folder. These helpers read the node data with its type.
#pragma once

class CDbFolder;
class CRuleFolder;
class TTreeNode;

// The run-time folder a working-tree node shows; null for a null node or a node without data.
CDbFolder* NodeFolder(const TTreeNode* node);
// The folder's definition; null when the node carries no folder or the folder has no definition.
CRuleFolder* NodeRuleFolder(const TTreeNode* node);
// The working-tree node that a node of the second view mirrors; null for a null node or one without data.
TTreeNode* MirroredNode(const TTreeNode* node);

class TTreeNodes;

class TTreeView;

// Every node of the view lets go of its data (it becomes null): the nodes of a second view before the next
// mirror, so that nothing reads a mirrored node the working tree deleted; the nodes of the working tree
// once its run-time folders are gone with their definitions.
void ForgetNodeData(TTreeView* view);

// Whether the user may see the folder: the see-folder right on its definition (a folder without one is
// shown).
bool MayShowFolder(CDbFolder* folder);
// Appends a node for folder under parent when the user may see its definition (the see-folder right):
// the folder's name, the folder as data, the expand button when it has children, and its two icons.
// Null, no node made, when the user may not see it.
TTreeNode* AddFolderNode(TTreeNodes* nodes, TTreeNode* parent, CDbFolder* folder);
// The node's expand button and icons as its folder gives them.
void SetFolderNodeLook(TTreeNode* node, CDbFolder* folder);
// True when node is top or lies below it.
bool NodeInSubtree(const TTreeNode* node, const TTreeNode* top);
