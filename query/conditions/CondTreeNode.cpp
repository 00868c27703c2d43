// Condition tree nodes, operand names and the tables of operation codes.
#include "query/conditions/CondTreeNode.h"

#include <cstring>
#include <utility>
#include <vector>

#include "query/conditions/Lexer.h"
#include "recfile/conditions/OxrCondCodes.h"

// Condition trees are built from logic nodes and comparison leaves that share one set of operation
// codes, and the functions here translate, negate and mirror those codes. CCondTree negates a
// leaf's code when it pushes a NOT into it, while SwapLeftRight mirrors the code as it exchanges
// the operands. Nodes do not free their children, so releasing a subtree takes an explicit
// ClearChildren.
const char* CondOpName(int code) {
    // A name's index is its operation code, so the order here must stay in step with the oxr
    // constants.
    static const char* const names[] = {"NULL", "AND",     "OR",  "NOT",      "LES", "LES_EQL", "EQL",
                                        "GRT_EQL", "GRT", "NOT_EQL", "LIKE", "NOT_LIKE", "ALL", "REJ"};
    return code >= 0 && code < static_cast<int>(sizeof names / sizeof names[0]) ? names[code] : "";
}

int CondOpCode(const AnsiString& text) {
    const AnsiString& t = text;
    if (t == "<") return oxr::OpLes;
    if (t == "<=") return oxr::OpLesEql;
    if (t == "=") return oxr::OpEql;
    if (t == ">=") return oxr::OpGrtEql;
    if (t == ">") return oxr::OpGrt;
    if (t == "<>" || t == "!=") return oxr::OpNotEql;
    const AnsiString upper = t.UpperCase();
    if (upper == "LIKE") return oxr::OpLike;
    if (upper == "UNLIKE") return oxr::OpNotLike;
    return oxr::OpRej;
}

// NOT (a < 5) becomes a >= 5; applying it twice gives back the original code.
int CondOpNegate(int code) {
    switch (code) {
    case oxr::OpLes: return oxr::OpGrtEql;
    case oxr::OpGrtEql: return oxr::OpLes;
    case oxr::OpLesEql: return oxr::OpGrt;
    case oxr::OpGrt: return oxr::OpLesEql;
    case oxr::OpEql: return oxr::OpNotEql;
    case oxr::OpNotEql: return oxr::OpEql;
    case oxr::OpLike: return oxr::OpNotLike;
    case oxr::OpNotLike: return oxr::OpLike;
    case oxr::OpAll: return oxr::OpRej;
    case oxr::OpRej: return oxr::OpAll;
    default: return code;
    }
}

// Unlike negation this keeps the meaning: 5 < a becomes a > 5.
int CondOpMirror(int code) {
    switch (code) {
    case oxr::OpLes: return oxr::OpGrt;
    case oxr::OpGrt: return oxr::OpLes;
    case oxr::OpLesEql: return oxr::OpGrtEql;
    case oxr::OpGrtEql: return oxr::OpLesEql;
    default: return code;
    }
}

bool CCondTreeNode::TypeIs(const char* type) const { return std::strcmp(GetType(), type) == 0; }

void CCondTreeNode::ClearChildren() {
    // Iterative, so that a long AND chain (a left-deep tree) cannot exhaust the stack.
    std::vector<CCondTreeNode*> pending;
    if (Left) pending.push_back(Left);
    if (Right) pending.push_back(Right);
    Left = Right = nullptr;
    while (!pending.empty()) {
        CCondTreeNode* node = pending.back();
        pending.pop_back();
        // Children are queued before their parent is deleted, because its destructor would leave
        // them unreachable.
        if (node->Left) pending.push_back(node->Left);
        if (node->Right) pending.push_back(node->Right);
        delete node;
    }
}

bool CCondTreeNodeVar::IsConst() const { return Kind == TK_STR || Kind == TK_NUM || Kind == TK_LIST; }

bool CCondTreeNodeVar::IsColm() const { return Kind == TK_NAME; }

// "a.b.c" splits into table "a" and column "b.c"; ".c" has an empty table but still column "c".
AnsiString CCondTreeNodeVar::TableName() const {
    const int dot = Text.Pos(".");
    return dot > 1 ? Text.SubString(1, dot - 1) : AnsiString();
}

AnsiString CCondTreeNodeVar::ColmName() const {
    const int dot = Text.Pos(".");
    return dot > 0 ? Text.SubString(dot + 1, Text.Length() - dot) : Text;
}

void CCondTreeNodeComp::SwapLeftRight() {
    std::swap(LeftVar, RightVar);
    // OpText keeps the operator as written, so after a swap only Code matches the operand order.
    Code = CondOpMirror(Code);
}
