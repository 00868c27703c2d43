// Condition diagram nodes: texts, negation, hit tests and removals.
#include "script/diagram/LgNode.h"

#include "script/diagram/LgLexer.h"
#include "script/diagram/LgParser.h"

namespace {

// The negation of a comparison operator, looked up in capitals; null for a text that is none.
const char* NegatedOperator(const AnsiString& op) {
    // "!=" has no partner that leads back to it: negated twice, it comes out as "<>".
    static const char* const pairs[][2] = {{"=", "<>"}, {"<>", "="},  {"!=", "="},      {"<", ">="},     {">=", "<"},
                                           {">", "<="}, {"<=", ">"}, {"LIKE", "UNLIKE"}, {"UNLIKE", "LIKE"}};
    const AnsiString upper = op.UpperCase();
    for (const auto& p : pairs)
        if (upper == p[0]) return p[1];
    return nullptr;
}

// The table part of a column name: the text before its first '.', empty without one.
AnsiString TablePart(const AnsiString& column) {
    // Positions count from 1, so 0 means no dot and 1 a leading dot; both give the empty text. For
    // "t.col" the dot is at 2 and the first character, "t", is returned.
    const int dot = column.Pos(".");
    return dot > 1 ? column.SubString(1, dot - 1) : AnsiString();
}

// The text of a subtree that may be missing.
AnsiString TextOf(const CLgNode* n) { return n ? n->GetExpression() : AnsiString(); }
AnsiString TextOf(const CLgNode* n, const AnsiString& table) { return n ? n->GetExpression(table) : AnsiString(); }

// Whether a comparison's text, typed as a condition of its own, joins comparisons by OR at its top level: as
// one operand of an AND it then needs its parentheses, or the AND would bind to its first comparison only.
bool JoinsByOr(const AnsiString& text) {
    // Without the letters OR there can be no OR token, which saves the parse. ORDER_ID = 1 passes
    // this test, but parses to a single comparison and gives false.
    if (text.UpperCase().Pos("OR") == 0) return false;
    CLgParser parser;
    return parser.Exec(text) && parser.GetTopNode() && parser.GetTopNode()->Kind == CLgNode::Or;
}

// A comparison's text as an operand of its parent.
AnsiString OperandText(const CLgNode* n) {
    // Only a direct AND parent calls for parentheses; under a NOT, GetExpression writes them
    // itself.
    return n->Parent && n->Parent->Kind == CLgNode::And && JoinsByOr(n->Text) ? "(" + n->Text + ")" : n->Text;
}

// With right and bottom excluded, two boxes that share an edge never both claim a point on it.
bool Inside(const TLgRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

}  // namespace

CLgNode::~CLgNode() {
    // The parent's link to this node is not cleared here. Code that destroys a node inside a
    // living tree must first unhook it, and must set Left and Right to null for children that are
    // to survive.
    delete Left;
    delete Right;
}

void CLgNode::AddNode(CLgNode* child) {
    CLgNode** slot = !Left ? &Left : !Right ? &Right : nullptr;
    // An ignored child keeps its old parent link and still belongs to the caller.
    if (!slot) return;
    *slot = child;
    child->Parent = this;
}

bool CLgNode::NodeChange(CLgNode* oldNode, CLgNode* newNode) {
    // Just one link changes: oldNode is not destroyed and newNode's own Parent is not set, so the
    // caller sees to both.
    if (Left == oldNode) Left = newNode;
    else if (Right == oldNode) Right = newNode;
    else if (Parent == oldNode) Parent = newNode;
    else return false;
    return true;
}

AnsiString CLgNode::GetExpression() const {
    switch (Kind) {
    case Or: {
        AnsiString s = TextOf(Left) + " OR " + TextOf(Right);
        // AND binds tighter than OR, so an OR below an AND would be read back as a different tree
        // without parentheses: (a OR b) AND c.
        return Parent && Parent->Kind == And ? "(" + s + ")" : s;
    }
    case And:
        return TextOf(Left) + " AND " + TextOf(Right);
    case Not: {
        AnsiString operand = TextOf(Left);
        // The parentheses keep the NOT over its whole operand, since the parser applies a bare NOT
        // to the next comparison alone.
        return operand.IsEmpty() ? operand : "NOT (" + operand + ")";
    }
    case Comparison:
        return OperandText(this);
    default:
        return AnsiString();
    }
}

AnsiString CLgNode::GetExpression(const AnsiString& table) const {
    switch (Kind) {
    case Or:
    case And: {
        // A side without comparisons of the table comes back empty, and the joining word is then
        // dropped with it.
        AnsiString l = TextOf(Left, table), r = TextOf(Right, table);
        if (l.IsEmpty()) return r;
        if (r.IsEmpty()) return l;
        if (Kind == And) return l + " AND " + r;
        return Parent && Parent->Kind == And ? "(" + l + " OR " + r + ")" : l + " OR " + r;
    }
    case Not: {
        AnsiString operand = TextOf(Left, table);
        return operand.IsEmpty() ? operand : "NOT (" + operand + ")";
    }
    case Comparison:
        // TableName is filled only from the form ".table.rest"; a comparison written otherwise has
        // an empty one and does not match a named table.
        return TableName == table ? OperandText(this) : AnsiString();
    default:
        return AnsiString();
    }
}

CLgNode* CLgNode::Reverse() {
    switch (Kind) {
    case Or:
    case And:
        // a = 1 OR b < 2 becomes a <> 1 AND b >= 2. The children's results must be stored, because
        // a child may be replaced by another node.
        Kind = Kind == Or ? And : Or;
        if (Left) Left = Left->Reverse();
        if (Right) Right = Right->Reverse();
        return this;
    case Not: {
        CLgNode* operand = Left;
        // The operand is unhooked first, or deleting this node would destroy it too. It is handed
        // back as it is, since dropping the NOT is already the negation.
        Left = nullptr;
        if (operand) operand->Parent = Parent;
        delete this;
        return operand;
    }
    case Comparison: {
        // The lexer reads Text in place, so Text may be replaced only after the loop.
        CLgLexer lexer(Text.c_str());
        AnsiString out;
        bool negated = false;
        for (lexer.Next(); lexer.Kind() != LexEnd; lexer.Next()) {
            // Tokens are joined by single blanks, so a=1 comes out as "a <> 1". When no operator
            // is found, this copy is discarded and the text keeps its spacing.
            if (!out.IsEmpty()) out += ' ';
            const char* op = lexer.Kind() == LexCompare ? NegatedOperator(lexer.Text()) : nullptr;
            if (op) {
                out += op;
                negated = true;
            } else if (lexer.Text().IsEmpty()) {
                // A single character token has no text; its kind is its character code.
                out += static_cast<char>(lexer.Kind());
            } else {
                out += lexer.Text();
            }
        }
        if (negated) {
            Text = out;
            return this;
        }
        // Nothing to turn round (a function call, a "$(...)" or a list alone): negated as a whole.
        CLgNode* neg = new CLgNode(Not);
        // The parent must be copied before AddNode, which points this node's Parent at neg.
        neg->Parent = Parent;
        neg->AddNode(this);
        return neg;
    }
    default:
        return this;
    }
}

CLgNode* CLgNode::FindAt(int x, int y) {
    if (Drawn() && Inside(Box, x, y)) return this;
    CLgNode* found = Left ? Left->FindAt(x, y) : nullptr;
    return found ? found : Right ? Right->FindAt(x, y) : nullptr;
}

CLgNode* CLgNode::FindInflAt(int x, int y, int dx, int dy) {
    // A box from 10 to 50 grown by 8 takes x from 2 to 57. Drawn() still looks at the original
    // box, so growing cannot bring an undrawn node into the test.
    TLgRect grown{Box.Left - dx, Box.Top - dy, Box.Right + dx, Box.Bottom + dy};
    if (Drawn() && Inside(grown, x, y)) return this;
    CLgNode* found = Left ? Left->FindInflAt(x, y, dx, dy) : nullptr;
    return found ? found : Right ? Right->FindInflAt(x, y, dx, dy) : nullptr;
}

void CLgNode::Overlaps(const TLgRect& rect, std::vector<CLgNode*>& list) {
    if (Drawn() && rect.Right >= Box.Left && rect.Bottom >= Box.Top && Box.Right >= rect.Left &&
        Box.Bottom >= rect.Top)
        list.push_back(this);
    if (Left) Left->Overlaps(rect, list);
    if (Right) Right->Overlaps(rect, list);
}

void CLgNode::SetOptHir(int value) {
    Opt = value;
    if (Left) Left->SetOptHir(value);
    if (Right) Right->SetOptHir(value);
}

void CLgNode::Comparisons(std::vector<CLgNode*>& list) {
    if (Kind == Comparison) list.push_back(this);
    if (Left) Left->Comparisons(list);
    if (Right) Right->Comparisons(list);
}

void CLgNode::Delete(CLgNode*& root) {
    CLgNode* gone = this;
    while (gone->Parent && gone->Parent->Kind == Not) gone = gone->Parent;  // a NOT keeps no empty operand
    // For NOT (a = 1) AND b = 2, deleting a = 1 takes the NOT as well, and b = 2 moves up into the
    // place of the AND.
    CLgNode* parent = gone->Parent;
    if (!parent) {
        if (root == gone) root = nullptr;
        delete gone;
        return;
    }
    CLgNode* sibling = parent->Left == gone ? parent->Right : parent->Left;
    // Both links are cleared so that deleting the parent destroys neither the sibling, which stays
    // in the tree, nor gone, which is deleted last.
    parent->Left = parent->Right = nullptr;
    CLgNode* grand = parent->Parent;
    if (sibling) sibling->Parent = grand;
    if (grand) grand->NodeChange(parent, sibling);
    else root = sibling;
    delete parent;
    delete gone;
}

template <typename Match>
CLgNode* CLgNode::RemoveMatching(Match match, int& count) {
    // Works from the leaves up, and each caller must store the result because this node may be
    // destroyed. Removing b and c from (a OR b) AND c first leaves a for the OR, then a for the
    // AND, with count raised by 2.
    if (Kind == Comparison) {
        if (!match(*this)) return this;
        ++count;
        delete this;
        return nullptr;
    }
    if (Kind != Or && Kind != And && Kind != Not) return this;
    if (Left) Left = Left->RemoveMatching(match, count);
    if (Right) Right = Right->RemoveMatching(match, count);
    if (Left && (Right || Kind == Not)) return this;
    CLgNode* kept = Left ? Left : Right;
    // Unhooks the surviving child before this node is deleted.
    Left = Right = nullptr;
    if (kept) kept->Parent = Parent;
    delete this;
    return kept;
}

CLgNode* CLgNode::RmTabNode(const AnsiString& table, int& count) {
    // A column without a table part yields the empty text, so an empty table name would otherwise
    // remove all such comparisons.
    if (table.IsEmpty()) return this;
    return RemoveMatching([&table](const CLgNode& n) { return TablePart(ColumnOf(n.Text)) == table; }, count);
}

CLgNode* CLgNode::RmColNode(const AnsiString& column, int& count) {
    // ColumnOf gives the empty text for a comparison that does not begin with a name; an empty
    // column would match those.
    if (column.IsEmpty()) return this;
    return RemoveMatching([&column](const CLgNode& n) { return ColumnOf(n.Text) == column; }, count);
}

AnsiString CLgNode::ColumnOf(const AnsiString& comparison) {
    CLgLexer lexer(comparison.c_str());
    // A dot does not end a word, so "t.a = 1" gives "t.a", while "10 < a" begins with a number and
    // gives the empty text.
    lexer.Next();
    return lexer.Kind() == LexName ? lexer.Text() : AnsiString();
}
