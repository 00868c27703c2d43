// Fuzzes LIKE matching of texts and keyword lists and the literal prefix of a pattern.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "recfile/values/LikeCmp.h"
#include "recfile/values/OxrValue.h"
#include "rtl/CodePage.h"

namespace {
// A pattern that matches exactly text: every character escaped.
std::string Escaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t n = static_cast<size_t>(MbcsCharLenZ(text.c_str() + i));
        out += '\\';
        out.append(text, i, n);
        i += n;
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    char terminator = static_cast<char>(data[0]);
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // Text and pattern are the two halves around the first NUL.
    size_t cut = rest.find('\0');
    std::string text = rest.substr(0, cut);
    std::string pattern = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
    pattern = pattern.substr(0, pattern.find('\0'));

    const char* stop = nullptr;
    LikeCmpAt(text.c_str(), pattern.c_str(), terminator, &stop);
    if (stop < text.c_str() || stop > text.c_str() + text.size()) std::abort();
    LikeCmp(text.c_str(), pattern.c_str(), '\0');

    // Every text matches itself escaped, with any tail after a final '%', and the lone '%'.
    if (!LikeCmp(text.c_str(), Escaped(text).c_str())) std::abort();
    // (A lead byte that ends the text would pair with the byte after it, so it is left out of the prefix.)
    std::string prefix = text;
    size_t last = 0;
    for (size_t i = 0; i < prefix.size(); i += static_cast<size_t>(MbcsCharLenZ(prefix.c_str() + i))) last = i;
    if (!prefix.empty() && last == prefix.size() - 1 && IsLeadByte(static_cast<unsigned char>(prefix[last])))
        prefix.pop_back();
    if (!LikeCmp((prefix + pattern).c_str(), (Escaped(prefix) + "%").c_str())) std::abort();
    if (!LikeCmp(text.c_str(), "%")) std::abort();

    COxrValue keywords(OxrTypeKeyword), like(OxrTypeString);
    keywords.FromDisp(text.c_str());
    like.FromDisp(pattern.c_str());
    keywords.LikeCompare(like);
    COxrValue::LikeKeyValue(pattern.c_str());
    COxrValueList list;
    keywords.GetKeywordList(&list);
    return 0;
}
