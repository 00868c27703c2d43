// CCondTreeNodeComp_a: a comparison leaf of a parsed condition resolved against the columns of rows held in
// memory. Each operand that names a column knows its descriptor and the list it was found in (the record
// columns or the summary columns), so that evaluating a row reads cells by position and never looks a
// column up by name. A "__list(...)" right operand keeps its values split and sorted by bytes for a binary
// search.
#pragma once
#include <memory>

#include "query/conditions/CondTreeNode.h"
#include "rtl/StringList.h"

class CCapInfo;
class CCapInfoList;

class CCondTreeNodeComp_a : public CCondTreeNodeComp {
public:
    // A copy of leaf's links, operands and operation (leaf itself is left as it is); a list right operand
    // is split as comma text into Values.
    explicit CCondTreeNodeComp_a(const CCondTreeNodeComp& leaf);
    const char* GetType() const override { return "Comp_a"; }

    // True when value is one of values, a list sorted by bytes (byte for byte).
    static bool InValues(const TStringList& values, const AnsiString& value);

    CCapInfoList* LeftList = nullptr;  // where the left operand was found; not owned; null: not a column
    CCapInfo* LeftCap = nullptr;       // its descriptor; not owned
    CCapInfoList* RightList = nullptr;
    CCapInfo* RightCap = nullptr;
    std::unique_ptr<TStringList> Values;  // the items of a list right operand, sorted by bytes; else null
    // A right operand that names no column, read once as a number for the comparisons of numeric columns.
    bool RightIsNumber = false;
    double RightNumber = 0;
};
