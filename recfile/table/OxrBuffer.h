// COxrBuffer: the growable byte buffer in which the table layer builds keys, header records, column
// definitions and record bodies, with big-endian appends and reads at a moving read position.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "recfile/values/OxrBigEndian.h"

class COxrBuffer {
public:
    // An empty buffer with room for capacity bytes; grows by at least 512 bytes when it must grow.
    explicit COxrBuffer(int capacity = 512);
    // Assignment copies the bytes, the growth step and the read position (as the same offset).
    COxrBuffer(const COxrBuffer& o) = default;
    COxrBuffer& operator=(const COxrBuffer& o) = default;

    // Length 0, read position back to the start; the capacity stays.
    void Clear();
    // Appends n bytes. Defined here: a body is built from an append per value.
    void Add(const void* bytes, int n) {
        if (n <= 0) return;
        Reserve(n);
        unsigned char* to = bytes_.data() + length_;
        // A number's 4 key bytes, the most common append, are one fixed-size move rather than a call.
        if (n == 4) std::memcpy(to, bytes, 4);
        else std::memcpy(to, bytes, static_cast<size_t>(n));
        length_ += n;
    }
    // Appends 2 bytes, big-endian.
    void Add(unsigned short v);
    // Appends 4 bytes, big-endian.
    void Add(unsigned int v) {
        Reserve(4);
        oxrbe::Put32(bytes_.data() + length_, v);
        length_ += 4;
    }
    // Appends n copies of byte.
    void Fill(unsigned char byte, int n);
    // Sets the length to n, growing the capacity as needed; bytes past the old length are zero when the
    // buffer had to grow and otherwise hold what they held before.
    void SetLength(int n);
    // Moves the read position (0 = start); it is clamped to the length.
    void SetPtr(int position);

    // Reads 4 bytes big-endian at the read position and moves past them; false when fewer remain.
    bool Get(int* out);
    // Gives the NUL-terminated text at the read position and moves past its NUL; false when no NUL lies
    // before the end of the buffer (the position then stays). The text lives in the buffer.
    bool Get(char** out);
    // Big-endian reads at an absolute position; 0 when the bytes lie outside the buffer.
    int GetInt(int position) const;
    unsigned short GetUShort(int position) const;

    unsigned char* Data() { return bytes_.data(); }
    const unsigned char* Data() const { return bytes_.data(); }
    int Length() const { return length_; }
    int Capacity() const { return static_cast<int>(bytes_.size()); }
    int Ptr() const { return ptr_; }

private:
    // Makes room for n more bytes past the length.
    void Reserve(int n) {
        if (n > 0 && length_ + n > Capacity()) Grow(n);
    }
    void Grow(int n);

    std::vector<unsigned char> bytes_;
    int step_ = 512;
    int length_ = 0;
    int ptr_ = 0;
};
