// Memory and file streams.
#include "rtl/Stream.h"

#include <cstring>

#include "rtl/CodePage.h"
#include "rtl/Files.h"

// Moves bytes between a caller's buffer and either a string in memory or a C file, both behind one
// position. Size has no stored length to rely on: it seeks to the end, notes the position and
// seeks back, which the file stream inherits and the memory stream replaces.
long long TStream::Size() {
    long long here = Position();
    long long end = Seek(0, soFromEnd);
    Seek(here, soFromBeginning);
    return end;
}

long TMemoryStream::Read(void* buffer, long count) {
    if (count <= 0 || pos_ >= static_cast<long long>(data_.size())) return 0;
    long long n = static_cast<long long>(data_.size()) - pos_;
    if (n > count) n = count;
    std::memcpy(buffer, data_.data() + pos_, static_cast<size_t>(n));
    pos_ += n;
    return static_cast<long>(n);
}

long TMemoryStream::Write(const void* buffer, long count) {
    if (count <= 0) return 0;
    size_t end = static_cast<size_t>(pos_) + static_cast<size_t>(count);
    // After a seek past the end the gap is filled with zero bytes: writing 3 bytes at position 10
    // of a 4-byte stream makes it 13 long, with bytes 4 to 9 zero.
    if (end > data_.size()) data_.resize(end);
    std::memcpy(&data_[static_cast<size_t>(pos_)], buffer, static_cast<size_t>(count));
    pos_ = static_cast<long long>(end);
    return count;
}

long long TMemoryStream::Seek(long long offset, TSeekOrigin origin) {
    long long base = origin == soFromBeginning ? 0 : origin == soFromCurrent ? pos_ : static_cast<long long>(data_.size());
    long long p = base + offset;
    // Only the lower side is limited. A position past the end is kept, and Read returns 0 there.
    pos_ = p < 0 ? 0 : p;
    return pos_;
}

bool TMemoryStream::LoadFromFile(const AnsiString& name) {
    // Reading into a separate string leaves the old content and position untouched when the file
    // cannot be read.
    std::string d;
    if (!ReadWholeFile(name, d)) return false;
    data_.swap(d);
    pos_ = 0;
    return true;
}

bool TMemoryStream::SaveToFile(const AnsiString& name) const { return WriteWholeFile(name, data_); }

TFileStream::TFileStream(const AnsiString& name, TFileStreamMode mode) {
    // Both write modes other than fmCreate need an existing file and keep its content; fmCreate
    // empties it.
    const char* m = mode == fmOpenRead ? "rb" : mode == fmCreate ? "w+b" : "r+b";
    f_ = std::fopen(Cp932ToUtf8(name).c_str(), m);
}

TFileStream::~TFileStream() {
    if (f_) std::fclose(f_);
}

long TFileStream::Read(void* buffer, long count) {
    if (!f_ || count <= 0) return 0;
    return static_cast<long>(std::fread(buffer, 1, static_cast<size_t>(count), f_));
}

long TFileStream::Write(const void* buffer, long count) {
    if (!f_ || count <= 0) return 0;
    return static_cast<long>(std::fwrite(buffer, 1, static_cast<size_t>(count), f_));
}

long long TFileStream::Seek(long long offset, TSeekOrigin origin) {
    if (!f_) return 0;
    int w = origin == soFromBeginning ? SEEK_SET : origin == soFromCurrent ? SEEK_CUR : SEEK_END;
    std::fseek(f_, static_cast<long>(offset), w);
    return std::ftell(f_);
}
