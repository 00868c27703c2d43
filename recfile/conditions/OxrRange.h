// Value ranges of one column's condition: a border point (minus infinity, a value or plus infinity, with
// an inclusive flag), a range between two borders, and the sorted list of ranges that a conjunction of
// comparisons leaves. The condition controller (OxrCondControl.h) walks a column's index over these
// ranges. Ranges may be wider than the comparisons (the body check is exact), never narrower.
#pragma once
#include <cstdint>

#include "recfile/values/OxrValue.h"
#include "rtl/List.h"

// One border of a range. Borders compare by kind first (-1 minus infinity, 0 a value, +1 plus infinity);
// only two values compare their values (COxrValue::Compare); two infinities of one sign are equal. The
// inclusive flag takes no part in the comparison.
class COxrBorderPt {
public:
    enum : int { MinusInf = -1, Value = 0, PlusInf = 1 };

    COxrBorderPt() = default;
    COxrBorderPt(int kind, const COxrValue& value, bool inclusive) : Kind(kind), Val(value), Inclusive(inclusive) {}

    // <0, 0 or >0: this border against other, by the rule above.
    int Compare(const COxrBorderPt& other) const;
    bool IsValue() const { return Kind == Value; }

    int Kind = MinusInf;
    COxrValue Val;
    bool Inclusive = false;
};

class COxrRange {
public:
    // Both borders minus infinity, exclusive, with empty values.
    COxrRange() = default;

    // Sets both borders.
    void SetRange(int lowKind, const COxrValue& low, bool lowIncl, int highKind, const COxrValue& high, bool highIncl);
    // True when value lies in the range (false when the low border is plus or the high border minus infinity).
    bool RangeCheck(const COxrValue& value) const;
    // Intersects this range with other; false when they are disjoint (this range is then unusable).
    // Equal borders are not narrowed: their inclusive flags stay as they are.
    bool MergeAnd(const COxrRange& other);
    // Unites other into this range; false when they neither overlap nor touch (this range is unchanged).
    bool MergeOr(const COxrRange& other);
    // The unsigned 32-bit difference of the borders' first four key bytes (minus infinity 0, plus infinity
    // 0xFFFFFFFF, a value its first four key bytes, shorter keys padded with zeros). Wraps around for a
    // range whose high border lies below its low border; callers only compare widths.
    uint32_t GetWidth() const;

    COxrBorderPt Low;
    COxrBorderPt High;
};

// The ranges of one column in ascending order of their low borders; owns them.
class COxrRangeList : public TList {
public:
    COxrRangeList() = default;
    ~COxrRangeList() override { ClearObj(); }

    // Deletes every range (last first) and empties the list.
    void ClearObj();
    void Clear() override { ClearObj(); }
    void Delete(int index) override;
    // Empties the list and adds the single range (minus infinity, plus infinity), both exclusive.
    void Init();
    // A deep copy; the caller owns it.
    COxrRangeList* Clone() const;
    // Range i; null out of range.
    COxrRange* Get(int i) const;

    // Intersects the list with the ranges of one comparison (code: oxr::Op..., value: the comparison's
    // value, a LIKE pattern for LIKE and NOT_LIKE). Codes other than the comparisons and ALL leave no value
    // in any range.
    void Merge(int code, const COxrValue& value);
    // Intersects every range with range (last first), deleting those that become disjoint.
    void MergeAnd(const COxrRange& range);
    // Offers range to each range in order; when none absorbs it, a copy is inserted before the first range
    // whose low border is greater, or appended.
    void MergeOr(const COxrRange& range);
    // Sum of the ranges' widths, saturating at 0xFFFFFFFF.
    uint32_t GetRangeWidth() const;

private:
    // Intersects the list with (lowKind low, highKind high) and the copy with the second range, then unites
    // the copy into the list: the ranges outside a value or a prefix range.
    void MergeOutside(const COxrRange& below, const COxrRange& above);
};
