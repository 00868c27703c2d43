// CFlowDiagram: the condition diagram without its window: the main condition tree and a second, greyed
// tree beside it, the selection of comparisons, the edits the diagram offers (add by AND or OR, remove,
// negate, replace a comparison's text, copy and paste through one buffer for the whole process), and
// what clicks, frames and drops do to them. TFlowBox puts it on the screen.
//
// Selection entries are comparisons of the main tree the diagram has drawn; every edit that frees nodes
// takes them out of the selection first. A text that does not parse leaves the figure empty and is kept:
// until the user changes the diagram, GetExpression answers that original text.
#pragma once
#include <vector>

#include "editors/diagram/FlowLayout.h"
#include "rtl/AnsiString.h"
#include "script/diagram/LgParser.h"

class CFlowDiagram {
public:
    CFlowDiagram();
    ~CFlowDiagram();
    CFlowDiagram(const CFlowDiagram&) = delete;
    CFlowDiagram& operator=(const CFlowDiagram&) = delete;

    CFlowLayout Layout;  // geometry, default table and show-text hook

    // Replaces both trees (an empty text gives an empty tree), empties the selection and the default table
    // name and greys the second tree. False when a text does not parse; its tree is then empty.
    bool SetExpression(const AnsiString& text) { return SetExpression_a(text, AnsiString()); }
    bool SetExpression_a(const AnsiString& text, const AnsiString& text2);
    // The main condition as text (never the second one); the loaded text while it could not be read and the
    // diagram is unchanged.
    AnsiString GetExpression() const;
    // The main condition with only the comparisons written with the owner tag.
    AnsiString GetFolderCond(const AnsiString& tag) const;
    // The main text did not parse at the last load and nothing was changed since.
    bool Unreadable() const { return unreadable_; }

    // The root of the figure: the join of both trees when both are non-empty, else the non-empty one.
    CLgNode* GetTopNode();
    CLgNode* MainTop() const { return main_.GetTopNode(); }

    int GetSelCount() const { return static_cast<int>(selection_.size()); }
    CLgNode* GetSelNode(int index) const;
    bool IsSelected(const CLgNode* node) const;
    void ClearSelection() { selection_.clear(); }
    // The drawn comparison of the main tree whose box holds the point; null when none.
    CLgNode* FindNodeAt(int x, int y) const;

    AnsiString GetNodeText(const CLgNode* node) const { return node ? node->Text : AnsiString(); }
    // Replaces a comparison's text; false for a node that is not a comparison of the main tree.
    bool SetNodeText(CLgNode* node, const AnsiString& text);
    bool DeleteNode(CLgNode* node);
    int DeleteTableNode(const AnsiString& table);
    // Joins text to the selection by AND (to the right) or OR (below); false when the tree is non-empty and
    // nothing is selected, or the tree refuses.
    bool AddAndNode(const AnsiString& text) { return AddNode(CLgNode::And, text, selection_); }
    bool AddOrNode(const AnsiString& text) { return AddNode(CLgNode::Or, text, selection_); }
    void ReverseExpression();
    void CopyExpression() const;
    // Replaces the whole condition with the copy buffer; false (nothing changes) when it is empty.
    bool PasteExpression();
    static void ClearCopyBuffer();
    static AnsiString CopyBuffer();

    // A press on the figure: without ctrl the selection is emptied first; a comparison under the point is
    // taken out of the selection when selected, else appended. Returns the comparison hit (null for empty
    // space or a greyed one); onValue tells whether the point lies on its value text.
    CLgNode* Press(int x, int y, bool ctrl, bool& onValue);
    // Appends every drawn comparison of the main tree that meets the frame (corners in any order, edges
    // inclusive), in tree order.
    void SelectFrame(int x1, int y1, int x2, int y2);

    // Where a drop at (x, y) would land: the comparison, zone (4 left edge, 2 right edge, 1 above, 5
    // inside, 3 below; 0 none) and the rectangle to mark. False when the drop is refused there: over a
    // greyed comparison, or away from every box of a non-empty diagram.
    bool DropAt(int x, int y, CLgNode*& node, int& zone, TLgRect& mark) const;
    // Drops the condition text at (x, y): joins it by AND or OR or merges it into the comparison there, by
    // zone. False, changing nothing, when refused.
    bool Drop(int x, int y, const AnsiString& text);
    // The dropped comparison's column and value under the target comparison's operator; empty when either
    // is no simple comparison.
    static AnsiString MergedCondition(const AnsiString& dropped, const AnsiString& target);

private:
    bool AddNode(int join, const AnsiString& text, std::vector<CLgNode*> targets);
    void KeepSelectionInTree();

    CLgParser main_;
    CLgParser sub_;
    CLgNode join_{CLgNode::And};  // root of the figure over both trees; never owns them
    std::vector<CLgNode*> selection_;  // not owned; comparisons of main_
    AnsiString loaded_;     // the main text of the last load
    bool unreadable_ = false;
};
