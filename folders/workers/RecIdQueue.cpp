// The compact queue of record ids: numbers for the engine's id texts, texts for any other.
#include "folders/workers/RecIdQueue.h"

#include <algorithm>
#include <cstdio>

namespace {
// Parses the decimal digits [s, end) without a leading zero (a lone "0" excepted) and below 2^32 into v.
bool Digits(const char* s, const char* end, uint64_t& v) {
    if (s == end || end - s > 10 || (*s == '0' && end - s > 1)) return false;
    v = 0;
    for (; s < end; ++s) {
        if (*s < '0' || *s > '9') return false;
        v = v * 10 + static_cast<uint64_t>(*s - '0');
    }
    return v <= 0xFFFFFFFFu;
}
}  // namespace

bool CRecIdQueue::Number(std::string_view text, uint64_t& number) {
    const char* s = text.data();
    const char* end = s + text.size();
    const char* bar = s;
    while (bar < end && *bar != '_') ++bar;
    uint64_t id = 0, file = 0;
    if (bar == end) {
        if (!Digits(s, end, id)) return false;
        number = id;
        return true;
    }
    if (!Digits(s, bar, file) || file >= 0x7FFFFFFF || !Digits(bar + 1, end, id)) return false;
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
