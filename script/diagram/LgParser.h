// CLgParser: the condition diagram's reader of search condition text. It parses a condition into a tree of
// OR, AND and NOT nodes over comparisons (CLgNode), owns that tree, edits it (adding a comparison to a
// selection, removing comparisons, negating the whole) and writes the text back.
//
//   condition  := and-term [ OR condition ]        (OR nests to the right)
//   and-term   := comparison [ AND and-term ]      (AND nests to the right)
//   comparison := NOT comparison | "(" condition ")" | a run of primaries up to ')', AND, OR or the end
//   primary    := one token; a name followed by "(" takes everything up to the matching ")"
//
// A comparison keeps its source text, trimmed; written ".table.rest" it keeps rest (untrimmed) as its text
// and table as its table name. Node pointers that a caller keeps become invalid after Exec, after an
// AddNode that rebuilds the tree (comparison nodes excepted: they are carried over) and after the removal
// of that node.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"
#include "script/diagram/LgLexer.h"
#include "script/diagram/LgNode.h"

class CLgParser {
public:
    CLgParser() = default;
    ~CLgParser() { delete root_; }
    CLgParser(const CLgParser&) = delete;
    CLgParser& operator=(const CLgParser&) = delete;

    // How deeply conditions may nest (chains of OR, AND and NOT, parentheses): a deeper text fails like a
    // syntax error instead of exhausting the stack.
    static const int MaxNesting = 2000;

    // Parses text into a new tree, replacing the current one. An empty or blank text gives no tree and
    // true. False on a syntax error (an empty comparison, a '(' without ')', a NOT without operand, tokens
    // after a complete condition); the parser then holds no tree.
    bool Exec(const AnsiString& text);

    CLgNode* GetTopNode() const { return root_; }
    // The text of the whole tree; empty without one.
    AnsiString GetExpression() const { return root_ ? root_->GetExpression() : AnsiString(); }
    // Sets the option value of every node.
    void SetNodeOpt(int value) {
        if (root_) root_->SetOptHir(value);
    }
    // Negates the whole condition (CLgNode::Reverse).
    void ReverseExpression();

    // Removes one comparison of this tree; its parent gives way to the comparison's sibling. False without
    // a tree, for another kind of node or for a node of another tree.
    bool DeleteNode(CLgNode* node);
    // Remove every comparison whose column (its first token, when a name) lies in the table, or is the
    // column; returns how many were removed (0 without a tree).
    int DeleteTableNode(const AnsiString& table);
    int DeleteColNode(const AnsiString& column);

    // Adds the comparison text, joined by AND (join 2) or OR (any other join), to the selected nodes; a text
    // holding AND, OR or NOT is added as one group (its own subtree).
    // Without a tree the text becomes the tree. With fewer than two selected nodes found in the tree, a new
    // join node takes the place of the deepest node common to the selection and holds it and the text.
    // With two or more, the span from the first to the last selected node is grouped with the text and the
    // tree is rebuilt from the resulting text, its comparison nodes carried over. False for an empty
    // selection, and when the rebuilt text does not parse back (the tree is then left as it was).
    bool AddNode(const std::vector<CLgNode*>& selected, int join, const AnsiString& text);

    // The first node (pre-order) whose box touches the pixel at (x, y); null without one.
    CLgNode* GetNodeAt(int x, int y) const;
    // The node to drop onto at (x, y): the first whose box, grown by 8 pixels on each side and 4 at the top
    // and bottom, holds the point. zone tells where: 4 left edge, 2 right edge, 1 above, 5 inside, 3 below
    // (0 with no node); rect receives the area to highlight.
    CLgNode* GetDropNodeAt(int x, int y, int& zone, TLgRect& rect) const;

private:
    CLgNode* ParseCondition();
    CLgNode* ParseAndTerm();
    // operand [ token chain ]: two sides make a node of the kind, nesting to the right.
    CLgNode* ParseChain(int token, int kind, CLgNode* (CLgParser::*operand)());
    CLgNode* ParseComparison();
    CLgNode* ParseRun();
    void ParsePrimary();
    bool InTree(const CLgNode* node) const;
    CLgNode* CommonAnchor(const std::vector<CLgNode*>& selected) const;
    AnsiString RebuiltText(const CLgNode* n, const CLgNode* first, const CLgNode* last, int join,
                           const AnsiString& text) const;

    CLgNode* root_ = nullptr;  // owned; null for the empty condition
    CLgLexer* lexer_ = nullptr;  // while Exec runs
    int nesting_ = 0;            // while Exec runs
};
