// The host-name function of the formula language and its process-wide cache: the name of an IPv4 address
// through the system's reverse resolver, remembered so that a repeated address is not asked again.
// Nothing else of the formula language reaches the network.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class TQvFuncHost {
public:
    // Upper bound of remembered addresses; beyond it the oldest entry goes.
    static constexpr int MaxCachedHosts = 10000;

    // host(IPv4 address [, fallback]): the address's host name from the cache or the resolver; when the
    // resolver knows none, the fallback (or the empty text), which is remembered like a name. A text that
    // is no address stands for 255.255.255.255.
    static AnsiString FuncHost(TStringList* args);

    // Creates the cache (empty) unless it exists; until then nothing is remembered. The main window
    // creates it at start and frees it when it closes.
    static void MakeHostNameCache();
    static void DeleteHostNameCache();
    // Number of remembered addresses (0 without a cache).
    static int HostNameCacheCount();

    // Reverse resolution of an IPv4 address (network byte order): true with the host's name.
    typedef bool (*TResolver)(uint32_t address, AnsiString& name);
    // The system resolver (getnameinfo, names required).
    static bool SystemResolver(uint32_t address, AnsiString& name);
    // Replaces the resolver (tests); null restores the system resolver.
    static void SetResolver(TResolver resolver);
};
