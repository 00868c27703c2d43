// Collation keys through a bounded per-thread cache.
#include "query/containers/LocaleOrder.h"

#include <cstring>
#include <unordered_map>

#include "rtl/Collator.h"

namespace {
// Texts and keys are kept until the cache holds about this many bytes, then it starts again empty. The top
// levels of a bisection meet the same items again and again, so even lists larger than the cache gain.
constexpr size_t CacheBytes = 64u << 20;
constexpr size_t EntryOverhead = 64;  // map node and string headers, roughly

class KeyCache {
public:
    const std::string& Key(const AnsiString& text) {
        auto it = map_.find(text.str());
        if (it != map_.end()) return it->second;
        std::string key = CollationKey(text);
        size_t bytes = text.str().size() + key.size() + EntryOverhead;
        if (bytes_ + bytes > CacheBytes) {
            map_.clear();
            bytes_ = 0;
        }
        bytes_ += bytes;
        return map_.emplace(text.str(), std::move(key)).first->second;
    }

private:
    std::unordered_map<std::string, std::string> map_;
    size_t bytes_ = 0;
};

KeyCache& Cache() {
    thread_local KeyCache cache;
    return cache;
}

int CompareKeys(const std::string& a, const std::string& b) {
    int c = a.compare(b);  // char_traits<char>::compare orders as unsigned bytes (memcmp)
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The rules that need no collation: identical texts are equal, the empty text sorts first. 2 when the
// collator must decide.
int Quick(const AnsiString& a, const AnsiString& b) {
    if (&a == &b || a == b) return 0;
    if (a.IsEmpty()) return -1;
    if (b.IsEmpty()) return 1;
    return 2;
}
}  // namespace

namespace LocaleOrder {
int Compare(const AnsiString& a, const AnsiString& b) {
    int q = Quick(a, b);
    if (q != 2) return q;
    std::string ka = Cache().Key(a);  // a copy: the next lookup may empty the cache
    return CompareKeys(ka, Cache().Key(b));
}

Needle::Needle(const AnsiString& text) : text_(text), key_(Cache().Key(text)) {}

int Needle::CompareItem(const AnsiString& item) const {
    int q = Quick(item, text_);
    if (q != 2) return q;
    return CompareKeys(Cache().Key(item), key_);
}
}  // namespace LocaleOrder
