// The component palette; see ComponentPalette.h.
#include "vcl/ComponentPalette.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// Keeps one process-wide map from page names to class names; both functions lock g_m for their
// whole run, and readers get a copy, so no reference to a shared list outlives the lock.
std::mutex g_m;
std::map<AnsiString, std::vector<AnsiString>>& Pages() {
    static std::map<AnsiString, std::vector<AnsiString>> pages;
    return pages;
}

}  // namespace

void RegisterComponents(const AnsiString& page, const std::vector<AnsiString>& classNames) {
    std::lock_guard<std::mutex> g(g_m);
    // Indexing creates the page on first use, even when classNames is empty.
    std::vector<AnsiString>& list = Pages()[page];
    for (const AnsiString& name : classNames)
        if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

std::vector<AnsiString> PaletteComponents(const AnsiString& page) {
    std::lock_guard<std::mutex> g(g_m);
    // Unlike indexing, find does not add an unknown page.
    auto it = Pages().find(page);
    return it == Pages().end() ? std::vector<AnsiString>() : it->second;
}
