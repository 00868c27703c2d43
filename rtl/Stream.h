// Byte streams of the class library: the abstract TStream, a growing memory stream and a file stream.
#pragma once
#include <cstdio>
#include <string>

#include "rtl/AnsiString.h"

enum TSeekOrigin { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TStream {
public:
    TStream() = default;
    virtual ~TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Reads up to count bytes; returns the number read (fewer at the end).
    virtual long Read(void* buffer, long count) = 0;
    // Writes count bytes; returns the number written.
    virtual long Write(const void* buffer, long count) = 0;
    // Moves the position; returns the new position.
    virtual long long Seek(long long offset, TSeekOrigin origin) = 0;
    long long Position() { return Seek(0, soFromCurrent); }
    void SetPosition(long long p) { Seek(p, soFromBeginning); }
    virtual long long Size();
    // Reads or writes exactly count bytes; false when fewer were moved.
    bool ReadBuffer(void* buffer, long count) { return Read(buffer, count) == count; }
    bool WriteBuffer(const void* buffer, long count) { return Write(buffer, count) == count; }
};

class TMemoryStream : public TStream {
public:
    long Read(void* buffer, long count) override;
    long Write(const void* buffer, long count) override;
    long long Seek(long long offset, TSeekOrigin origin) override;
    long long Size() override { return static_cast<long long>(data_.size()); }
    const char* Memory() const { return data_.data(); }
    std::string& Bytes() { return data_; }
    void SetSize(long long n) { data_.resize(static_cast<size_t>(n)); if (pos_ > n) pos_ = n; }
    void Clear() { data_.clear(); pos_ = 0; }
    bool LoadFromFile(const AnsiString& name);
    bool SaveToFile(const AnsiString& name) const;

private:
    std::string data_;
    long long pos_ = 0;
};

enum TFileStreamMode { fmOpenRead, fmOpenWrite, fmOpenReadWrite, fmCreate };

// A stream over a file; Ok() tells whether the file opened.
class TFileStream : public TStream {
public:
    TFileStream(const AnsiString& name, TFileStreamMode mode);
    ~TFileStream() override;
    bool Ok() const { return f_ != nullptr; }
    long Read(void* buffer, long count) override;
    long Write(const void* buffer, long count) override;
    long long Seek(long long offset, TSeekOrigin origin) override;

private:
    std::FILE* f_ = nullptr;
};
