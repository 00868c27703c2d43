// Typed column values: reading, display, comparison and keyword lists.
#include "recfile/values/OxrValue.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "recfile/values/CommaText.h"
#include "recfile/values/KeywordCmp.h"
#include "recfile/values/LikeCmp.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/values/OxrIntKey.h"
#include "recfile/values/OxrRealForm.h"
#include "rtl/CScan.h"
#include "rtl/CodePage.h"
#include "rtl/StringList.h"

namespace {
const char ErrorText[] = "#ERROR#";

// Writes the text of v as printf's "%d", "%u" or "%lg" writes it (to_chars in general form with 6
// significant digits follows "%g" exactly, in the "C" locale) at out, which has room for end - out bytes.
template <class Number>
char* WriteNumber(char* out, char* end, Number v) {
    if constexpr (std::is_floating_point_v<Number>)
        return std::to_chars(out, end, v, std::chars_format::general, 6).ptr;
    else
        return std::to_chars(out, end, v).ptr;
}
constexpr uint32_t ErrorMarker32 = 0xFFFFFFFFu;

// The int key form flips the sign bit so that negative numbers sort before positive ones.
constexpr uint32_t IntSignFlip = 0x80000000u;
}  // namespace

// A value is its key bytes, its type and a null flag, with an optional display text beside them.
// Comparisons work mainly on the key bytes, while display prefers the kept text, so a method that
// replaces the bytes must also replace or clear that text.
COxrValue::COxrValue() { SetText(""); null_ = true; }

// A new typed value is null but still holds readable bytes: numbers get the error marker, which
// displays as nothing, and texts get a single NUL, so that Text() has an end to find.
COxrValue::COxrValue(OxrValueType type) : type_(type) {
    switch (type) {
    case OxrTypeInt:
    case OxrTypeUnsigned: SetErrorMarker(IntSize); break;
    case OxrTypeReal: SetErrorMarker(RealSize); break;
    case OxrTypeString:
    case OxrTypeKeyword: SetText(""); break;
    default: SetErrorMarker(IntSize); break;
    }
    null_ = true;
}

COxrValue::COxrValue(uint32_t v) : null_(false), type_(OxrTypeUnsigned) { oxrbe::Put32(Allocate(IntSize), v); }

COxrValue::COxrValue(const char* text) : null_(false), type_(OxrTypeString) { SetText(text); }

COxrValue::COxrValue(const COxrValue& other) { *this = other; }

COxrValue& COxrValue::operator=(const COxrValue& other) {
    // Returning early keeps SetBytes from being handed this value's own bytes as its source.
    if (this == &other) return *this;
    SetBytes(other.Data(), other.size_);
    textWhole_ = other.textWhole_;
    null_ = other.null_;
    type_ = other.type_;
    hasDisp_ = other.hasDisp_;
    disp_ = other.disp_;
    return *this;
}

void COxrValue::SetText(const char* text) {
    if (!text) text = "";
    // The size counts the NUL, so an empty text has size 1; IsNull and WriteDisp rely on this.
    SetBytes(text, static_cast<int>(std::strlen(text)) + 1);
    textWhole_ = true;
}

void COxrValue::SetErrorMarker(int n) { std::memset(Allocate(n), 0xFF, static_cast<size_t>(n)); }

bool COxrValue::IsNumeric() const { return OxrIsNumericType(type_); }

bool COxrValue::HoldsErrorMarker() const {
    // Compared over the value's own size, so a cleared value (size 0) counts as the marker too. An int's
    // four bytes are compared at once: every number of every fetched row is asked.
    const unsigned char* d = Data();
    if (size_ == IntSize) {
        uint32_t bits;
        std::memcpy(&bits, d, IntSize);
        return bits == ErrorMarker32;
    }
    for (int i = 0; i < size_; ++i)
        if (d[i] != 0xFF) return false;
    return true;
}

const char* COxrValue::Text() const { return size_ > 0 ? reinterpret_cast<const char*>(Data()) : ""; }

void COxrValue::FromDisp(OxrValueType type, const char* text) {
    type_ = type;
    FromDisp(text);
}

// The type stays and decides how text is read. Numbers keep the given text beside the key: a real
// read from "12.50" stores the digits 125000000 but still displays "12.50". An unreadable number
// stores the error marker and keeps its text too, which IsNull scans.
void COxrValue::FromDisp(const char* text) {
    null_ = false;
    switch (type_) {
    case OxrTypeInt:
    case OxrTypeUnsigned: {
        uint32_t key;
        if (!oxr::IntKeyFromText(type_ == OxrTypeInt, text, key)) SetErrorMarker(IntSize);
        else oxrbe::Put32(Allocate(IntSize), key);
        SetDisp(text);
        break;
    }
    case OxrTypeReal:
        StrToReal(text, Allocate(RealSize));
        SetDisp(text);
        break;
    case OxrTypeString:
    case OxrTypeKeyword:
        ClearDisp();
        SetText(text);
        break;
    default:
        ClearDisp();
        Allocate(0);
        break;
    }
}

void COxrValue::SetDisp(const char* text) {
    // Written over the text before, in its store: a value filled again and again allocates no text. An
    // append to the emptied text copies without the general replace that an assign goes through.
    hasDisp_ = true;
    std::string& disp = disp_.str();
    disp.clear();
    if (text) disp.append(text, std::strlen(text));
}

AnsiString COxrValue::ToDisp() const {
    // Numbers do not take this short way, because a kept text must not show when the key is the
    // error marker; WriteDisp checks that first.
    if (hasDisp_ && !IsNumeric()) return disp_;
    std::string text;
    AppendDisp(text);
    return AnsiString(std::move(text));
}

void COxrValue::AppendDisp(std::string& out) const {
    const size_t at = out.size();
    // The string is first grown to the upper bound, then cut back to where WriteDisp stopped.
    // DispBound must therefore never be less than what WriteDisp can write.
    out.resize(at + DispBound());
    out.resize(static_cast<size_t>(WriteDisp(out.data() + at) - out.data()));
}

// Writes no closing NUL and checks no room: the caller provides DispBound() bytes and takes the
// length from the returned end. The error marker is tested before the kept text, so an unreadable
// number displays as nothing.
char* COxrValue::WriteDisp(char* out) const {
    if (IsNumeric() && HoldsErrorMarker()) return out;
    if (hasDisp_) {
        const std::string& text = disp_.str();
        CopyBytes(reinterpret_cast<unsigned char*>(out), text.data(), static_cast<int>(text.size()));
        return out + text.size();
    }
    char* const end = out + NumberBound;
    switch (type_) {
    // Numbers are written straight into the text, without the parse of a format text: a fetch formats
    // every number of every row.
    case OxrTypeInt: return WriteNumber(out, end, GetInt());
    case OxrTypeUnsigned: return WriteNumber(out, end, GetUnsigned());
    case OxrTypeString:
    case OxrTypeKeyword: {
        // The text ends at its NUL, which lies inside the key form's size bytes: at its end when the
        // value was read to it (every value of a fetched row), so that no scan finds it again.
        const size_t n = textWhole_ ? static_cast<size_t>(size_ - 1)
                         : size_ > 0 ? strnlen(Text(), static_cast<size_t>(size_))
                                     : 0;
        CopyBytes(reinterpret_cast<unsigned char*>(out), Text(), static_cast<int>(n));
        return out + n;
    }
    case OxrTypeReal: {
        static const unsigned char zeros[RealSize] = {};
        // Six zero bytes are not the number zero, whose form begins 80 80; they display as
        // nothing, as does a real of the wrong size.
        if (size_ != RealSize || std::memcmp(Data(), zeros, RealSize) == 0) return out;
        return WriteNumber(out, end, RealFromKey(Data()));
    }
    default:
        std::memcpy(out, ErrorText, sizeof ErrorText - 1);
        return out + sizeof ErrorText - 1;
    }
}

int COxrValue::FromMem(const unsigned char* p) { return FromMem(p, -1); }

// Reads a stored value of the current type at p and returns the bytes it took, so that a caller
// can step to the next one. A textLen of 0 or more is the text's length without its NUL; a
// negative one has the NUL searched for. Only the text types use it.
int COxrValue::FromMemOther(const unsigned char* p, int textLen) {
    null_ = false;
    switch (type_) {
    case OxrTypeString:
    case OxrTypeKeyword: {
        ClearDisp();
        int n = (textLen >= 0 ? textLen : static_cast<int>(std::strlen(reinterpret_cast<const char*>(p)))) + 1;
        SetBytes(p, n);
        textWhole_ = true;
        return n;
    }
    // A stored real is its six key bytes followed by its display text and a NUL, so "12.5" takes 6
    // + 4 + 1 = 11 bytes. With an empty text the display is worked out from the key.
    case OxrTypeReal: {
        SetBytes(p, RealSize);
        const char* text = reinterpret_cast<const char*>(p + RealSize);
        int n = static_cast<int>(std::strlen(text));
        hasDisp_ = n > 0;
        disp_ = n > 0 ? AnsiString(text, n) : AnsiString();
        return RealSize + n + 1;
    }
    case OxrTypeInt:
    case OxrTypeUnsigned:
        ClearDisp();
        SetBytes(p, IntSize);
        return IntSize;
    default: return 0;
    }
}

// Stores v as it is, without the step down that IntKeyFromText makes, so 0xFFFFFFFF reads back as
// the error marker.
void COxrValue::SetUnsigned(uint32_t v) {
    type_ = OxrTypeUnsigned;
    null_ = false;
    ClearDisp();
    oxrbe::Put32(Allocate(IntSize), v);
}

// Takes n bytes that need no NUL of their own and adds one. A NUL among them ends the text early
// for Text() and the comparisons.
void COxrValue::SetString(const char* text, int n) {
    type_ = OxrTypeString;
    null_ = false;
    ClearDisp();
    unsigned char* d = Allocate(n + 1);
    std::memcpy(d, text, static_cast<size_t>(n));
    d[n] = 0;
}

// Undoes the sign flip: the key 80000005 gives 5 and 7FFFFFFF gives -1. The error marker would
// come out as 2147483647, so a caller who must tell them apart asks IsNaN first.
int32_t COxrValue::GetInt() const {
    if (size_ != IntSize) return 0;
    return static_cast<int32_t>(oxrbe::Get32(Data()) ^ IntSignFlip);
}

uint32_t COxrValue::GetUnsigned() const { return size_ == IntSize ? oxrbe::Get32(Data()) : 0; }

AnsiString COxrValue::GetString() const { return AnsiString(Text()); }

double COxrValue::GetReal() const {
    // RealFromKey must not be given the error marker, so it is caught here together with a cleared
    // value.
    if (size_ != RealSize || HoldsErrorMarker()) return std::numeric_limits<double>::quiet_NaN();
    return RealFromKey(Data());
}

bool COxrValue::IsNaN() const { return IsNumeric() && HoldsErrorMarker(); }

// The flag decides first, then the content. A text is null when it holds no more than its NUL. An
// int without a display text is judged by its size alone, so the error marker does not make it
// null; with one, that text must scan as a number. A real needs a display text that scans.
bool COxrValue::IsNull() const {
    if (null_) return true;
    switch (type_) {
    case OxrTypeString:
    case OxrTypeKeyword: return size_ < 2;
    case OxrTypeInt:
    case OxrTypeUnsigned: {
        if (!hasDisp_) return size_ != IntSize;
        uint32_t bits;
        return !CScanInt32(disp_.c_str(), bits);
    }
    case OxrTypeReal: {
        double d;
        return !(hasDisp_ && size_ == RealSize && CScanDouble(disp_.c_str(), d));
    }
    default: return true;
    }
}

// The type is kept, so a cleared number has size 0, counts as holding the error marker and can be
// filled again with FromDisp.
void COxrValue::Clear() {
    ClearDisp();
    Allocate(0);
    null_ = true;
}

// Since the key forms sort in byte order, this orders numbers by value as well as texts. When one
// value is the beginning of the other, the shorter one comes first.
int COxrValue::CompareBytes(const COxrValue& other) const {
    int n = size_ < other.size_ ? size_ : other.size_;
    const unsigned char* a = Data();
    const unsigned char* b = other.Data();
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    return size_ - other.size_;
}

namespace {
// The sign is worked out by comparing, because a difference such as 0.5 would become 0 when cast
// to int.
int CompareNumbers(double a, double b) { return a > b ? 1 : a < b ? -1 : 0; }
}  // namespace

// The left value's type chooses the comparison, so the order of the operands matters. The keyword
// list "a,b" against the text "b" gives 0, since one keyword matches, while the string "b" against
// the list "a,b" gives 1.
int COxrValue::Compare(const COxrValue& other) const {
    if (type_ == OxrTypeString && OxrIsTextType(other.type_)) {
        const unsigned char* a = reinterpret_cast<const unsigned char*>(Text());
        const unsigned char* b = reinterpret_cast<const unsigned char*>(other.Text());
        for (; *a && *a == *b; ++a, ++b) {
        }
        return static_cast<int>(*a) - static_cast<int>(*b);
    }
    if (type_ == OxrTypeKeyword && OxrIsTextType(other.type_)) return keyword_cmp(Text(), other.Text(), ',');
    if ((type_ == OxrTypeInt || type_ == OxrTypeUnsigned) && other.type_ == type_ && size_ == IntSize &&
        other.size_ == IntSize) {
        // Two whole ints (or unsigneds) as words, with the answer the general road gives: the error marker
        // first, else the difference of the first differing key bytes.
        const uint32_t a = oxrbe::Get32(Data()), b = oxrbe::Get32(other.Data());
        if (a == ErrorMarker32) return b == ErrorMarker32 ? 0 : -1;
        const uint32_t differ = a ^ b;
        // This must come before the next line, as __builtin_clz has no defined result for 0.
        if (differ == 0) return 0;
        // Rounds the leading zero bits down to whole bytes to find the first differing byte. For
        // 80000005 and 80000105 differ is 100 hex with 23 leading zeros, rounded to 16, so shift
        // is 8 and the answer 0 - 1 = -1.
        const int shift = 24 - (__builtin_clz(differ) & ~7);
        return static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    }
    if (IsNaN()) return other.IsNaN() ? 0 : -1;
    // The key keeps only nine digits, so "1" and "1.0000000001" have equal keys; the kept texts
    // tell them apart. If either does not scan, the key bytes decide.
    if (type_ == OxrTypeReal && hasDisp_ && other.hasDisp_) {
        double a, b;
        if (CScanDouble(disp_.c_str(), a) && CScanDouble(other.disp_.c_str(), b)) return CompareNumbers(a, b);
    }
    return CompareBytes(other);
}

// Only text comparisons have an SE order. Other values are compared by their bytes, without the
// error marker and display text steps of Compare.
int COxrValue::CompareSE(const COxrValue& other) const {
    if (type_ == OxrTypeString && OxrIsTextType(other.type_)) return strcmp_se(Text(), other.Text());
    if (type_ == OxrTypeKeyword && OxrIsTextType(other.type_)) return keyword_cmp_se(Text(), other.Text(), ',');
    return CompareBytes(other);
}

// A string must match as a whole, and only against a pattern of type string. For a keyword list
// one matching keyword is enough: "red, blue" matches "bl%" through its second keyword.
bool COxrValue::LikeCompare(const COxrValue& pattern) const {
    if (type_ == OxrTypeString && pattern.type_ == OxrTypeString) return LikeCmp(Text(), pattern.Text());
    if (type_ != OxrTypeKeyword || !OxrIsTextType(pattern.type_)) return false;
    const char* p = Text();
    while (IsKeywordBlank(*p)) ++p;
    for (;;) {
        const char* stop = p;
        if (LikeCmpAt(p, pattern.Text(), ',', &stop)) return true;
        // The search for the comma goes on from where the match failed. That place is on a
        // character boundary and not beyond this keyword, so no keyword is missed and no trail
        // byte is taken for a comma.
        p = stop;
        while (*p && *p != ',') p += MbcsCharLenZ(p);
        if (!*p) return false;
        ++p;
        while (IsKeywordBlank(*p)) ++p;
    }
}

// Adds to list without clearing it; the new values then belong to the list, and ClearObj deletes
// them. Pieces that are empty or blank are left out, and so are texts already there: "red,
// blue,,red" adds red and blue. Blanks after a keyword stay part of it.
void COxrValue::GetKeywordList(COxrValueList* list) const {
    if (type_ != OxrTypeKeyword || !list) return;
    const char* p = Text();
    if (!*p) return;
    for (;;) {
        const char* piece = p;
        while (*p && *p != ',') p += MbcsCharLenZ(p);
        const char* start = piece;
        while (start < p && IsKeywordBlank(*start)) ++start;
        if (start < p) {
            auto* v = new COxrValue(AnsiString(start, static_cast<int>(p - start)).c_str());
            if (list->IndexOf(*v) >= 0) {
                delete v;
            } else {
                list->Add(v);
            }
        }
        if (!*p) return;
        ++p;
    }
}

// Treats bytes first to last as one big-endian number and adds delta: 01 FF plus 1 gives 02 00,
// and 02 00 minus 1 gives 01 FF. A carry out of the first byte is lost, and a range outside the
// value changes nothing.
void COxrValue::Increment(int first, int last, int delta) {
    if (delta == 0 || first < 0 || last >= size_ || first > last) return;
    // A carry may leave a NUL inside a text.
    textWhole_ = false;
    unsigned char* d = Data();
    long long carry = delta;
    for (int i = last; i >= first && carry != 0; --i) {
        long long v = d[i] + carry;
        long long low = v & 0xFF;  // two's complement low byte, also for negative sums
        d[i] = static_cast<unsigned char>(low);
        // Taking low away first leaves an exact multiple of 256, so the division does not round,
        // also when borrowing: (-1 - 255) / 256 is -1.
        carry = (v - low) / 256;
    }
}

// Gives the literal beginning that a text must have to match the pattern, up to the first '%' that
// is not escaped: "ab\%c%d" gives "ab%c". A single '\' at the end is dropped.
AnsiString COxrValue::LikeKeyValue(const char* pattern) {
    std::string out;
    const char* p = pattern ? pattern : "";
    while (*p && *p != '%') {
        if (*p == '\\') {
            ++p;
            if (!*p) break;
        }
        if (IsLeadByte(static_cast<unsigned char>(*p))) {
            if (!p[1]) break;  // a lead byte at the very end is dropped
            out.append(p, 2);
            p += 2;
        } else {
            out += *p++;
        }
    }
    return AnsiString(std::move(out));
}

// The leading :: reaches the global function; without it the method would call itself.
bool COxrValue::IsLeadByte(unsigned char c) { return ::IsLeadByte(c); }

// Tells what byte n of text is: 0 a single byte, 1 a lead byte, 2 a trail byte. The scan starts at
// the beginning because a trail byte can have the value of a lead byte or of a plain character.
int COxrValue::MultiByteType(const char* text, int n) {
    if (n < 0 || !text) return 0;
    int type = 0;
    for (int i = 0; i <= n; ++i) {
        type = type == 1 ? 2 : ::IsLeadByte(static_cast<unsigned char>(text[i])) ? 1 : 0;
        if (!text[i] && i < n) return 0;  // past the end of the text
    }
    return type;
}

bool COxrValue::IsRemoteFile(const char* name) { return name && name[0] == '/' && name[1] == '/'; }

// Searches from the end, so of several equal entries the last is found. The value sought is the
// left operand of Compare, so a keyword list finds an entry that equals one of its keywords.
int COxrValueList::IndexOf(const COxrValue& value) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (value.Compare(*Get(i)) == 0) return i;
    return -1;
}

// The values are cloned as well, since ClearObj deletes what a list holds and two lists must not
// share them. The caller owns the new list.
COxrValueList* COxrValueList::Clone() const {
    auto* copy = new COxrValueList;
    for (int i = 0; i < Count(); ++i) copy->Add(Get(i)->Clone());
    return copy;
}

// Deletes the values before dropping the pointers to them; a pointer to one of them kept elsewhere
// is invalid afterwards.
void COxrValueList::ClearObj() {
    for (int i = Count() - 1; i >= 0; --i) delete Get(i);
    TList::Clear();
}

void COxrValueList::TakeFrom(COxrValueList& other) {
    // Without this test ClearObj would delete the very values that are to be taken.
    if (&other == this) return;
    ClearObj();
    // This list is empty by now, so the swap hands over the values with their ownership and leaves
    // other empty.
    RawItems().swap(other.RawItems());
}

// Works from the display texts, so a number holding the error marker gives an empty item. The
// values "a b" and "c" give "a b" in double quotes, a comma and a bare c.
AnsiString COxrValueList::GetCommaText() const {
    TStringList texts;
    for (int i = 0; i < Count(); ++i) texts.Add(Get(i)->ToDisp());
    return List2CommaText_a(texts, false);
}
