// CSumVal: accumulation, merging into group heads, and the cell texts and numbers of the aggregate methods.
#include "summary/values/SumVal.h"

#include <cmath>
#include <limits>

#include "folders/columns/CapInfo.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"
#include "rtl/FloatOverflow.h"
#include "summary/values/OverflowReport.h"

namespace {
// Collects the cell values of an aggregate column and turns them into the text or number of its
// method. The constructor chooses the parts, and Add fills whichever exist, so later code tests
// the parts instead of the method. Sum merges one accumulator into a group head, after which the
// readers take the counts and parts from the head through Head(). Value and Flags are the
// exception: GetString writes them on the accumulator it was called on, and formula columns read
// them back from there. NaN stands for "no number" throughout.
const double kNoSumValue = std::numeric_limits<double>::quiet_NaN();

// Aggregate methods (a caption's kind).
enum Method { kCount = 0, kMin = 1, kMax = 2, kRange = 3, kSum = 4, kAverage = 5, kFormula = 6,
              kDistinct = 7, kVariance = 8, kStdDev = 9 };

bool IsTextType(int type) { return type == 0 || type == 3; }
bool IsNumberType(int type) { return type == 1 || type == 2; }

// Room the number array is made with.
constexpr size_t kNumbersInitial = 100;
}  // namespace

CSumVal::CSumVal(CCapInfo* cap) : Cap(cap) {
    if (!cap) return;
    const int method = SumMethod(cap->SumType);
    // Numbers is filled only together with Num, so for a text column it stays empty and Variance
    // gives NaN.
    if (method == kVariance || method == kStdDev) {
        Numbers = std::make_unique<std::vector<double>>();
        Numbers->reserve(kNumbersInitial);
    }
    if (method == kDistinct) {
        Distinct = std::make_unique<CSumDistinct>();
        // Leaving here keeps Num and Text null, so Add_g neither parses nor compares the values of
        // a distinct count.
        return;
    }
    if (cap->Flags & CCapInfo::FlagSumExtension) {
        Num = std::make_unique<NumPart>();
        Text = std::make_unique<TextPart>();
    } else if (IsNumberType(cap->Type)) {
        Num = std::make_unique<NumPart>();
    } else {
        Text = std::make_unique<TextPart>();
    }
}

CSumVal::~CSumVal() = default;

CSumVal::TParsed CSumVal::Parse(const AnsiString& value) {
    TParsed parsed;
    // A plain whole number of up to 15 digits (the common cell) is read here, exactly as the general
    // reading would read it; anything else goes through the general reading.
    const char* p = value.c_str();
    const char* end = p + value.Length();
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    // Fifteen digits stay below 2 to the 53rd, so the double holds the whole number exactly. The
    // sign is not counted among them; an empty text or a lone minus goes to the general reading.
    if (p < end && end - p <= 15) {
        long long v = 0;
        const char* q = p;
        for (; q < end && *q >= '0' && *q <= '9'; ++q) v = v * 10 + (*q - '0');
        if (q == end) {
            parsed.number = true;
            parsed.value = static_cast<double>(negative ? -v : v);
            // An integer has no negative zero, so the sign of "-0" is put back here.
            if (negative && v == 0) parsed.value = -0.0;
            return parsed;
        }
    }
    parsed.number = CCapInfo::Str2Double(&parsed.value, value);
    return parsed;
}

int CSumVal::Add(const AnsiString& value) {
    try {
        return Add_g(value);
    } catch (const EOverflow&) {
        ReportSumOverflow("CSumVal::Add");
        // Add_g raises Count before anything can throw, so the failed value is included in the
        // number returned.
        return Count;
    }
}

int CSumVal::Add(const AnsiString& value, const TParsed& parsed) {
    try {
        return Add_g(value, parsed);
    } catch (const EOverflow&) {
        ReportSumOverflow("CSumVal::Add");
        return Count;
    }
}

// Parsing is skipped when no numeric part would use the result.
int CSumVal::Add_g(const AnsiString& value) { return Add_g(value, Num ? Parse(value) : TParsed()); }

int CSumVal::Add_g(const AnsiString& value, const TParsed& parsed) {
    ++Count;
    if (Distinct) {
        // Texts go into the set in the form they have after the round trip, so that values which
        // become equal by it count once. The check saves the conversion for texts it would not
        // change.
        if (Cp932KeepsRoundTrip(value.data(), value.Length()))
            Distinct->Insert(value.str());
        else
            Distinct->Insert(Cp932RoundTrip(value).str());
    }
    const double x = parsed.value;
    if (Num && parsed.number) {
        const bool first = Num->Count == 0;
        ++Num->Count;
        // The first number must set all three fields, because the initial zeros are not values:
        // starting from 0, the numbers 5 and 9 would give a minimum of 0. With 5, 3 and 9 the part
        // ends at minimum 3, maximum 9 and sum 17.
        if (first) {
            Num->Min = Num->Max = Num->Sum = x;
        } else {
            Num->Sum = CheckedAdd(Num->Sum, x);
            if (x < Num->Min)
                Num->Min = x;
            else if (x > Num->Max)
                Num->Max = x;
        }
        if (Numbers) Numbers->push_back(x);
    }
    if (Text) {
        // Count was raised above, so 1 means the first value. Texts that hold no number take part,
        // and so does an empty one, which sorts lowest.
        if (Count == 1) {
            Text->Min = Text->Max = value;
        } else if (value < Text->Min) {
            Text->Min = value;
        } else if (value > Text->Max) {
            Text->Max = value;
        }
    }
    return Count;
}

int CSumVal::Add(const CSumVal* other) {
    // The values of a merged accumulator are already in its head; taking them again would count
    // them twice.
    if (!other || other->Count <= 0 || other->MergedInto) return Count;
    // The rank was worked out from the values before the merge and no longer holds.
    Rank = RankCount = 0;
    if (Num && other->Num) {
        const NumPart& o = *other->Num;
        if (o.Count > 0) {
            // With no numbers here yet, the other part is copied whole, since the zeros in Min and
            // Max must not be compared.
            if (Num->Count > 0) {
                if (o.Min < Num->Min) Num->Min = o.Min;
                if (o.Max > Num->Max) Num->Max = o.Max;
                Num->Sum = CheckedAdd(Num->Sum, o.Sum);
                Num->Count += o.Count;
                if (Numbers && other->Numbers) Numbers->insert(Numbers->end(), other->Numbers->begin(), other->Numbers->end());
            } else {
                *Num = o;
                if (other->Numbers) {
                    if (!Numbers) Numbers = std::make_unique<std::vector<double>>();
                    *Numbers = *other->Numbers;
                }
            }
        }
        Count += other->Count;
    }
    if (Text && other->Text) {
        if (Count > 0) {
            if (other->Text->Min < Text->Min) Text->Min = other->Text->Min;
            if (other->Text->Max > Text->Max) Text->Max = other->Text->Max;
        } else {
            *Text = *other->Text;
        }
        Count += other->Count;
    }
    if (Distinct && other->Distinct) Distinct->Merge(*other->Distinct);
    if (!other->Num && !other->Text) Count += other->Count;
    return Count;
}

void CSumVal::Sum(CSumVal* other) {
    try {
        Sum_g(other);
    } catch (const EOverflow&) {
        ReportSumOverflow("CSumVal::Sum");
    }
}

void CSumVal::Sum_g(CSumVal* other) {
    if (!other || other == this) return;
    // A merged accumulator passes the work on to its head, so the values land where the group is
    // read. The head itself is left out, as it cannot be merged into itself.
    if (MergedInto) {
        if (other != MergedInto) MergedInto->Sum(other);
        return;
    }
    // Saved is made only once and so keeps the state before the first merge: a head with 2 values
    // that takes in rows of 3 and 4 has a Count of 9, while Saved still has 2. It is attached
    // after the copy, so the copy has no Saved of its own.
    if (!Saved) {
        auto saved = std::make_unique<CSumVal>();
        saved->Assign2(this);
        Saved = std::move(saved);
    }
    // Merging the same accumulator a second time adds nothing.
    if (!other->MergedInto) Add(other);
    other->MergedInto = this;
}

double CSumVal::Variance() const {
    const CSumVal* h = Head();
    if (!h->Num || h->Num->Count <= 0 || !h->Numbers || h->Numbers->empty()) return kNoSumValue;
    const double n = h->Num->Count;
    // Example: 2, 4, 6 and 8 have the mean 5, the squares add up to 9 + 1 + 1 + 9 = 20, and the
    // result is 20 / 4 = 5. A step that overflows throws EOverflow.
    const double mean = h->Num->Sum / n;
    double squares = 0;
    for (double x : *h->Numbers) {
        const double d = CheckedSub(x, mean);
        squares = CheckedAdd(squares, CheckedMul(d, d));
    }
    return squares / n;
}

void CSumVal::GetAverage(AnsiString& text) const {
    const CSumVal* h = Head();
    // Only values that held a number are divided by: "4", "x" and "8" give 6.
    text = (h->Num && h->Num->Count > 0) ? FloatToStr(h->Num->Sum / h->Num->Count) : AnsiString();
}

void CSumVal::GetVariance(AnsiString& text) const {
    const double v = Variance();
    text = std::isnan(v) ? AnsiString() : FloatToStr(v);
}

void CSumVal::GetStdDeviation(AnsiString& text) const {
    const double v = Variance();
    text = std::isnan(v) ? AnsiString() : FloatToStr(std::sqrt(v));
}

void CSumVal::GetRank(AnsiString& text) const {
    const int rank = Head()->Rank;
    text = rank > 0 ? CFormat("%i", rank) : AnsiString();
}

void CSumVal::GetLastRank(AnsiString& text) const {
    const int count = Head()->RankCount;
    text = count > 0 ? CFormat("%i", count) : AnsiString();
}

bool CSumVal::GetString(CCapInfo* cap, AnsiString& text) {
    const CSumVal* h = Head();
    if (h->Count <= 0 || !cap) return false;
    // Derived captions point to the caption they stem from; the method is that root's.
    const CCapInfo* root = cap;
    // The limit of 64 steps ends the walk even if the Origin links form a circle.
    for (int depth = 0; root->Origin && depth < 64; ++depth) root = root->Origin;
    int method;
    if (root->Flags & CCapInfo::FlagSumExtension) {
        // The total kind sits four bits up: masked bits of 0x40 give 4, the sum. Only minimum to
        // average are accepted, so a formula column without such a kind shows nothing.
        method = static_cast<int>((root->Flags2 & CCapInfo::Flag2TotalMask) >> 4);
        if (method < kMin || method > kAverage) return false;
    } else {
        // A kind of -9996 becomes 4 and is treated as a sum.
        method = SumMethod(root->SumType);
    }
    const bool textType = IsTextType(cap->Type);
    const bool hasNumbers = h->Num && h->Num->Count > 0;
    double number = kNoSumValue;
    switch (method) {
        case kCount:
            // For a numeric source, "1", "x" and "2" count as 2; for other sources they count as
            // 3.
            number = IsNumberType(cap->SrcType) ? (h->Num ? h->Num->Count : 0) : h->Count;
            text = FloatToStr(number);
            break;
        case kMin:
        case kMax:
            if (textType) {
                text = h->Text ? (method == kMin ? h->Text->Min : h->Text->Max) : AnsiString();
                // A text has no number to store, so Value is cleared and FlagValueSet stays as it
                // was.
                Value = 0;
                return true;
            }
            if (hasNumbers) number = method == kMin ? h->Num->Min : h->Num->Max;
            text = FloatToStr(number);
            break;
        case kRange:
            if (textType) {
                const AnsiString lo = h->Text ? h->Text->Min : AnsiString();
                const AnsiString hi = h->Text ? h->Text->Max : AnsiString();
                // A single value is shown alone, several as smallest and largest with the wave
                // sign between. A range leaves Value and Flags untouched.
                text = h->Count == 1 ? lo : lo + " ～ " + hi;
            } else if (!hasNumbers) {
                text = root->NonNumMark;
            } else if (h->Count == 1) {
                text = FloatToStr(h->Num->Min);
            } else {
                text = FloatToStr(h->Num->Min) + " ～ " + root->CookedStr(FloatToStr(h->Num->Max));
            }
            return true;
        case kSum:
            if (hasNumbers) number = h->Num->Sum;
            text = FloatToStr(number);
            break;
        case kAverage:
            GetAverage(text);
            // For this type the text is cut at the point, not rounded: 7.9 shows as 7 and -2.5 as
            // -2. Value still receives the uncut average.
            if (cap->Type == 1) {
                const int dot = text.Pos(".");
                if (dot > 0) text = text.SubString(1, dot - 1);
            }
            if (hasNumbers) number = h->Num->Sum / h->Num->Count;
            break;
        case kDistinct: {
            const int n = h->Distinct ? h->Distinct->Count() : 0;
            number = n;
            text = CFormat("%i", n);
            break;
        }
        case kVariance:
        case kStdDev:
            number = Variance();
            if (method == kStdDev && !std::isnan(number)) number = std::sqrt(number);
            text = std::isnan(number) ? AnsiString() : FloatToStr(number);
            break;
        default:
            // Formula columns and derived methods show the value set from outside.
            if (!(Flags & FlagValueSet)) return false;
            // The text of a formula column is kept in Text->Min, and it is read from this
            // accumulator, not from the head.
            if (textType && Text)
                text = Text->Min;
            else if (std::isnan(Value))
                text = root->NonNumMark;
            else
                text = FloatToStr(Value);
            return true;
    }
    Value = number;
    // The flag is raised for NaN too; it says that Value was computed, not that it is a number.
    Flags |= FlagValueSet;
    // Replaces whatever the branches above wrote for NaN with the caption's own mark.
    if (std::isnan(number)) text = root->NonNumMark;
    return true;
}

bool CSumVal::GetDouble(const CCapInfo* cap, double& value) const {
    const CSumVal* h = Head();
    if (h->Count <= 0 || !cap) return false;
    const bool hasNumbers = h->Num && h->Num->Count > 0;
    double v = kNoSumValue;
    // Unlike GetString, this uses the caption's own kind and does not follow Origin.
    switch (SumMethod(cap->SumType)) {
        case kCount: v = h->Count; break;
        case kMin: if (hasNumbers) v = h->Num->Min; break;
        case kMax: if (hasNumbers) v = h->Num->Max; break;
        case kSum: if (hasNumbers) v = h->Num->Sum; break;
        case kAverage: if (hasNumbers) v = h->Num->Sum / h->Count; break;
        case kFormula:
            // A formula column has a number only after Value was set on this accumulator.
            if (!(Flags & FlagValueSet)) return false;
            v = Value;
            break;
        // An empty set is a valid 0, so this returns true at once.
        case kDistinct: value = h->Distinct ? h->Distinct->Count() : 0; return true;
        case kVariance: v = Variance(); break;
        // The root of NaN is NaN, so a column without numbers ends in the test below.
        case kStdDev: v = std::sqrt(Variance()); break;
        default: return false;
    }
    if (std::isnan(v)) return false;
    value = v;
    return true;
}

void CSumVal::Assign(const CSumVal* other) {
    if (!other || other == this) return;
    Count = other->Count;
    // A part missing on either side is skipped without notice; Assign2 matches the parts first for
    // a complete copy.
    if (Num && other->Num) *Num = *other->Num;
    if (Text && other->Text) *Text = *other->Text;
    Flags = other->Flags;
    Value = other->Value;
    RefValue = other->RefValue;
    Diff = other->Diff;
    Ratio = other->Ratio;
    Rank = other->Rank;
    RankCount = other->RankCount;
    if (Distinct && other->Distinct) *Distinct = *other->Distinct;
    // A copy of a merged accumulator reports the same head, which must therefore outlive the copy.
    MergedInto = other->MergedInto;
    if (Saved && other->Saved) Saved->Assign2(other->Saved.get());
    Cap = other->Cap;
    if (Numbers && other->Numbers) *Numbers = *other->Numbers;
}

void CSumVal::Assign2(const CSumVal* other) {
    if (!other || other == this) return;
    // Makes a part where only other has one and drops it where other has none; a part both have is
    // kept and overwritten by Assign.
    auto match = [](auto& mine, const auto& theirs, auto make) {
        if (theirs && !mine) mine = make();
        if (!theirs) mine.reset();
    };
    match(Num, other->Num, [] { return std::make_unique<NumPart>(); });
    match(Text, other->Text, [] { return std::make_unique<TextPart>(); });
    match(Distinct, other->Distinct, [] { return std::make_unique<CSumDistinct>(); });
    // Only an empty accumulator is made here; Assign fills it through Assign2, which builds its
    // parts in turn.
    match(Saved, other->Saved, [] { return std::make_unique<CSumVal>(); });
    match(Numbers, other->Numbers, [] {
        auto numbers = std::make_unique<std::vector<double>>();
        numbers->reserve(kNumbersInitial);
        return numbers;
    });
    Cap = other->Cap;
    // This must come last, because Assign fills only parts that exist.
    Assign(other);
}
