// Fuzzes the delimited-text reader and the decoders under it: any bytes in any encoding read without fault,
// every field is whole Shift_JIS (strictly valid when the text was converted), the limits hold, and a
// rewound reader delivers the same records again. The file each input is written to is removed after it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/CsvFile.h"
#include "io/Encodedetect.h"
#include "rtl/CodePage.h"

namespace {
// Strict CP932: single bytes below 0x80 or half-width katakana, lead bytes with a trail of 0x40-0xFC but 0x7F.
bool ValidCp932(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
        if (!IsLeadByte(c) || i + 1 == s.size()) return false;
        unsigned char t = static_cast<unsigned char>(s[++i]);
        if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
    }
    return true;
}

// No double-byte character cut: the field never ends in a lead byte that lacks its trail.
bool Whole(const std::string& s) {
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        if (IsLeadByte(static_cast<unsigned char>(*p)) && p + 1 == end) return false;
        p += MbcsCharLen(p, end);
    }
    return true;
}

std::vector<std::vector<std::string>> ReadAll(CCsvFile& csv, bool strict) {
    std::vector<std::vector<std::string>> records;
    TStringList list;
    while (csv.ReadLine(list)) {
        if (list.Count() > CCsvFile::kMaxFields) std::abort();
        std::vector<std::string> fields;
        for (int i = 0; i < list.Count(); ++i) {
            const std::string& f = list[i].str();
            if (f.size() >= static_cast<size_t>(CCsvFile::kFieldSize) || !Whole(f)) std::abort();
            if (strict && !ValidCp932(f)) std::abort();
            fields.push_back(f);
        }
        records.push_back(fields);
        list.Clear();
    }
    return records;
}

const std::string& TempPath() {
    static const std::string path = "/tmp/talvenor_csvfuzz_" + std::to_string(getpid()) + ".csv";
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const unsigned control = data[0];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    // The decoders alone, fed in two pieces split where the control byte says.
    const TTextEncoding encodings[] = {teUtf8, teUtf16LE, teUtf16BE, teUtf32LE, teUtf32BE, teEucJp, teIso2022Jp, teUtf7};
    Cp932Decoder decoder(encodings[control % 8]);
    std::string out;
    size_t split = bytes.empty() ? 0 : (control * 131u) % (bytes.size() + 1);
    decoder.Convert(bytes.data(), split, false, out);
    decoder.Convert(bytes.data() + split, bytes.size() - split, true, out);
    if (!ValidCp932(out)) std::abort();

    // The reader, with a chosen or judged separator and a chosen or detected encoding.
    std::FILE* f = std::fopen(TempPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    static const char seps[] = {',', '\t', ' ', '\0'};
    CCsvFile csv;
    if (!csv.Open(AnsiString(TempPath()), "rb")) std::abort();
    csv.SetSepChar(seps[(control >> 3) % 4]);
    csv.SetEncodeType((control >> 5) % 4);
    std::vector<std::vector<std::string>> first = ReadAll(csv, false);
    bool strict = csv.GetEncodeCode() != encSJIS;
    csv.Rewind();
    if (ReadAll(csv, strict) != first) std::abort();
    csv.Close();
    ::unlink(TempPath().c_str());
    return 0;
}
