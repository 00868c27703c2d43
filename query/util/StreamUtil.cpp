// Length-prefixed strings and string lists of the definition stream.
#include "query/util/StreamUtil.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

bool CStreamUtil::Write(const AnsiString& text) {
    if (!Stream) return false;
    char header[HeaderLength + 1];
    std::snprintf(header, sizeof header, "%08x", static_cast<unsigned>(text.Length()));
    if (!Stream->WriteBuffer(header, HeaderLength)) return false;
    return text.IsEmpty() || Stream->WriteBuffer(text.data(), text.Length());
}

bool CStreamUtil::Write(const TStringList* list) {
    AnsiString text = list ? list->CommaText() : AnsiString();
    text += '\n';
    return Write(text);
}

bool CStreamUtil::Read(AnsiString& out) {
    if (!Stream) return false;
    char header[HeaderLength + 1] = {};
    if (!Stream->ReadBuffer(header, HeaderLength)) return false;
    // The header is read the way it has always been read: sscanf's "%08x", which skips leading blanks and
    // stops at the first byte that is not a hexadecimal digit.
    unsigned int value = 0;
    if (std::sscanf(header, "%08x", &value) != 1) return false;
    const int32_t n = static_cast<int32_t>(value);
    if (n == 0) {
        out = AnsiString();
        return true;
    }
    // A negative length, or one beyond the bytes left, comes from a damaged or forged stream: accepting it
    // would leave the reader misaligned for every later string, or allocate whatever the header says.
    if (n < 0) return false;
    const long long left = Stream->Size() - Stream->Position();
    if (n > left) return false;
    std::string buffer(static_cast<size_t>(n), '\0');
    if (!Stream->ReadBuffer(&buffer[0], n)) return false;
    buffer.resize(std::strlen(buffer.c_str()));
    out = AnsiString(std::move(buffer));
    return true;
}

bool CStreamUtil::Read(TStringList* list) {
    if (!list) return false;
    AnsiString text;
    if (!Read(text) || text.IsEmpty() || text[text.Length()] != '\n') return false;
    text.SetLength(text.Length() - 1);
    list->SetCommaText(text);
    return true;
}

int CStreamUtil::ReadInt(const AnsiString& text, int def) {
    const char* p = text.c_str();
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!*p) return def;
    unsigned long long v = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return def;
        v = v * 10 + static_cast<unsigned>(*p - '0');
        if (v > 0xFFFFFFFFull) return def;
    }
    if (negative && v > 0x80000000ull) return def;
    const uint32_t bits = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    return static_cast<int>(bits);
}
