// SumColumns: the kinds of captions that a folder's search computes after the listing.
#include "summary/search/SumColumns.h"

#include <cstring>
#include <functional>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/runtime/CondTreeNodeComp_a.h"
#include "query/conditions/Lexer.h"

namespace {

// Sorts captions and condition trees by whether they need a folder's summary values or its whole
// row list. The caption tests check the table part of the stored name, then read a computed
// caption's formula through ScanNames, which leaves at the first name that settles the question.
// CountSumCols repeats that scan until no further dependent caption turns up. The tree functions
// share ForEachLeaf and look at both operands of each comparison they visit.
bool IsComputed(const CCapInfo* cap) {
    return cap && CCapInfo::TableName(cap->DbName) == CCapInfo::ExtTable;
}

// Reads formula with the condition lexer until stop answers true for a name token (the lexer is handed
// over so that stop can look behind the token); true when it did.
bool ScanNames(const AnsiString& formula, const std::function<bool(const CLexer&)>& stop) {
    CLexer lexer(formula.c_str());
    for (lexer.Next(); lexer.Kind() != TK_END; lexer.Next())
        if (lexer.Kind() == TK_NAME && stop(lexer)) return true;
    return false;
}

// Nothing may stand between the name and the bracket: col.x(1) is a call, col.x (1) is not.
bool IsRetuFuncCall(const CLexer& lexer) { return IsRetuFuncName(lexer.Text()) && *lexer.GetCP() == '('; }

bool IsSumName(const AnsiString& name) { return CCapInfo::TableName(name) == CCapInfo::SumTable; }

// Every comparison leaf of tree, visited without recursion (OR chains of thousands of values are common).
void ForEachLeaf(const CCondTreeNode* tree, const std::function<bool(const CCondTreeNodeComp*)>& visit) {
    std::vector<const CCondTreeNode*> stack;
    if (tree) stack.push_back(tree);
    while (!stack.empty()) {
        const CCondTreeNode* node = stack.back();
        stack.pop_back();
        if (const auto* leaf = dynamic_cast<const CCondTreeNodeComp*>(node)) {
            if (!visit(leaf)) return;
            continue;
        }
        // Right goes on the stack first so that Left comes off first. Leaves are visited from left
        // to right, which decides the name FindUnknownSumColumn reports.
        if (node->Right) stack.push_back(node->Right);
        if (node->Left) stack.push_back(node->Left);
    }
}

bool IsSumOperand(const CCondTreeNodeVar& var) { return var.IsColm() && var.TableName() == CCapInfo::SumTable; }

}  // namespace

bool IsRetuFuncName(const AnsiString& name) {
    static const char kRetu[] = "列.";
    const char* s = name.c_str();
    // Leaving out the terminator makes this a prefix test: col.sum passes, Col.sum does not.
    return std::strncmp(s, kRetu, sizeof kRetu - 1) == 0 || std::strncmp(s, "col.", 4) == 0;
}

bool IsRetuFunc(const CCapInfo* cap) {
    return IsComputed(cap) && !cap->Formula.IsEmpty() && ScanNames(cap->Formula, IsRetuFuncCall);
}

bool IsSumColumn(const CCapInfo* cap) { return cap && IsSumName(cap->DbName); }

bool HasSumColumn(const CCapInfoList* caps) {
    for (int i = caps ? caps->Count() - 1 : -1; i >= 0; --i)
        if (IsSumColumn(caps->Get(i))) return true;
    return false;
}

bool HasRetuFunc(const CCapInfoList* caps) {
    for (int i = caps ? caps->Count() - 1 : -1; i >= 0; --i)
        if (IsRetuFunc(caps->Get(i))) return true;
    return false;
}

bool IsSpecialCap(const CCapInfo* cap) {
    if (IsSumColumn(cap)) return true;
    // Only names in the formula itself count here; a caption that reaches the summary through
    // another computed caption is left to CountSumCols.
    if (!IsComputed(cap) || cap->Formula.IsEmpty()) return false;
    return ScanNames(cap->Formula, [](const CLexer& lexer) { return IsSumName(lexer.Text()) || IsRetuFuncCall(lexer); });
}

int CountSumCols(std::vector<int>& positions, const CCapInfoList* caps) {
    if (!caps) return static_cast<int>(positions.size());
    auto known = [&](int i) {
        for (int p : positions)
            if (p == i) return true;
        return false;
    };
    // A caption that names one found in an earlier pass is found in the next: the order of discovery puts
    // every caption after those it depends on.
    for (bool added = true; added;) {
        added = false;
        // Example: caption 0 names caption 1, which names a summary column. The first pass adds 1,
        // the second adds 0 and the third adds nothing, so the loop ends with positions 1, 0.
        for (int i = 0; i < caps->Count(); ++i) {
            const CCapInfo* cap = caps->Get(i);
            // Skipping known indexes makes the loop end, since a further pass needs a new one.
            // Captions that name only each other never get in.
            if (known(i) || !IsComputed(cap) || cap->Formula.IsEmpty()) continue;
            const bool depends = ScanNames(cap->Formula, [&](const CLexer& lexer) {
                if (IsSumName(lexer.Text())) return true;
                // Positions passed in by the caller count as dependencies too, so they must be
                // valid indexes into caps.
                for (auto p = positions.rbegin(); p != positions.rend(); ++p)
                    if (caps->Get(*p)->DbName == lexer.Text()) return true;
                return false;
            });
            if (depends) {
                positions.push_back(i);
                added = true;
            }
        }
    }
    return static_cast<int>(positions.size());
}

int CountSumCol(const CCondTreeNode* tree) {
    int count = 0;
    ForEachLeaf(tree, [&](const CCondTreeNodeComp* leaf) {
        count += IsSumOperand(leaf->LeftVar) + IsSumOperand(leaf->RightVar);
        return true;
    });
    return count;
}

bool FindUnknownSumColumn(const CCondTreeNode* tree, const CCapInfoList* sumCaps, const CCapInfoList* caps,
                          AnsiString* name) {
    bool found = false;
    // A null list is never known; otherwise an operand without a list would match an omitted caps.
    auto known = [&](const CCapInfoList* list) { return list && (list == sumCaps || list == caps); };
    ForEachLeaf(tree, [&](const CCondTreeNodeComp* leaf) {
        const auto* resolved = dynamic_cast<const CCondTreeNodeComp_a*>(leaf);
        const bool leftUnknown = IsSumOperand(leaf->LeftVar) && !(resolved && known(resolved->LeftList));
        const bool rightUnknown = IsSumOperand(leaf->RightVar) && !(resolved && known(resolved->RightList));
        if (!leftUnknown && !rightUnknown) return true;
        found = true;
        if (name) *name = leftUnknown ? leaf->LeftVar.Text : leaf->RightVar.Text;
        return false;
    });
    return found;
}

bool NamesSumCaps(const CCondTreeNode* tree, const CCapInfoList* sumCaps) {
    // Without this test an operand that has no list would equal the null sumCaps and pass for a
    // match.
    if (!sumCaps) return false;
    bool found = false;
    ForEachLeaf(tree, [&](const CCondTreeNodeComp* leaf) {
        const auto* resolved = dynamic_cast<const CCondTreeNodeComp_a*>(leaf);
        found = resolved && (resolved->LeftList == sumCaps || resolved->RightList == sumCaps);
        return !found;
    });
    return found;
}
