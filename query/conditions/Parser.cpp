// The condition grammar: condition = and-term {OR condition}; and-term = comparison {AND comparison};
// comparison = NOT comparison | "(" condition ")" | operand operator operand.
#include "query/conditions/Parser.h"

#include <cstring>
#include <vector>

#include "recfile/conditions/OxrCondCodes.h"

// Turns a condition text into a tree by recursive descent with one token of lookahead. Exec starts
// a new lexer and reads the first token; SearchCond splits at OR, SearchCondAnd at AND, and
// Comparison builds a leaf or goes back to SearchCond for a parenthesis. A rule expects its first
// token to be current and, on success, leaves the token behind its text current, which its caller
// then tests. Null means failure, and whatever was built up to then has been freed.
void DeleteCondTree(CCondTreeNode* root) {
    if (!root) return;
    root->ClearChildren();
    delete root;
}

// A null child is skipped, which lets MakeLogi build a NOT node with its right slot empty.
void CParser::AddNode(CCondTreeNode* parent, CCondTreeNode* child) {
    if (!parent || !child) return;
    child->Parent = parent;
    if (!parent->Left)
        parent->Left = child;
    else
        parent->Right = child;
}

bool CParser::Exec(const char* text, CCondTreeNode** root) {
    *root = nullptr;
    lexer_ = std::make_unique<CLexer>(text);
    depth_ = 0;
    lexer_->Next();
    if (lexer_->Kind() == TK_END) return true;
    CCondTreeNode* tree = SearchCond();
    *root = tree;
    // For "a = 1 b" the name b joins nothing, so the tree for a = 1 is kept but the answer is
    // false.
    return tree && lexer_->Kind() == TK_END;
}

namespace {
CCondTreeNode* MakeLogi(int code, CCondTreeNode* left, CCondTreeNode* right) {
    auto* node = new CCondTreeNodeLogi(code);
    CParser::AddNode(node, left);
    CParser::AddNode(node, right);
    return node;
}
}  // namespace

CCondTreeNode* CParser::SearchCond() {
    // The and-terms of a chain of ORs, folded from the right: a OR (b OR c). A loop rather than the
    // grammar's recursion, so that a long OR chain does not deepen the stack.
    std::vector<CCondTreeNode*> terms;
    for (;;) {
        CCondTreeNode* term = SearchCondAnd();
        if (!term) {
            // The terms are not linked to each other yet, so each one has to be freed by itself.
            for (CCondTreeNode* t : terms) DeleteCondTree(t);
            return nullptr;
        }
        terms.push_back(term);
        if (lexer_->Kind() != TK_OR) break;
        lexer_->Next();
    }
    CCondTreeNode* node = terms.back();
    // With terms a, b, c the node starts as c, i = 1 gives b OR c, and i = 0 gives a OR (b OR c).
    // A single term skips the loop and is returned as it is.
    for (size_t i = terms.size() - 1; i-- > 0;) node = MakeLogi(oxr::OpOr, terms[i], node);
    return node;
}

CCondTreeNode* CParser::SearchCondAnd() {
    CCondTreeNode* node = Comparison();
    if (!node) return nullptr;
    while (lexer_->Kind() == TK_AND) {
        lexer_->Next();
        CCondTreeNode* right = Comparison();
        if (!right) {
            DeleteCondTree(node);
            return nullptr;
        }
        node = MakeLogi(oxr::OpAnd, node, right);
    }
    return node;
}

bool CParser::Operand(CCondTreeNodeVar& var, bool right) {
    const int32_t kind = lexer_->Kind();
    if (kind != TK_STR && kind != TK_NUM && kind != TK_NAME) return false;
    if (right && kind == TK_NAME && lexer_->Text() == "__list") {
        lexer_->Next();
        if (lexer_->Kind() == '(') {
            // The raw text up to the first ")" (or the end); lists do not nest.
            const char* from = lexer_->GetCP();
            const char* to = from;
            for (;;) {
                lexer_->Next();
                if (lexer_->Kind() == TK_END) {
                    to = lexer_->GetCP();
                    break;
                }
                if (lexer_->Kind() == ')') {
                    // The position is just behind the one-byte ")", so one less leaves it out:
                    // "__list(1,2)" gives "1,2". A ")" inside a quoted literal is part of that
                    // token and does not end the list.
                    to = lexer_->GetCP() - 1;
                    break;
                }
            }
            var = CCondTreeNodeVar(TK_LIST, AnsiString(from, static_cast<int>(to - from)));
            return true;
        }
        // No "(" follows, so the name becomes current again and is stored below as an ordinary
        // name.
        lexer_->Back();
    }
    var = CCondTreeNodeVar(kind, lexer_->Text());
    return true;
}

CCondTreeNode* CParser::Comparison() {
    // NOT and "(" both recurse through here, so this one test bounds the nesting. The guard lowers
    // the count on every return, so terms side by side do not add up.
    if (depth_ >= MaxNesting) return nullptr;
    struct Depth {
        int& d;
        explicit Depth(int& depth) : d(depth) { ++d; }
        ~Depth() { --d; }
    } guard(depth_);

    if (lexer_->Kind() == TK_NOT) {
        lexer_->Next();
        CCondTreeNode* operand = Comparison();
        if (!operand) return nullptr;
        return MakeLogi(oxr::OpNot, operand, nullptr);
    }
    if (lexer_->Kind() == '(') {
        lexer_->Next();
        CCondTreeNode* inner = SearchCond();
        if (!inner) return nullptr;
        if (lexer_->Kind() != ')') {
            DeleteCondTree(inner);
            return nullptr;
        }
        lexer_->Next();
        return inner;
    }
    auto leaf = std::make_unique<CCondTreeNodeComp>();
    if (!Operand(leaf->LeftVar, false)) return nullptr;
    lexer_->Next();
    if (lexer_->Kind() != TK_OPE) return nullptr;
    leaf->OpText = lexer_->Text();
    leaf->Code = CondOpCode(leaf->OpText);
    lexer_->Next();
    if (!Operand(leaf->RightVar, true)) return nullptr;
    lexer_->Next();
    // The hook sees quoted literals only, not names, numbers or lists. It may already have run
    // when a later part of the text makes Exec fail.
    if (LiteralHook) {
        if (leaf->LeftVar.Kind == TK_STR) LiteralHook(leaf->LeftVar.Text);
        if (leaf->RightVar.Kind == TK_STR) LiteralHook(leaf->RightVar.Text);
    }
    return leaf.release();
}
