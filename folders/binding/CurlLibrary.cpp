// The libcurl of the system, opened by its ABI name and kept open for the rest of the process.
#include "folders/binding/CurlLibrary.h"

#include <mutex>
#include <string>

#include "rtl/SystemLibrary.h"

namespace {

// The ABI name of libcurl since version 7.16: every version of that ABI has the functions used here.
constexpr const char* kSoname = "libcurl.so.4";

template <typename F>
bool Resolve(void* handle, const char* name, F& fn) {
    return ResolveSystemFunction(handle, name, fn);
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(AnsiString& error) {
    static std::once_flag once;
    static CurlLibrary lib;
    static std::string failure;
    static bool loaded = false;
    std::call_once(once, [] {
        void* handle = OpenSystemLibrary(kSoname, failure);
        if (!handle) return;
        if (!Resolve(handle, "curl_global_init", lib.global_init) || !Resolve(handle, "curl_easy_init", lib.easy_init) ||
            !Resolve(handle, "curl_easy_setopt", lib.easy_setopt) ||
            !Resolve(handle, "curl_easy_perform", lib.easy_perform) ||
            !Resolve(handle, "curl_easy_cleanup", lib.easy_cleanup) ||
            !Resolve(handle, "curl_easy_strerror", lib.easy_strerror) ||
            !Resolve(handle, "curl_slist_append", lib.slist_append) ||
            !Resolve(handle, "curl_slist_free_all", lib.slist_free_all)) {
            failure = std::string(kSoname) + " lacks a function the mail sender calls";
            return;
        }
        if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            failure = std::string(kSoname) + " could not be initialised";
            return;
        }
        loaded = true;
    });
    if (!loaded) {
        error = AnsiString(failure.c_str());
        return nullptr;
    }
    return &lib;
}
