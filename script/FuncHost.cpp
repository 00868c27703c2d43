// Host names of IPv4 addresses through the system resolver, with a bounded process-wide cache.
#include "script/FuncHost.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "script/FuncArgs.h"

namespace {
std::mutex g_cacheMutex;
// Names by address, and the addresses in the order they were added (the oldest goes first). An address is
// added only when it is not cached, so each appears once.
struct THostNameCache {
    std::unordered_map<uint32_t, AnsiString> names;
    std::deque<uint32_t> order;
};
std::unique_ptr<THostNameCache> g_cache;
TQvFuncHost::TResolver g_resolver = &TQvFuncHost::SystemResolver;

bool FindCached(uint32_t address, AnsiString& name) {
    auto it = g_cache->names.find(address);
    if (it == g_cache->names.end()) return false;
    name = it->second;
    return true;
}
}  // namespace

bool TQvFuncHost::SystemResolver(uint32_t address, AnsiString& name) {
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    char host[NI_MAXHOST];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0,
                    NI_NAMEREQD) != 0)
        return false;
    name = host;
    return true;
}

void TQvFuncHost::SetResolver(TResolver resolver) { g_resolver = resolver ? resolver : &SystemResolver; }

void TQvFuncHost::MakeHostNameCache() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (!g_cache) g_cache.reset(new THostNameCache);
}

void TQvFuncHost::DeleteHostNameCache() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cache.reset();
}

int TQvFuncHost::HostNameCacheCount() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    return g_cache ? static_cast<int>(g_cache->order.size()) : 0;
}

AnsiString TQvFuncHost::FuncHost(TStringList* args) {
    if (ArgCount(args) == 0) return AnsiString();
    uint32_t address = inet_addr(args->Strings(0).c_str());  // INADDR_NONE for a text that is no address
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        AnsiString name;
        if (g_cache && FindCached(address, name)) return name;
    }
    AnsiString name;
    if (!g_resolver(address, name)) name = ArgStr(args, 1);
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (g_cache && g_cache->names.emplace(address, name).second) {
        g_cache->order.push_back(address);
        if (static_cast<int>(g_cache->order.size()) > MaxCachedHosts) {
            g_cache->names.erase(g_cache->order.front());
            g_cache->order.pop_front();
        }
    }
    return name;
}
