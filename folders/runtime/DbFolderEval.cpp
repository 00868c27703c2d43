// Run-time folder node: condition text evaluated on rows held in memory (the rows of an earlier result that a
// search narrows, summary rows, the rows an enumeration reads its values from).
#include <cstring>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/runtime/CondEval.h"
#include "folders/runtime/CondTreeNodeComp_a.h"
#include "folders/runtime/DbFolder.h"
#include "query/conditions/Lexer.h"
#include "query/conditions/Parser.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/values/LikeCmp.h"
#include "script/StringMacro.h"

namespace {

bool IsNumericType(int type) { return type == CCapInfo::TypeInteger || type == CCapInfo::TypeReal; }

constexpr int KeywordType = 3;  // value type of keyword columns

// The text rules: bytes for the order operators, the LIKE pattern for LIKE and UNLIKE.
bool CompareText(int op, const AnsiString& left, const AnsiString& right) {
    if (op == oxr::OpLike) return LikeCmp(left.c_str(), right.c_str());
    if (op == oxr::OpNotLike) return !LikeCmp(left.c_str(), right.c_str());
    return CondCompareOrder(op, left, right);
}


}  // namespace

bool CDbFolder::Compare(const CCapInfo* cap, int op, const AnsiString& left, const AnsiString& right,
                        const TStringList* values) {
    if (values) {
        // A value list means membership, whatever the operator; "not equal" asks for the contrary.
        const bool found = CCondTreeNodeComp_a::InValues(*values, left);
        return op == oxr::OpNotEql ? !found : found;
    }
    if (cap && (IsNumericType(cap->Type) || IsNumericType(cap->SrcType))) {
        double l = 0, r = 0;
        const bool leftIsNumber = CondReadNumber(left, l);
        const bool rightIsNumber = CondReadNumber(right, r);
        return CondCompareNumbers(op, leftIsNumber, l, rightIsNumber, r);
    }
    if (cap && (cap->Type == KeywordType || cap->SrcType == KeywordType)) {
        TStringList keywords;
        CRuleFolder::KeywordToList(left, &keywords);
        for (int i = keywords.Count() - 1; i >= 0; --i)
            if (CompareText(op, keywords.Strings(i), right)) return true;
        return false;
    }
    return CompareText(op, left, right);
}

bool CRuleFolder::Compare(const CCapInfo* cap, int op, const AnsiString& left, const AnsiString& right) {
    double l = 0, r = 0;
    if (cap && IsNumericType(cap->Type) && CondReadNumber(left, l) && CondReadNumber(right, r))
        return CondCompareNumbers(op, true, l, true, r);
    return CompareText(op, left, right);
}

void CDbFolder::PreString(AnsiString& text) { StringMacro(text); }

void CRuleFolder::PreString(AnsiString& text) { StringMacro(text); }

CCondTreeNode* CDbFolder::ReplaceNode(CCondTreeNode* tree, const AnsiString& table, CCapInfoList* caps,
                                      CCapInfoList* sumCaps) {
    return ResolveCondTree(tree, table, caps, sumCaps);
}

CCondTreeNode* CRuleFolder::ReplaceNode(CCondTreeNode* tree, const AnsiString& table, CCapInfoList* caps,
                                        CCapInfoList* sumCaps) {
    return ResolveCondTree(tree, table, caps, sumCaps);
}

bool CDbFolder::EvalNode(CCondTreeNode* tree, CCapInfoList* caps, TStringList* row, CCapInfoList* sumCaps,
                         TStringList* sumRow) {
    return EvalCondTree(tree, caps, row, sumCaps, sumRow, CondRules::Node);
}

bool CRuleFolder::EvalNode(CCondTreeNode* tree, CCapInfoList* caps, TStringList* row, CCapInfoList* sumCaps,
                           TStringList* sumRow) {
    return EvalCondTree(tree, caps, row, sumCaps, sumRow, CondRules::Definition);
}

namespace {

// Parses cond with the literal hook and resolves it; null for an empty text or one that does not parse.
CCondTreeNode* ParseAndResolve(const AnsiString& cond, const AnsiString& table, CCapInfoList* caps,
                               CCapInfoList* sumCaps) {
    if (cond.IsEmpty()) return nullptr;
    CParser parser;
    parser.LiteralHook = [](AnsiString& text) { StringMacro(text); };
    CCondTreeNode* tree = nullptr;
    if (!parser.Exec(cond.c_str(), &tree) || !tree) {
        DeleteCondTree(tree);
        return nullptr;
    }
    return ResolveCondTree(tree, table, caps, sumCaps);
}

}  // namespace

CCondTreeNode* CRuleFolder::ParseCond(const AnsiString& cond, CCapInfoList* caps, CCapInfoList* sumCaps) {
    return ParseAndResolve(cond, GetTableName(0), caps, sumCaps);
}

CCondTreeNode* CDbFolder::ResolveCond(const AnsiString& cond, CCapInfoList* caps, CCapInfoList* sumCaps) {
    return ParseAndResolve(cond, TableName(), caps, sumCaps);
}

CCondTreeNode* CDbFolder::ApplyCond(const AnsiString& cond, CCapInfoList* caps, CStringsList* rows,
                                    CCapInfoList* sumCaps) {
    CCondTreeNode* tree = ResolveCond(cond, caps, sumCaps);
    if (!tree || !rows) return tree;
    // Every row is judged from the last to the first; the rows that fail are freed and the others close
    // up in one pass, keeping their order.
    const int count = rows->Count();
    std::vector<char> keep(static_cast<size_t>(count));
    for (int i = count - 1; i >= 0; --i) keep[static_cast<size_t>(i)] = EvalNode(tree, caps, rows->Get(i), sumCaps, nullptr);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        TStringList* row = rows->Get(i);
        if (keep[static_cast<size_t>(i)])
            rows->SetItem(kept++, row);
        else
            delete row;
    }
    rows->SetCount(kept);
    return tree;
}

int CDbFolder::CountTable(const AnsiString& cond, const AnsiString& table) {
    CLexer lexer(cond.c_str());
    int count = 0;
    for (lexer.Next(); lexer.Kind() != TK_END; lexer.Next())
        if (lexer.Kind() == TK_NAME && CCapInfo::TableName(lexer.Text()) == table) ++count;
    return count;
}
