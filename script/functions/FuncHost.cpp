// Host names of IPv4 addresses through the system resolver, with a bounded process-wide cache.
#include "script/functions/FuncHost.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "script/functions/FuncArgs.h"

namespace {
std::mutex HostNameCacheMutex;
// Names by address, and the addresses in the order they were added (the oldest goes first). An address is
// added only when it is not cached, so each appears once.
struct THostNameCache {
    std::unordered_map<uint32_t, AnsiString> names;
    std::deque<uint32_t> order;
};
std::unique_ptr<THostNameCache> HostNameCache;
TQvFuncHost::TResolver g_resolver = &TQvFuncHost::SystemResolver;

bool FindCached(uint32_t address, AnsiString& name) {
    auto it = HostNameCache->names.find(address);
    if (it == HostNameCache->names.end()) return false;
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
    std::lock_guard<std::mutex> lock(HostNameCacheMutex);
    if (!HostNameCache) HostNameCache.reset(new THostNameCache);
}

void TQvFuncHost::DeleteHostNameCache() {
    std::lock_guard<std::mutex> lock(HostNameCacheMutex);
    HostNameCache.reset();
}

int TQvFuncHost::HostNameCacheCount() {
    std::lock_guard<std::mutex> lock(HostNameCacheMutex);
    return HostNameCache ? static_cast<int>(HostNameCache->order.size()) : 0;
}

AnsiString TQvFuncHost::FuncHost(TStringList* args) {
    if (ArgCount(args) == 0) return AnsiString();
    uint32_t address = inet_addr(args->Strings(0).c_str());  // INADDR_NONE for a text that is no address
    {
        std::lock_guard<std::mutex> lock(HostNameCacheMutex);
        AnsiString name;
        if (HostNameCache && FindCached(address, name)) return name;
    }
    AnsiString name;
    if (!g_resolver(address, name)) name = ArgStr(args, 1);
    std::lock_guard<std::mutex> lock(HostNameCacheMutex);
    if (HostNameCache && HostNameCache->names.emplace(address, name).second) {
        HostNameCache->order.push_back(address);
        if (static_cast<int>(HostNameCache->order.size()) > MaxCachedHosts) {
            HostNameCache->names.erase(HostNameCache->order.front());
            HostNameCache->order.pop_front();
        }
    }
    return name;
}
