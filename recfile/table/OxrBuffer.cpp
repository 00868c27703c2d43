// COxrBuffer: growable byte buffer with big-endian appends and reads.
#include "recfile/table/OxrBuffer.h"

#include <algorithm>
#include <cstring>

#include "recfile/values/OxrBigEndian.h"

// Keeps a written length and a read position inside one vector, whose full size serves as the
// capacity. Appends make room first, write at length_ and then advance it, while the sequential
// Get calls decode at ptr_ and advance it only on success. The methods here keep ptr_ between 0
// and length_, so a failed read can be followed by another attempt at the same place.
COxrBuffer::COxrBuffer(int capacity) : bytes_(static_cast<size_t>(std::max(capacity, 0))) {}

void COxrBuffer::Clear() {
    length_ = 0;
    ptr_ = 0;
}

// Adds to the whole capacity, not just the shortfall: a full 512-byte buffer asked for 4 more
// becomes 1024. The resize may move the storage, so pointers taken earlier from Data() or the text
// Get no longer hold.
void COxrBuffer::Grow(int n) { bytes_.resize(static_cast<size_t>(Capacity() + std::max(n, step_))); }

void COxrBuffer::Add(unsigned short v) {
    unsigned char b[2];
    oxrbe::Put16(b, v);
    Add(b, 2);
}

void COxrBuffer::Fill(unsigned char byte, int n) {
    if (n <= 0) return;
    Reserve(n);
    std::memset(bytes_.data() + length_, byte, static_cast<size_t>(n));
    length_ += n;
}

void COxrBuffer::SetLength(int n) {
    if (n < 0) n = 0;
    if (n > length_) Reserve(n - length_);
    length_ = n;
    // Shortening can leave the read position past the new end, so it is pulled back.
    ptr_ = std::min(ptr_, length_);
}

void COxrBuffer::SetPtr(int position) { ptr_ = std::clamp(position, 0, length_); }

bool COxrBuffer::Get(int* out) {
    if (length_ - ptr_ < 4) return false;
    *out = GetInt(ptr_);
    ptr_ += 4;
    return true;
}

bool COxrBuffer::Get(char** out) {
    if (ptr_ >= length_) return false;
    const unsigned char* start = bytes_.data() + ptr_;
    const void* nul = std::memchr(start, 0, static_cast<size_t>(length_ - ptr_));
    if (!nul) return false;
    *out = reinterpret_cast<char*>(const_cast<unsigned char*>(start));
    ptr_ += static_cast<int>(static_cast<const unsigned char*>(nul) - start) + 1;
    return true;
}

int COxrBuffer::GetInt(int position) const {
    if (position < 0 || position + 4 > length_) return 0;
    return static_cast<int>(oxrbe::Get32(bytes_.data() + position));
}

unsigned short COxrBuffer::GetUShort(int position) const {
    if (position < 0 || position + 2 > length_) return 0;
    return static_cast<unsigned short>(oxrbe::Get16(bytes_.data() + position));
}
