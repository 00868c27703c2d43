// Fuzzes the condition diagram's parser: reading a condition, writing it back, negating it twice, adding a
// comparison to a selection and removing comparisons. Every tree keeps its parent links. A text without
// table forms and without a literal, list, call or macro left open writes back a text that reads to the
// same comparisons joined by the same operators and writes the same again; so does its double negation
// (whose text may differ from the original's). A violated property traps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/diagram/LgParser.h"

namespace {

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

bool Linked(const CLgNode* n, const CLgNode* parent) {
    return !n || (n->Parent == parent && Linked(n->Left, n) && Linked(n->Right, n));
}

// The comparison texts from left to right.
std::string Comparisons(CLgNode* root) {
    std::vector<CLgNode*> comps;
    if (root) root->Comparisons(comps);
    std::string out;
    for (const CLgNode* c : comps) out += c->Text.str() + '\n';
    return out;
}

// The tree's meaning in a form that its shape alone does not change: a chain of ANDs (or of ORs) as one
// list of operands, a NOT with its operand, a comparison by its text. A writer that dropped, added or moved
// a parenthesis changes it ("(a OR b) AND c" read back as "a OR b AND c").
std::string Meaning(const CLgNode* n);

void Operands(const CLgNode* n, int kind, std::string& out) {
    for (const CLgNode* c : {n->Left, n->Right}) {
        if (c && c->Kind == kind) Operands(c, kind, out);
        else out += Meaning(c) + ';';
    }
}

std::string Meaning(const CLgNode* n) {
    if (!n) return std::string();
    switch (n->Kind) {
        case CLgNode::Comparison: return '[' + n->Text.str() + ']';
        case CLgNode::Not: return "NOT(" + Meaning(n->Left) + ')';
        case CLgNode::And:
        case CLgNode::Or: {
            std::string out = n->Kind == CLgNode::And ? "AND(" : "OR(";
            Operands(n, n->Kind, out);
            return out + ')';
        }
        default: return "?(" + Meaning(n->Left) + ';' + Meaning(n->Right) + ')';
    }
}

// True when a comparison reads the same in parentheses: a literal, list or call left open at the end of
// the text would take the closing parenthesis in.
bool Closed(const AnsiString& comparison) {
    CLgParser p;
    return p.Exec("(" + comparison + ")") && p.GetTopNode() && p.GetTopNode()->Kind == CLgNode::Comparison &&
           p.GetTopNode()->Text == comparison;
}

// True when a "$(" of the comparison reads as two characters, not as a macro: a macro left open. The text
// written after it (a join, further comparisons, a closing parenthesis) can complete the macro, which then
// takes that text in.
bool MacroLeftOpen(const AnsiString& comparison) {
    CLgLexer lexer(comparison.c_str());
    for (int previous = LexEnd;; ) {
        lexer.Next();
        if (lexer.Kind() == LexEnd) return false;
        if (previous == '$' && lexer.Kind() == '(') return true;
        previous = lexer.Kind();
    }
}

// Comparisons that write back as they read: not in the table form, not empty, not left open.
bool Plain(CLgNode* root) {
    std::vector<CLgNode*> comps;
    if (root) root->Comparisons(comps);
    for (const CLgNode* c : comps)
        if (!c->TableName.IsEmpty() || c->Text.Trim().IsEmpty() || c->Text.data()[0] == '.' || !Closed(c->Text) ||
            MacroLeftOpen(c->Text))
            return false;
    return true;
}

// The written text reads back to the same comparisons joined alike, and writes the same text. (The tree may
// differ in shape: "(a OR b) OR c" is written without parentheses and reads back nested to the right.)
void RequireStable(const CLgParser& p) {
    CLgParser again;
    Require(again.Exec(p.GetExpression()));
    Require(Comparisons(again.GetTopNode()) == Comparisons(p.GetTopNode()));
    Require(Meaning(again.GetTopNode()) == Meaning(p.GetTopNode()));
    Require(again.GetExpression() == p.GetExpression());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnsiString text(std::string(reinterpret_cast<const char*>(data), size));
    CLgLexer lexer(text.c_str());
    for (int i = 0; i < 100000; ++i) {  // every read moves on, so the end comes
        lexer.Next();
        if (lexer.Kind() == LexEnd) break;
    }

    CLgParser p;
    if (!p.Exec(text)) {
        Require(p.GetTopNode() == nullptr);
        return 0;
    }
    Require(Linked(p.GetTopNode(), nullptr));
    const bool plain = Plain(p.GetTopNode());
    if (plain) RequireStable(p);

    p.ReverseExpression();
    Require(Linked(p.GetTopNode(), nullptr));
    p.ReverseExpression();
    Require(Linked(p.GetTopNode(), nullptr));
    if (plain) RequireStable(p);

    std::vector<CLgNode*> comps;
    if (p.GetTopNode()) p.GetTopNode()->Comparisons(comps);
    if (comps.size() >= 2) {
        const size_t count = comps.size();
        if (p.AddNode({comps.front(), comps.back()}, CLgNode::And, "added = 1")) {
            Require(Linked(p.GetTopNode(), nullptr));
            std::vector<CLgNode*> now;
            p.GetTopNode()->Comparisons(now);
            Require(now.size() == count + 1);
        }
        comps.clear();
        p.GetTopNode()->Comparisons(comps);
    }
    if (!comps.empty()) {
        p.DeleteColNode(CLgNode::ColumnOf(comps.front()->Text));
        Require(Linked(p.GetTopNode(), nullptr));
    }
    if (p.GetTopNode()) {
        comps.clear();
        p.GetTopNode()->Comparisons(comps);
        if (!comps.empty()) Require(p.DeleteNode(comps.back()));
        Require(Linked(p.GetTopNode(), nullptr));
        p.GetExpression();
    }
    return 0;
}
