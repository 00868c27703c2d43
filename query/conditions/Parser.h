// CParser: parses a search condition text by recursive descent into a tree of CCondTreeNode objects.
// NOT binds tighter than AND, AND tighter than OR; a OR b OR c is a OR (b OR c), a AND b AND c is
// (a AND b) AND c. Quoted literals pass through the caller's literal hook before their leaf is built (the
// select expands "$(...)" in them). The parser reports nothing: Exec answers false for a text that is no
// condition.
#pragma once
#include <functional>
#include <memory>

#include "query/conditions/CondTreeNode.h"
#include "query/conditions/Lexer.h"
#include "rtl/AnsiString.h"

// Rewrites a quoted literal's text in place.
using TCondLiteralHook = std::function<void(AnsiString& text)>;

class CParser {
public:
    // Parentheses and NOTs nested deeper than this make the text fail instead of exhausting the stack.
    static constexpr int MaxNesting = 1000;

    CParser() = default;
    CParser(const CParser&) = delete;
    CParser& operator=(const CParser&) = delete;

    // Parses the whole text. True for a condition or an empty (blank) text; root receives the tree (null for
    // an empty text). When the text goes on after a complete condition the tree is kept in root but the
    // answer is false. The caller frees the tree (ClearChildren, then delete) in every case.
    bool Exec(const char* text, CCondTreeNode** root);
    // Sets the child's parent and puts it into the parent's left slot, or the right one when the left is taken.
    static void AddNode(CCondTreeNode* parent, CCondTreeNode* child);

    // Set by the caller before Exec; empty: literals stay as written.
    TCondLiteralHook LiteralHook;

private:
    // The grammar's rules; each gives null after freeing what it built when the text does not fit.
    CCondTreeNode* SearchCond();
    CCondTreeNode* SearchCondAnd();
    CCondTreeNode* Comparison();
    // Reads an operand token into var; false when the current token is no operand.
    bool Operand(CCondTreeNodeVar& var, bool right);

    std::unique_ptr<CLexer> lexer_;
    int depth_ = 0;
};

// Frees a whole tree (null is allowed).
void DeleteCondTree(CCondTreeNode* root);
