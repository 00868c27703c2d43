// Value ranges: border comparison, intersection and union of ranges, and the merging of one comparison
// into a column's range list.
#include "recfile/conditions/OxrRange.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "recfile/values/OxrBigEndian.h"
#include "recfile/conditions/OxrCondCodes.h"

int COxrBorderPt::Compare(const COxrBorderPt& other) const {
    if (Kind != other.Kind) return Kind < other.Kind ? -1 : 1;
    if (Kind != Value) return 0;
    return Val.Compare(other.Val);
}

void COxrRange::SetRange(int lowKind, const COxrValue& low, bool lowIncl, int highKind, const COxrValue& high,
                         bool highIncl) {
    Low = COxrBorderPt(lowKind, low, lowIncl);
    High = COxrBorderPt(highKind, high, highIncl);
}

bool COxrRange::RangeCheck(const COxrValue& value) const {
    if (Low.Kind == COxrBorderPt::PlusInf || High.Kind == COxrBorderPt::MinusInf) return false;
    if (Low.IsValue()) {
        int c = value.Compare(Low.Val);
        if (c < 0 || (c == 0 && !Low.Inclusive)) return false;
    }
    if (High.IsValue()) {
        int c = value.Compare(High.Val);
        if (c > 0 || (c == 0 && !High.Inclusive)) return false;
    }
    return true;
}

bool COxrRange::MergeAnd(const COxrRange& other) {
    int c = other.Low.Compare(Low);
    if (c < 0) {
        if (other.High.Compare(Low) < 0) return false;
    } else if (c > 0) {
        if (other.Low.Compare(High) > 0) return false;
        Low = other.Low;
    }
    if (other.High.Compare(High) < 0) High = other.High;
    return true;
}

bool COxrRange::MergeOr(const COxrRange& other) {
    int c = other.Low.Compare(Low);
    if (c < 0) {
        int h = other.High.Compare(Low);
        if (h < 0 || (h == 0 && !other.High.Inclusive && !Low.Inclusive)) return false;
        Low = other.Low;
    } else if (c > 0) {
        int h = other.Low.Compare(High);
        if (h > 0 || (h == 0 && !other.Low.Inclusive && !High.Inclusive)) return false;
    } else {
        Low.Inclusive = Low.Inclusive || other.Low.Inclusive;
    }
    int h = other.High.Compare(High);
    if (h > 0) {
        High = other.High;
    } else if (h == 0) {
        High.Inclusive = High.Inclusive || other.High.Inclusive;
    }
    return true;
}

namespace {
// The 4-byte big-endian number that stands for a border in width estimates.
uint32_t BorderNumber(const COxrBorderPt& b) {
    if (b.Kind == COxrBorderPt::MinusInf) return 0;
    if (b.Kind == COxrBorderPt::PlusInf) return 0xFFFFFFFFu;
    unsigned char bytes[4] = {0, 0, 0, 0};
    std::memcpy(bytes, b.Val.GetData(), static_cast<size_t>(std::min(4, std::max(0, b.Val.GetSize()))));
    return oxrbe::Get32(bytes);
}
// True when every text that starts with the pattern's literal prefix matches the pattern: the prefix is
// followed by nothing but wildcards (at least one).
bool PrefixDecidesLike(const char* p) {
    while (*p && *p != '%') {
        if (*p == '\\' && !*++p) return false;
        if (COxrValue::IsLeadByte(static_cast<unsigned char>(*p)) && p[1]) ++p;
        ++p;
    }
    if (*p != '%') return false;
    while (*p == '%') ++p;
    return *p == 0;
}
}  // namespace

uint32_t COxrRange::GetWidth() const { return BorderNumber(High) - BorderNumber(Low); }

void COxrRangeList::ClearObj() {
    for (int i = Count() - 1; i >= 0; --i) delete Get(i);
    TList::Clear();
}

void COxrRangeList::Delete(int index) {
    delete Get(index);
    TList::Delete(index);
}

void COxrRangeList::Init() {
    ClearObj();
    auto* r = new COxrRange;
    r->Low.Kind = COxrBorderPt::MinusInf;
    r->High.Kind = COxrBorderPt::PlusInf;
    Add(r);
}

COxrRangeList* COxrRangeList::Clone() const {
    auto* copy = new COxrRangeList;
    for (int i = 0; i < Count(); ++i) copy->Add(new COxrRange(*Get(i)));
    return copy;
}

COxrRange* COxrRangeList::Get(int i) const {
    return i >= 0 && i < Count() ? static_cast<COxrRange*>(Items(i)) : nullptr;
}

void COxrRangeList::MergeAnd(const COxrRange& range) {
    for (int i = Count() - 1; i >= 0; --i)
        if (!Get(i)->MergeAnd(range)) Delete(i);
}

void COxrRangeList::MergeOr(const COxrRange& range) {
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->MergeOr(range)) return;
    for (int i = 0; i < Count(); ++i) {
        if (Get(i)->Low.Compare(range.Low) > 0) {
            Insert(i, new COxrRange(range));
            return;
        }
    }
    Add(new COxrRange(range));
}

void COxrRangeList::MergeOutside(const COxrRange& below, const COxrRange& above) {
    std::unique_ptr<COxrRangeList> copy(Clone());
    MergeAnd(below);
    copy->MergeAnd(above);
    for (int i = copy->Count() - 1; i >= 0; --i) MergeOr(*copy->Get(i));
}

uint32_t COxrRangeList::GetRangeWidth() const {
    uint64_t sum = 0;
    for (int i = 0; i < Count(); ++i) sum += Get(i)->GetWidth();
    return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(sum);
}

void COxrRangeList::Merge(int code, const COxrValue& value) {
    using B = COxrBorderPt;
    const COxrValue none;
    COxrRange r;
    switch (code) {
    case oxr::OpLes:
    case oxr::OpLesEql:
        r.SetRange(B::MinusInf, none, false, B::Value, value, code == oxr::OpLesEql);
        MergeAnd(r);
        return;
    case oxr::OpEql:
        r.SetRange(B::Value, value, true, B::Value, value, true);
        MergeAnd(r);
        return;
    case oxr::OpGrtEql:
    case oxr::OpGrt:
        r.SetRange(B::Value, value, code == oxr::OpGrtEql, B::PlusInf, none, false);
        MergeAnd(r);
        return;
    case oxr::OpNotEql: {
        COxrRange above;
        r.SetRange(B::MinusInf, none, false, B::Value, value, false);
        above.SetRange(B::Value, value, false, B::PlusInf, none, false);
        MergeOutside(r, above);
        return;
    }
    case oxr::OpLike:
    case oxr::OpNotLike: {
        // The texts that start with the pattern's literal prefix lie in [prefix, prefix with its last byte
        // raised by one); an empty prefix leaves everything.
        const bool text = OxrIsTextType(value.GetType());
        AnsiString prefix = COxrValue::LikeKeyValue(text ? value.GetString() : value.ToDisp());
        if (prefix.IsEmpty()) return;
        COxrValue low;
        low.FromDisp(value.GetType(), prefix);
        COxrValue high(low);
        // The last byte before a text's NUL, or the last key byte of a number.
        high.Increment(0, low.GetSize() - (text ? 2 : 1), 1);
        if (code == oxr::OpLike) {
            r.SetRange(B::Value, low, true, B::Value, high, false);
            MergeAnd(r);
        } else if (PrefixDecidesLike(text ? value.GetString().c_str() : "")) {
            // Only when the prefix alone decides the match may its texts be left out; with anything after
            // the wildcard ("ab%z") a text such as "abc" starts with the prefix and still does not match.
            COxrRange above;
            r.SetRange(B::MinusInf, none, false, B::Value, low, false);
            above.SetRange(B::Value, high, true, B::PlusInf, none, false);
            MergeOutside(r, above);
        }
        return;
    }
    case oxr::OpAll:
        return;
    default:
        // REJ, the connectives and unknown codes: (plus infinity, minus infinity) holds no value.
        r.SetRange(B::PlusInf, none, false, B::MinusInf, none, false);
        MergeAnd(r);
        return;
    }
}
