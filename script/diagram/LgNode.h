// CLgNode: one node of a parsed search condition as the condition diagram shows it: an OR, AND or NOT node
// over comparison nodes, each comparison kept as the source text it was written with. A node carries the
// box the diagram drew it in and an option value the diagram sets.
//
// A node owns its children: destroying a node destroys its subtree (left first, then right). OR and AND
// nodes have two children, a NOT node has its operand as left child, a comparison has none.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"

// A box in the diagram's canvas pixels; right and bottom lie just outside it.
struct TLgRect {
    int Left = -1;
    int Top = -1;
    int Right = -1;
    int Bottom = -1;
};

// A point in the diagram's canvas pixels.
struct TLgPoint {
    int X = 0;
    int Y = 0;
};

class CLgNode {
public:
    enum TKind { Plain = 0, Or = 1, And = 2, Not = 3, Comparison = 4 };

    CLgNode() = default;
    CLgNode(int kind, const AnsiString& text = AnsiString()) : Kind(kind), Text(text) {}
    ~CLgNode();
    CLgNode(const CLgNode&) = delete;
    CLgNode& operator=(const CLgNode&) = delete;

    int Kind = Plain;
    AnsiString Text;      // the comparison text (comparison nodes only)
    CLgNode* Parent = nullptr;
    CLgNode* Left = nullptr;   // owned
    CLgNode* Right = nullptr;  // owned
    TLgRect Box;          // written by the diagram only
    TLgPoint PartPos[6];  // top-left corners of the drawn parts of a comparison's text; written by the diagram
    int Opt = 0;
    AnsiString TableName;  // the table of a comparison written in the table form ".table.rest"

    // Makes child this node's child in the first free slot (left, then right); a node with two children
    // ignores it.
    void AddNode(CLgNode* child);
    // Replaces the link that points to oldNode (left, right, then parent) by newNode; false when none does.
    bool NodeChange(CLgNode* oldNode, CLgNode* newNode);

    // The condition text of the subtree: "a OR b", in parentheses when the OR stands under an AND; "a AND b";
    // "NOT (a)"; a comparison's own text.
    AnsiString GetExpression() const;
    // The same restricted to the comparisons of one table (exact name): an OR or AND with one side left
    // gives that side alone; nothing left gives the empty text.
    AnsiString GetExpression(const AnsiString& table) const;

    // Negates the subtree (De Morgan): OR and AND swap and their children are negated; a NOT node gives way
    // to its operand; a comparison gets every operator negated, or a NOT node above it when it has none.
    // Returns the node that now stands in this node's place (linked to this node's parent); a NOT node
    // that gave way is destroyed, without its operand.
    CLgNode* Reverse();

    // True for a comparison the diagram has drawn (its box set); only those take part in hit tests.
    bool Drawn() const { return Kind == Comparison && Box.Left >= 0 && Box.Right > Box.Left; }

    // Pre-order hit tests (the node, its left subtree, its right subtree) over drawn comparisons; the first
    // node found wins.
    // The first node whose box holds the point (left and top inclusive, right and bottom exclusive).
    CLgNode* FindAt(int x, int y);
    // The same against each box grown by dx on the left and right and by dy at the top and bottom.
    CLgNode* FindInflAt(int x, int y, int dx, int dy);
    // Appends every node whose box touches rect (all four edges inclusive).
    void Overlaps(const TLgRect& rect, std::vector<CLgNode*>& list);

    // Sets the option value of the whole subtree.
    void SetOptHir(int value);

    // Removes this node from the tree and destroys it: its parent gives way to its sibling; a NOT node
    // left without operand goes the same way. root is updated when the tree's root changes (null when
    // nothing is left).
    void Delete(CLgNode*& root);
    // Remove the comparisons whose column lies in the table (or is the column) and add their number to
    // count. An OR or AND keeping one child gives way to it; a node keeping nothing is destroyed. Return
    // what stands in this node's place (linked to this node's former parent), null when nothing is left.
    CLgNode* RmTabNode(const AnsiString& table, int& count);
    CLgNode* RmColNode(const AnsiString& column, int& count);

    // The column a comparison begins with: its first token when that is a name, else the empty text.
    static AnsiString ColumnOf(const AnsiString& comparison);

    // The comparisons of the subtree from left to right.
    void Comparisons(std::vector<CLgNode*>& list);

private:
    template <typename Match>
    CLgNode* RemoveMatching(Match match, int& count);
};
