// The nodes of a parsed search condition: logic nodes (AND, OR, NOT and the neutral NULL left by a
// cancelled double negation) and comparison leaves with their two operands. A node does not free its
// children; ClearChildren frees a whole subtree.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"

// The name of an operation code as the dumps print it ("NULL", "AND", ... "REJ"); empty for an unknown code.
const char* CondOpName(int code);
// The code of an operator text: "<" LES, "<=" LES_EQL, "=" EQL, ">=" GRT_EQL, ">" GRT, "<>" and "!=" NOT_EQL,
// "LIKE" LIKE and "UNLIKE" NOT_LIKE in any case; REJ for any other text.
int CondOpCode(const AnsiString& text);
// The negated comparison: LES and GRT_EQL, LES_EQL and GRT, EQL and NOT_EQL, LIKE and NOT_LIKE, ALL and REJ
// exchange; other codes stay.
int CondOpNegate(int code);
// The comparison with its operands exchanged: LES and GRT, LES_EQL and GRT_EQL exchange; other codes stay.
int CondOpMirror(int code);

class CCondTreeNode {
public:
    CCondTreeNode() = default;
    // Frees nothing but the node itself.
    virtual ~CCondTreeNode() = default;
    CCondTreeNode(const CCondTreeNode&) = delete;
    CCondTreeNode& operator=(const CCondTreeNode&) = delete;

    // "Logi" or "Comp".
    virtual const char* GetType() const = 0;
    bool TypeIs(const char* type) const;

    // Frees both subtrees, children first, and clears the child slots; the node itself stays.
    void ClearChildren();

    CCondTreeNode* Parent = nullptr;
    CCondTreeNode* Left = nullptr;
    CCondTreeNode* Right = nullptr;
    bool Built = false;  // kept for the folder layer's own walks
};

// AND and OR have two children; NOT and NULL have their operand as left child.
class CCondTreeNodeLogi : public CCondTreeNode {
public:
    explicit CCondTreeNodeLogi(int code) : Code(code) {}
    const char* GetType() const override { return "Logi"; }
    int Code;
};

// One operand of a comparison: a token kind (TK_STR, TK_NUM, TK_NAME or TK_LIST) and its text.
class CCondTreeNodeVar {
public:
    CCondTreeNodeVar() = default;
    CCondTreeNodeVar(int32_t kind, const AnsiString& text) : Kind(kind), Text(text) {}

    // A literal, a number or a value list.
    bool IsConst() const;
    // A column reference.
    bool IsColm() const;
    // The text before the first point when that point is not the first character; else empty.
    AnsiString TableName() const;
    // The text after the first point, or the whole text when there is none.
    AnsiString ColmName() const;

    int32_t Kind = 0;
    AnsiString Text;
};

// A comparison leaf: left operand, operator as written, operation code, right operand. No children.
class CCondTreeNodeComp : public CCondTreeNode {
public:
    CCondTreeNodeComp() = default;
    const char* GetType() const override { return "Comp"; }

    // Exchanges the operands and mirrors the operation (CondOpMirror).
    void SwapLeftRight();

    CCondTreeNodeVar LeftVar;
    CCondTreeNodeVar RightVar;
    AnsiString OpText;
    int Code = 0;
};
