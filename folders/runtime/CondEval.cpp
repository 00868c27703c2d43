// Resolution and evaluation of parsed conditions on rows in memory.
#include "folders/runtime/CondEval.h"

#include <typeinfo>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/CondTreeNodeComp_a.h"
#include "folders/runtime/DbFolder.h"
#include "recfile/conditions/OxrCondCodes.h"

namespace {

// The node kinds by their exact class (what GetType names), without comparing texts on every row.
bool IsLogi(const CCondTreeNode* node) { return typeid(*node) == typeid(CCondTreeNodeLogi); }
// A leaf that is already resolved does not match, because typeid compares the exact class, so
// ResolveCondTree does not replace it a second time.
bool IsComp(const CCondTreeNode* node) { return typeid(*node) == typeid(CCondTreeNodeComp); }
bool IsResolved(const CCondTreeNode* node) { return typeid(*node) == typeid(CCondTreeNodeComp_a); }

// Leaves list and cap untouched when the operand names no known column; the comparison then uses
// the operand's text. With table "T", a bare "A" is looked up as "T.A", while "U.A" is looked up
// as written. A summary heading that is not found still gets the lookup in caps.
void ResolveOperand(const CCondTreeNodeVar& var, const AnsiString& table, CCapInfoList* caps,
                    CCapInfoList* sumCaps, CCapInfoList*& list, CCapInfo*& cap) {
    if (!var.IsColm()) return;
    const AnsiString tablePart = var.TableName();
    if (sumCaps && tablePart == CCapInfo::SumTable) {
        const int i = sumCaps->GetByName(var.ColmName());
        if (i >= 0) {
            list = sumCaps;
            cap = sumCaps->Get(i);
            return;
        }
    }
    if (!caps) return;
    const int i = caps->GetByDbName(tablePart.IsEmpty() ? table + "." + var.Text : var.Text);
    if (i >= 0) {
        list = caps;
        cap = caps->Get(i);
    }
}

// The resolved form of leaf, put into leaf's place; leaf is freed.
CCondTreeNode* ResolveLeaf(CCondTreeNodeComp* leaf, const AnsiString& table, CCapInfoList* caps,
                           CCapInfoList* sumCaps) {
    auto* resolved = new CCondTreeNodeComp_a(*leaf);
    // The copy has taken over the links of leaf, but parent and children still point at leaf, so
    // they are turned to the copy before leaf is deleted.
    if (CCondTreeNode* parent = leaf->Parent) {
        if (parent->Left == leaf) parent->Left = resolved;
        if (parent->Right == leaf) parent->Right = resolved;
    }
    if (resolved->Left) resolved->Left->Parent = resolved;
    if (resolved->Right) resolved->Right->Parent = resolved;
    ResolveOperand(resolved->LeftVar, table, caps, sumCaps, resolved->LeftList, resolved->LeftCap);
    ResolveOperand(resolved->RightVar, table, caps, sumCaps, resolved->RightList, resolved->RightCap);
    // A constant is turned into a number once here, so that EvalLeaf need not read it again for
    // each row.
    if (!resolved->RightCap) resolved->RightIsNumber = CondReadNumber(resolved->RightVar.Text, resolved->RightNumber);
    // The children now belong to the resolved leaf; cut off here, they cannot be freed along with
    // the old one.
    leaf->Left = leaf->Right = nullptr;
    delete leaf;
    return resolved;
}

bool IsNumericColumn(const CCapInfo* cap) {
    return cap->Type == CCapInfo::TypeInteger || cap->Type == CCapInfo::TypeReal ||
           cap->SrcType == CCapInfo::TypeInteger || cap->SrcType == CCapInfo::TypeReal;
}

// A missing row or a position outside it gives an empty text. That text is static, so the
// reference returned stays valid.
const AnsiString& Cell(const TStringList* row, const CCapInfo* cap) {
    static const AnsiString empty;
    const int i = cap->CellIndex;
    return row && i >= 0 && i < row->Count() ? row->Strings(i) : empty;
}

struct EvalContext {
    const CCapInfoList* caps;
    const TStringList* row;
    const CCapInfoList* sumCaps;
    const TStringList* sumRow;
    CondRules rules;
};

// Points value at the cell an operand names (it keeps the operand text otherwise). False when the operand is
// a summary column and there is no summary row: the whole comparison is then true.
bool OperandValue(const CCapInfoList* list, const CCapInfo* cap, const EvalContext& c, const AnsiString*& value) {
    // Lists are told apart by address: evaluation must get the same caps and sumCaps objects that
    // ResolveCondTree was given, or the operand is compared by its own text instead of the cell.
    if (c.sumCaps && list == c.sumCaps) {
        if (!c.sumRow) return false;
        if (cap) value = &Cell(c.sumRow, cap);
    } else if (list && list == c.caps && cap) {
        value = &Cell(c.row, cap);
    }
    return true;
}

bool EvalLeaf(const CCondTreeNodeComp_a* leaf, const EvalContext& c) {
    const AnsiString* left = &leaf->LeftVar.Text;
    const AnsiString* right = &leaf->RightVar.Text;
    if (!OperandValue(leaf->LeftList, leaf->LeftCap, c, left)) return true;
    if (!OperandValue(leaf->RightList, leaf->RightCap, c, right)) return true;
    // The left column decides how the values are compared; the right one does so only when the
    // left operand is no column.
    const CCapInfo* cap = leaf->LeftCap ? leaf->LeftCap : leaf->RightCap;
    if (c.rules == CondRules::Definition) return CRuleFolder::Compare(cap, leaf->Code, *left, *right);
    // Here cap is the left column, since a right column is excluded. Value lists are excluded too
    // and go to CDbFolder::Compare below.
    if (cap && !leaf->Values && !leaf->RightCap && right == &leaf->RightVar.Text && IsNumericColumn(cap)) {
        // The constant was read once; only the cell is read here.
        double l = 0;
        const bool leftIsNumber = CondReadNumber(*left, l);
        return CondCompareNumbers(leaf->Code, leftIsNumber, l, leaf->RightIsNumber, leaf->RightNumber);
    }
    return CDbFolder::Compare(cap, leaf->Code, *left, *right, cap ? leaf->Values.get() : nullptr);
}

bool Eval(const CCondTreeNode* node, const EvalContext& c);

// An AND or OR with the operands of the whole chain of the same operation below it, taken in order (the
// parser builds AND chains to the left and OR chains to the right); the first deciding operand ends it.
bool EvalChain(const CCondTreeNode* node, int op, const EvalContext& c) {
    // The stack holds 32 entries in place and puts further ones into spill, so short chains
    // allocate nothing. An AND of 40 operands built to the left reaches depth 40, with 8 entries
    // in spill; an OR built to the right stays at depth 2.
    const CCondTreeNode* inline_[32];
    std::vector<const CCondTreeNode*> spill;
    int depth = 0;
    auto push = [&](const CCondTreeNode* n) {
        if (depth < 32)
            inline_[depth] = n;
        else
            spill.push_back(n);
        ++depth;
    };
    auto pop = [&]() -> const CCondTreeNode* {
        --depth;
        if (depth < 32) return inline_[depth];
        const CCondTreeNode* n = spill.back();
        spill.pop_back();
        return n;
    };
    // Right goes in before left, so that the left operand comes out first and the operands are
    // taken in written order.
    push(node->Right);
    push(node->Left);
    while (depth > 0) {
        const CCondTreeNode* n = pop();
        // Only nodes of the same operation are unfolded. A NOT or the other operation goes to
        // Eval, so recursion grows with the changes of operation and not with the length of a
        // chain.
        if (n && IsLogi(n) && static_cast<const CCondTreeNodeLogi*>(n)->Code == op) {
            push(n->Right);
            push(n->Left);
            continue;
        }
        const bool value = Eval(n, c);
        if (op == oxr::OpAnd && !value) return false;
        if (op == oxr::OpOr && value) return true;
    }
    // No operand decided: every one was true for AND, or every one was false for OR.
    return op == oxr::OpAnd;
}

bool Eval(const CCondTreeNode* node, const EvalContext& c) {
    bool negate = false;
    // NOT and OpNull nodes are stripped along Left in a loop, with negate keeping the parity: two
    // NOTs cancel out, three act as one.
    while (node && IsLogi(node)) {
        const int code = static_cast<const CCondTreeNodeLogi*>(node)->Code;
        if (code == oxr::OpNot)
            negate = !negate;
        else if (code != oxr::OpNull)
            break;
        node = node->Left;
    }
    bool value;
    if (!node) {
        // A missing operand counts as true under the definition's rules and false under the
        // node's; a NOT above it then flips that value.
        value = c.rules == CondRules::Definition;
    } else if (IsLogi(node)) {
        const int code = static_cast<const CCondTreeNodeLogi*>(node)->Code;
        value = (code == oxr::OpAnd || code == oxr::OpOr) && EvalChain(node, code, c);
    } else if (IsResolved(node)) {
        value = EvalLeaf(static_cast<const CCondTreeNodeComp_a*>(node), c);
    } else {
        // A comparison that has not been through ResolveCondTree counts as false here.
        value = false;
    }
    return negate ? !value : value;
}

}  // namespace

bool CondReadNumber(const AnsiString& text, double& out) {
    const char* p = text.c_str();
    const int n = text.Length();
    // The quick path takes at most 15 digits, which fit a long long and are exact in a double.
    // "-12" starts at index 1, ends at the text's length and gives -12. A lone "-", "12a" or a
    // number of 16 digits does not end there with digits read and goes to Str2Double.
    int i = p[0] == '-' ? 1 : 0;
    long long value = 0;
    const int first = i;
    while (i < n && i - first < 15 && p[i] >= '0' && p[i] <= '9') value = value * 10 + (p[i++] - '0');
    if (i > first && i == n) {
        out = p[0] == '-' ? -static_cast<double>(value) : static_cast<double>(value);
        return true;
    }
    return CCapInfo::Str2Double(&out, text);
}

bool CondCompareNumbers(int op, bool leftIsNumber, double left, bool rightIsNumber, double right) {
    // Against a right side that is no number only = and <> can hold: a cell of 12 makes <> true,
    // and a cell without a number makes = true.
    if (!rightIsNumber) return leftIsNumber ? op == oxr::OpNotEql : op == oxr::OpEql;
    // LIKE, UNLIKE and unknown operators compare no numbers.
    return leftIsNumber && CondCompareOrder(op, left, right);
}

// Callers must go on with the returned pointer, because a root that is a leaf is freed and
// replaced. Other leaves are replaced through their Parent link, which therefore has to be right
// beforehand.
CCondTreeNode* ResolveCondTree(CCondTreeNode* tree, const AnsiString& table, CCapInfoList* caps,
                               CCapInfoList* sumCaps) {
    if (!tree) return nullptr;
    if (IsComp(tree)) return ResolveLeaf(static_cast<CCondTreeNodeComp*>(tree), table, caps, sumCaps);
    std::vector<CCondTreeNode*> pending{tree};
    while (!pending.empty()) {
        CCondTreeNode* node = pending.back();
        pending.pop_back();
        // The braces copy both child pointers first, so ResolveLeaf may change node's links during
        // the loop.
        for (CCondTreeNode* child : {node->Left, node->Right}) {
            if (!child) continue;
            if (IsComp(child))
                ResolveLeaf(static_cast<CCondTreeNodeComp*>(child), table, caps, sumCaps);
            else
                pending.push_back(child);
        }
    }
    return tree;
}

bool EvalCondTree(const CCondTreeNode* tree, const CCapInfoList* caps, const TStringList* row,
                  const CCapInfoList* sumCaps, const TStringList* sumRow, CondRules rules) {
    const EvalContext c{caps, row, sumCaps, sumRow, rules};
    return Eval(tree, c);
}
