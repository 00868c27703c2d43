// The condition diagram's parser: reading condition text into a tree, and the hit tests of the diagram.
#include "script/diagram/LgParser.h"

#include <cstring>

namespace {

// Counts the nesting of the recursive reading for as long as it lives.
class CNesting {
public:
    // The destructor takes the level back on whichever return path the parse method leaves by.
    explicit CNesting(int& depth) : depth_(depth) { ++depth_; }
    ~CNesting() { --depth_; }
    bool TooDeep() const { return depth_ > CLgParser::MaxNesting; }

private:
    int& depth_;
};

CLgNode* Join(int kind, CLgNode* left, CLgNode* right) {
    CLgNode* node = new CLgNode(kind);
    // AddNode fills the left slot first, so the order of these two calls decides the sides.
    node->AddNode(left);
    node->AddNode(right);
    return node;
}

}  // namespace

bool CLgParser::Exec(const AnsiString& text) {
    delete root_;
    root_ = nullptr;
    const AnsiString source = text;  // the lexer reads it in place
    CLgLexer lexer(source.c_str());
    lexer_ = &lexer;
    nesting_ = 0;
    // The parse methods expect their first token to be read already, and each leaves the first
    // token it did not use as the current one.
    lexer.Next();
    bool ok = true;
    if (lexer.Kind() != LexEnd) {
        CLgNode* tree = ParseCondition();
        // In "a = 1 )" a complete tree is built but the ')' remains, so the text fails and the
        // tree is deleted.
        ok = tree && lexer.Kind() == LexEnd;
        if (ok) root_ = tree;
        else delete tree;
    }
    lexer_ = nullptr;
    return ok;
}

CLgNode* CLgParser::ParseCondition() { return ParseChain(LexOr, CLgNode::Or, &CLgParser::ParseAndTerm); }

CLgNode* CLgParser::ParseAndTerm() { return ParseChain(LexAnd, CLgNode::And, &CLgParser::ParseComparison); }

CLgNode* CLgParser::ParseChain(int token, int kind, CLgNode* (CLgParser::*operand)()) {
    // Each link of a chain is one more recursion and counts as a level: a OR b OR c becomes OR(a,
    // OR(b, c)). A plain comparison takes three levels (OR chain, AND chain, comparison), and a
    // pair of parentheses adds three more.
    CNesting nesting(nesting_);
    if (nesting.TooDeep()) return nullptr;
    CLgNode* left = (this->*operand)();
    // A single operand is returned as it is, without a join node; null passes a failure up.
    if (!left || lexer_->Kind() != token) return left;
    lexer_->Next();
    CLgNode* right = ParseChain(token, kind, operand);
    // Nothing else owns the left side yet, so it is freed when the right side fails.
    if (!right) {
        delete left;
        return nullptr;
    }
    return Join(kind, left, right);
}

CLgNode* CLgParser::ParseComparison() {
    CNesting nesting(nesting_);
    if (nesting.TooDeep()) return nullptr;
    if (lexer_->Kind() == LexNot) {
        lexer_->Next();
        // NOT takes just the next comparison: NOT a AND b is read as (NOT a) AND b.
        CLgNode* operand = ParseComparison();
        if (!operand) return nullptr;
        CLgNode* node = new CLgNode(CLgNode::Not);
        node->AddNode(operand);
        return node;
    }
    if (lexer_->Kind() == '(') {
        lexer_->Next();
        // Parentheses leave no node of their own; the shape of the tree keeps the grouping, and
        // GetExpression writes them again where needed.
        CLgNode* group = ParseCondition();
        if (group && lexer_->Kind() == ')') {
            lexer_->Next();
            return group;
        }
        delete group;
        return nullptr;
    }
    return ParseRun();
}

CLgNode* CLgParser::ParseRun() {
    const char* start = lexer_->TokenStart();
    bool empty = true;
    // NOT is not among the stops, so in a NOT LIKE 'x' it stays part of the comparison.
    for (int k = lexer_->Kind(); k != ')' && k != LexAnd && k != LexOr && k != LexEnd; k = lexer_->Kind()) {
        ParsePrimary();
        empty = false;
    }
    if (empty) return nullptr;
    // The current token is the one that stopped the run, so the text up to its start includes the
    // blanks before it.
    const char* end = lexer_->TokenStart();
    CLgNode* node = new CLgNode(CLgNode::Comparison);
    if (*start != '.') {
        node->Text = AnsiString(start, static_cast<int>(end - start)).Trim();
        return node;
    }
    // The table form ".table.rest".
    const void* dot = std::memchr(start + 1, '.', static_cast<size_t>(end - start - 1));
    if (dot) {
        const char* second = static_cast<const char*>(dot);
        // For ".t.a = 1" the second dot is at offset 2, which gives the table "t" and the text "a
        // = 1" from offset 3.
        node->TableName = AnsiString(start + 1, static_cast<int>(second - start - 1));
        node->Text = AnsiString(second + 1, static_cast<int>(end - second - 1));
    }
    return node;
}

void CLgParser::ParsePrimary() {
    // The kind must be noted before Next() replaces it.
    const bool name = lexer_->Kind() == LexName;
    lexer_->Next();
    if (!name || lexer_->Kind() != '(') return;
    // A call: everything up to the matching ')' (or the end) belongs to it.
    for (int depth = 0; lexer_->Kind() != LexEnd; lexer_->Next()) {
        // The loop starts on the opening '(', which makes the depth 1. In f(g(a), b) it runs 1, 2,
        // 1, 0, and an AND or OR on the way does not end the comparison.
        if (lexer_->Kind() == '(') {
            ++depth;
        } else if (lexer_->Kind() == ')' && --depth == 0) {
            lexer_->Next();
            return;
        }
    }
}

void CLgParser::ReverseExpression() {
    if (!root_) return;
    // The root itself may be replaced, by a NOT set above it or by the operand of a NOT that gave
    // way.
    root_ = root_->Reverse();
    if (root_) root_->Parent = nullptr;
}

CLgNode* CLgParser::GetNodeAt(int x, int y) const {
    if (!root_) return nullptr;
    std::vector<CLgNode*> list;
    // Overlaps counts touching edges, so a box from 10 to 50 is hit for x from 9 to 50.
    root_->Overlaps(TLgRect{x, y, x + 1, y + 1}, list);
    return list.empty() ? nullptr : list.front();
}

CLgNode* CLgParser::GetDropNodeAt(int x, int y, int& zone, TLgRect& rect) const {
    zone = 0;
    if (!root_) return nullptr;
    CLgNode* node = root_->FindInflAt(x, y, 8, 4);
    if (!node) return nullptr;
    const TLgRect& b = node->Box;
    // The sides are tested before top and bottom, so they win at the corners, and the left wins in
    // a box up to 32 pixels wide. For a box from 100 to 200, x = 110 gives zone 4 with the area 92
    // to 116, and x = 184 gives zone 2 with 184 to 208.
    if (x <= b.Left + 16) {
        zone = 4;
        rect = TLgRect{b.Left - 8, b.Top, b.Left + 16, b.Bottom};
    } else if (x >= b.Right - 16) {
        zone = 2;
        rect = TLgRect{b.Right - 16, b.Top, b.Right + 8, b.Bottom};
    } else if (y <= b.Top) {
        zone = 1;
        rect = TLgRect{b.Left, b.Top - 4, b.Right, b.Top};
    } else if (y < b.Bottom) {
        zone = 5;
        rect = b;
    } else {
        zone = 3;
        rect = TLgRect{b.Left, b.Bottom, b.Right, b.Bottom + 4};
    }
    return node;
}
