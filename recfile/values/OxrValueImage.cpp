// COxrValue and COxrValueList images: a value's whole state as bytes, so that a row built on one thread
// reaches another as one compact run of bytes rather than as objects both threads touch.
// Value image: type (1 byte), flags (1: null, hasDisp, wide sizes), the key size and, with a display
// text, its length (2 bytes each, or 4 when wide; machine order), then the key bytes and the display text.
#include <cstring>

#include "recfile/values/OxrValue.h"

namespace {
constexpr unsigned char kNull = 1;
constexpr unsigned char kHasDisp = 2;
constexpr unsigned char kWide = 4;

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
}  // namespace

size_t COxrValue::ImageSize() const {
    const size_t dispLen = hasDisp_ ? disp_.Length() : 0;
    const bool wide = size_ > 0xFFFF || dispLen > 0xFFFF;
    return 2 + (wide ? 4 : 2) * (hasDisp_ ? 2 : 1) + static_cast<size_t>(size_) + dispLen;
}

unsigned char* COxrValue::WriteImage(unsigned char* p) const {
    const size_t dispLen = hasDisp_ ? disp_.Length() : 0;
    const bool wide = size_ > 0xFFFF || dispLen > 0xFFFF;
    *p++ = static_cast<unsigned char>(type_);
    *p++ = static_cast<unsigned char>((null_ ? kNull : 0) | (hasDisp_ ? kHasDisp : 0) | (wide ? kWide : 0));
    if (wide) {
        p = Put<uint32_t>(p, static_cast<uint32_t>(size_));
        if (hasDisp_) p = Put<uint32_t>(p, static_cast<uint32_t>(dispLen));
    } else {
        p = Put<uint16_t>(p, static_cast<uint16_t>(size_));
        if (hasDisp_) p = Put<uint16_t>(p, static_cast<uint16_t>(dispLen));
    }
    CopyBytes(p, Data(), size_);
    p += size_;
    if (dispLen > 0) std::memcpy(p, disp_.c_str(), dispLen);
    return p + dispLen;
}

size_t COxrValue::FromImage(const unsigned char* p) {
    const unsigned char* at = p;
    type_ = static_cast<OxrValueType>(*at++);
    const unsigned char flags = *at++;
    const bool wide = (flags & kWide) != 0;
    const int size = wide ? static_cast<int>(Take<uint32_t>(at)) : Take<uint16_t>(at);
    size_t dispLen = 0;
    if (flags & kHasDisp) dispLen = wide ? Take<uint32_t>(at) : Take<uint16_t>(at);
    SetBytes(at, size);
    at += size;
    null_ = (flags & kNull) != 0;
    hasDisp_ = (flags & kHasDisp) != 0;
    if (dispLen > 0)
        disp_ = AnsiString(reinterpret_cast<const char*>(at), static_cast<int>(dispLen));
    else if (!disp_.IsEmpty())
        disp_ = AnsiString();
    at += dispLen;
    return static_cast<size_t>(at - p);
}

void COxrValueList::AppendImage(std::vector<unsigned char>& out) const {
    size_t need = sizeof(uint32_t);
    for (int i = 0; i < Count(); ++i) need += Get(i)->ImageSize();
    const size_t at = out.size();
    // One resize for the whole row; a batch's buffer keeps its capacity from row to row.
    out.resize(at + need);
    unsigned char* p = Put<uint32_t>(out.data() + at, static_cast<uint32_t>(Count()));
    for (int i = 0; i < Count(); ++i) p = Get(i)->WriteImage(p);
}

size_t COxrValueList::FromImage(const unsigned char* p) {
    const unsigned char* at = p;
    const int count = static_cast<int>(Take<uint32_t>(at));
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
