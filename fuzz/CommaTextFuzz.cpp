// Fuzzes the comma text and the one-line escape: reading any text, and writing any list and reading it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "recfile/values/CommaText.h"
#include "recfile/values/EscapeStr.h"
#include "rtl/CodePage.h"

namespace {
std::vector<std::string> Items(const TStringList& list) {
    std::vector<std::string> v;
    for (int i = 0; i < list.Count(); ++i) v.push_back(list[i].str());
    return v;
}

std::vector<std::string> Parse(const AnsiString& text) {
    TStringList list;
    CommaText2List(text, list);
    return Items(list);
}

TStringList Make(const std::vector<std::string>& items) {
    TStringList list;
    for (const std::string& s : items) list.Add(AnsiString(s));
    return list;
}

// Writing then reading gives the list back, but for the one list that cannot be told from no list.
void CheckRoundTrip(const std::vector<std::string>& items) {
    TStringList list = Make(items);
    if (!(items.size() == 1 && items[0].empty())) {
        if (Parse(List2CommaText(list)) != items) std::abort();
    }
    if (Parse(List2CommaText_a(list, true)) != items) std::abort();
}

// The item as the writer keeps it: a lead byte without its second byte is dropped.
std::string Normalised(const std::string& item) {
    std::string out;
    for (size_t i = 0; i < item.size();) {
        int n = MbcsCharLen(item.data() + i, item.data() + item.size());
        if (n == 1 && IsLeadByte(static_cast<unsigned char>(item[i]))) break;
        out.append(item, i, static_cast<size_t>(n));
        i += static_cast<size_t>(n);
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);

    // Any text reads without fault, and what it reads survives a round trip.
    std::vector<std::string> read = Parse(AnsiString(bytes));
    CheckRoundTrip(read);

    // Any list of items without NUL bytes survives a round trip (NUL separates the items here).
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\0') {
            items.push_back(Normalised(bytes.substr(start, i - start)));
            start = i + 1;
        }
    }
    CheckRoundTrip(items);

    // The one-line escape is reversible for any bytes.
    if (UnescapeStr(EscapeStr(AnsiString(bytes))).str() != bytes) std::abort();
    UnescapeStr(AnsiString(bytes));

    AnsiString field;
    GetCsvColumn(bytes.c_str(), field);
    return 0;
}
