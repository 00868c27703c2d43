// Block-position arithmetic and extension-file names of the record-file format.
#include "recfile/engine/OxFormat.h"

#include <cstdio>

#include "rtl/CodePage.h"

namespace ox {

FilePlace SplitPosition(uint32_t pos) {
    if ((pos & 0x80000000u) == 0) return {0, pos};
    return {static_cast<int>((pos >> 24) & 0x7F) + 1, (pos << 7) & 0x7FFFFF80u};
}

uint32_t JoinPosition(int file, uint32_t offset) {
    if (file == 0) return offset;
    return 0x80000000u + (static_cast<uint32_t>(file - 1) << 24) + ((offset >> 7) & 0xFFFFFFu);
}

namespace {
// The end position split into file and offset, advanced by size: a block that crosses the mark still lies
// in the old file, and the next one starts in the next file at the amount by which the mark was passed.
FilePlace Advance(uint32_t end, uint32_t size) {
    FilePlace p = SplitPosition(end);
    p.offset += size;
    if (p.offset > kMainLimit) {
        p.offset -= kCrossing;
        ++p.file;
    }
    return p;
}
}  // namespace

uint32_t AdvanceEndPosition(uint32_t end, uint32_t size) {
    FilePlace p = Advance(end, size);
    return JoinPosition(p.file, p.offset);
}

bool AdvanceEndPositionExact(uint32_t end, uint32_t size, uint32_t& next) {
    FilePlace p = Advance(end, size);
    if (p.file > kMaxExtFiles || (p.file > 0 && (p.offset & 0x7F) != 0)) return false;
    next = JoinPosition(p.file, p.offset);
    return next < kEndLimit;
}

AnsiString ExtFileName(const AnsiString& mainName, int n) {
    // Find the last '.' after the last folder separator, stepping over double-byte characters so that
    // a trail byte 0x5C is never taken for '\'. A dot in the first character does not count.
    const char* s = mainName.c_str();
    const char* end = s + mainName.Length();
    int dot = -1;
    for (const char* p = s; p < end;) {
        int len = MbcsCharLen(p, end);
        if (len == 1) {
            if (*p == '/' || *p == '\\' || *p == ':') dot = -1;
            else if (*p == '.' && p != s) dot = static_cast<int>(p - s);
        }
        p += len;
    }
    char num[16];
    std::snprintf(num, sizeof num, "#%d", n);
    if (dot < 0) return mainName + num;
    return mainName.SubString(1, dot) + num + mainName.SubString(dot + 1, mainName.Length() - dot);
}

bool IsZeroKey(const uint8_t* key, int n) {
    for (int i = 0; i < n; ++i)
        if (key[i] != 0) return false;
    return true;
}

}  // namespace ox
