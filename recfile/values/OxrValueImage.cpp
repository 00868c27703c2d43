// COxrValue and COxrValueList images: a value's whole state as bytes, so that a row built on one thread
// reaches another as one compact run of bytes rather than as objects both threads touch.
// Value image: a head byte (the type when below 31, else 31 and the type as 4 bytes after; 0x20 null,
// 0x40 a display text, 0x80 long sizes), the key size and, with a display text, its length (1 byte each, or
// 4 with long sizes; machine order), then the key bytes and the display text. List image: the count (1
// byte, or 255 and 4 bytes), then the values.
#include <cstring>

#include "recfile/values/OxrValue.h"

namespace {
constexpr unsigned char kTypeMask = 0x1F;
constexpr unsigned char kNull = 0x20;
constexpr unsigned char kHasDisp = 0x40;
constexpr unsigned char kLong = 0x80;
constexpr int kShortMax = 0xFF;

template <class T>
unsigned char* Put(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
    return p + sizeof v;
}

template <class T>
T Take(const unsigned char*& p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

bool ShortType(int type) { return type >= 0 && type < kTypeMask; }
}  // namespace

size_t COxrValue::ImageSize() const {
    const size_t dispLen = hasDisp_ ? disp_.Length() : 0;
    const bool wide = size_ > kShortMax || dispLen > kShortMax;
    return 1 + (ShortType(type_) ? 0 : 4) + (wide ? 4 : 1) * (hasDisp_ ? 2 : 1) + static_cast<size_t>(size_) + dispLen;
}

unsigned char* COxrValue::WriteImage(unsigned char* p) const {
    const size_t dispLen = hasDisp_ ? disp_.Length() : 0;
    const bool wide = size_ > kShortMax || dispLen > kShortMax;
    const bool shortType = ShortType(type_);
    *p++ = static_cast<unsigned char>((shortType ? type_ : kTypeMask) | (null_ ? kNull : 0) |
                                      (hasDisp_ ? kHasDisp : 0) | (wide ? kLong : 0));
    if (!shortType) p = Put<int32_t>(p, type_);
    if (wide) {
        p = Put<uint32_t>(p, static_cast<uint32_t>(size_));
        if (hasDisp_) p = Put<uint32_t>(p, static_cast<uint32_t>(dispLen));
    } else {
        *p++ = static_cast<unsigned char>(size_);
        if (hasDisp_) *p++ = static_cast<unsigned char>(dispLen);
    }
    CopyBytes(p, Data(), size_);
    p += size_;
    if (dispLen > 0) std::memcpy(p, disp_.c_str(), dispLen);
    return p + dispLen;
}

size_t COxrValue::FromImage(const unsigned char* p) {
    const unsigned char* at = p;
    const unsigned char head = *at++;
    type_ = (head & kTypeMask) != kTypeMask ? head & kTypeMask : Take<int32_t>(at);
    int size;
    size_t dispLen = 0;
    if (head & kLong) {
        size = static_cast<int>(Take<uint32_t>(at));
        if (head & kHasDisp) dispLen = Take<uint32_t>(at);
    } else {
        size = *at++;
        if (head & kHasDisp) dispLen = *at++;
    }
    SetBytes(at, size);
    at += size;
    null_ = (head & kNull) != 0;
    hasDisp_ = (head & kHasDisp) != 0;
    if (dispLen > 0)
        disp_ = AnsiString(reinterpret_cast<const char*>(at), static_cast<int>(dispLen));
    else if (!disp_.IsEmpty())
        disp_ = AnsiString();
    at += dispLen;
    return static_cast<size_t>(at - p);
}

void COxrValueList::AppendImage(std::vector<unsigned char>& out) const {
    const bool shortCount = Count() < kShortMax;
    size_t need = shortCount ? 1 : 5;
    for (int i = 0; i < Count(); ++i) need += Get(i)->ImageSize();
    const size_t at = out.size();
    // One resize for the whole row; a batch's buffer keeps its capacity from row to row.
    out.resize(at + need);
    unsigned char* p = out.data() + at;
    if (shortCount) {
        *p++ = static_cast<unsigned char>(Count());
    } else {
        *p++ = kShortMax;
        p = Put<uint32_t>(p, static_cast<uint32_t>(Count()));
    }
    for (int i = 0; i < Count(); ++i) p = Get(i)->WriteImage(p);
}

size_t COxrValueList::FromImage(const unsigned char* p) {
    const unsigned char* at = p;
    int count = *at++;
    if (count == kShortMax) count = static_cast<int>(Take<uint32_t>(at));
    while (Count() > count) {
        delete Get(Count() - 1);
        TList::Delete(Count() - 1);
    }
    for (int i = 0; i < count; ++i) {
        if (i == Count()) Add(new COxrValue());
        COxrValue* v = static_cast<COxrValue*>(Items(i));
        if (!v) {
            v = new COxrValue();
            SetItem(i, v);
        }
        at += v->FromImage(at);
    }
    return static_cast<size_t>(at - p);
}
