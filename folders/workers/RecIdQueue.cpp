// The compact queue of record ids: numbers for the engine's id texts, texts for any other.
#include "folders/workers/RecIdQueue.h"

#include <algorithm>
#include <cstdio>

namespace {
// Parses the decimal digits from s on up to the first other byte (or end) into v and answers where they
// stop; null unless they are a number without a leading zero (a lone "0" excepted) below 2^32.
const char* Digits(const char* s, const char* end, uint64_t& v) {
    const char* p = s;
    v = 0;
    for (; p < end && p - s <= 10 && *p >= '0' && *p <= '9'; ++p) v = v * 10 + static_cast<uint64_t>(*p - '0');
    if (p == s || p - s > 10 || (*s == '0' && p - s > 1) || v > 0xFFFFFFFFu) return nullptr;
    return p;
}
}  // namespace

bool CRecIdQueue::Number(std::string_view text, uint64_t& number) {
    // One pass: the digits up to the end, or up to the bar of a further file's id and then to the end.
    const char* end = text.data() + text.size();
    uint64_t id = 0, file = 0;
    const char* at = Digits(text.data(), end, id);
    if (!at) return false;
    if (at == end) {
        number = id;
        return true;
    }
    file = id;
    if (*at != '_' || file >= 0x7FFFFFFF || Digits(at + 1, end, id) != end) return false;
    number = ((file + 1) << 32) | id;
    return true;
}

AnsiString CRecIdQueue::TextOf(uint64_t number) {
    char text[32];
    const unsigned long id = static_cast<unsigned long>(number & 0xFFFFFFFFu);
    const uint64_t file = number >> 32;
    if (file == 0) std::snprintf(text, sizeof text, "%lu", id);
    else std::snprintf(text, sizeof text, "%lu_%lu", static_cast<unsigned long>(file - 1), id);
    return AnsiString(text);
}

void CRecIdQueue::Add(std::string_view id) {
    uint64_t number = 0;
    if (Number(id, number)) {
        items_.push_back(number);
        return;
    }
    items_.push_back(kText | texts_.size());
    texts_.emplace_back(id);
}

AnsiString CRecIdQueue::Text(int i) const {
    const uint64_t item = items_[static_cast<size_t>(i)];
    if (item & kText) return AnsiString(texts_[static_cast<size_t>(item & ~kText)]);
    return TextOf(item);
}

void CRecIdQueue::Sort() { std::sort(items_.begin(), items_.end()); }

void CRecIdQueue::Clear() {
    items_.clear();
    texts_.clear();
}
