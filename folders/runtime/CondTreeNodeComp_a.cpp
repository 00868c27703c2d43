// The resolved comparison leaf.
#include "folders/runtime/CondTreeNodeComp_a.h"

#include "query/conditions/Lexer.h"
#include "query/containers/ListFunc.h"
#include "recfile/values/CommaText.h"

// Takes over a parsed comparison field by field and, when its right side is a list, splits and
// sorts the values once, so that InValues can look up a cell by binary search.
CCondTreeNodeComp_a::CCondTreeNodeComp_a(const CCondTreeNodeComp& leaf) {
    Parent = leaf.Parent;
    Left = leaf.Left;
    Right = leaf.Right;
    Built = leaf.Built;
    LeftVar = leaf.LeftVar;
    RightVar = leaf.RightVar;
    OpText = leaf.OpText;
    Code = leaf.Code;
    if (RightVar.Kind == TK_LIST) {
        Values = std::make_unique<TStringList>();
        CommaText2List(RightVar.Text, *Values);
        // Set before the sort, so that the sorted order fits the < that InValues searches with.
        Values->SetCaseSensitive(true);
        QkSort(Values.get());
    }
}

bool CCondTreeNodeComp_a::InValues(const TStringList& values, const AnsiString& value) {
    int lo = 0, hi = values.Count();
    // Ends at the first value not below the sought one: in A, C, E a search for C stops at index
    // 1.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (values.Strings(mid) < value)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < values.Count() && values.Strings(lo) == value;
}
