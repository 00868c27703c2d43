// CondEval: resolution and evaluation of parsed conditions on rows held in memory, shared by the run-time
// node (result and summary rows) and the folder definition (records of a bound CSV import). Resolution turns
// every comparison leaf into a CCondTreeNodeComp_a that knows its columns; evaluation then reads each row's
// cells by position. Both walk long AND and OR chains without deep recursion, so conditions of many
// thousands of comparisons (the OR of a group of enumerated values) are safe on any thread.
#pragma once
#include "query/conditions/CondTreeNode.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CCapInfoList;

// Which twin's rules apply: the node's compares with value lists and keywords and answers false for a
// missing tree; the definition's compares numbers or bytes only and answers true for a missing tree.
enum class CondRules { Node, Definition };

// Replaces every comparison leaf of tree by its resolved form and returns the tree (a new root when the root
// was a leaf). An operand naming a column is looked up among sumCaps by heading when its table part is
// "__集計表__", else among caps by stored name (table "." name for a bare name).
CCondTreeNode* ResolveCondTree(CCondTreeNode* tree, const AnsiString& table, CCapInfoList* caps,
                               CCapInfoList* sumCaps);
// left and right under an order operation (<, <=, =, >=, >, <>) or ALL; every other operation is false.
template <typename T>
bool CondCompareOrder(int op, const T& left, const T& right);

// Reads the number a cell holds as the in-memory comparisons do (CCapInfo::Str2Double: the first number of
// the text), with a quick path for plain decimal integers.
bool CondReadNumber(const AnsiString& text, double& out);
// A comparison of an integer or real column under the node's rules: both numbers compare as numbers; a right
// side that is no number is "equal" to a left side that is none and "not equal" to one that is; a number
// never equals a text.
bool CondCompareNumbers(int op, bool leftIsNumber, double left, bool rightIsNumber, double right);

// The value of a resolved tree on row (and sumRow for summary columns; without it such a comparison is true).
bool EvalCondTree(const CCondTreeNode* tree, const CCapInfoList* caps, const TStringList* row,
                  const CCapInfoList* sumCaps, const TStringList* sumRow, CondRules rules);

template <typename T>
bool CondCompareOrder(int op, const T& left, const T& right) {
    switch (op) {
    case oxr::OpLes: return left < right;
    case oxr::OpLesEql: return left <= right;
    case oxr::OpEql: return left == right;
    case oxr::OpGrtEql: return left >= right;
    case oxr::OpGrt: return left > right;
    case oxr::OpNotEql: return left != right;
    case oxr::OpAll: return true;
    default: return false;
    }
}
