// The libcurl of the system, opened by its ABI name and kept open for the rest of the process.
#include "folders/binding/CurlLibrary.h"

#include <mutex>
#include <string>

#include "rtl/SystemLibrary.h"

namespace {

// The ABI name of libcurl since version 7.16: every version of that ABI has the functions used here.
constexpr const char* kSoname = "libcurl.so.4";

}  // namespace

const CurlLibrary* CurlLibrary::Get(AnsiString& error) {
    static std::once_flag once;
    static CurlLibrary lib;
    static std::string failure;
    static bool loaded = false;
    std::call_once(once, [] {
        void* handle = OpenSystemLibrary(kSoname, failure);
        if (!handle) return;
        if (!ResolveSystemFunction(handle, "curl_global_init", lib.global_init) ||
            !ResolveSystemFunction(handle, "curl_easy_init", lib.easy_init) ||
            !ResolveSystemFunction(handle, "curl_easy_setopt", lib.easy_setopt) ||
            !ResolveSystemFunction(handle, "curl_easy_perform", lib.easy_perform) ||
            !ResolveSystemFunction(handle, "curl_easy_cleanup", lib.easy_cleanup) ||
            !ResolveSystemFunction(handle, "curl_easy_strerror", lib.easy_strerror) ||
            !ResolveSystemFunction(handle, "curl_slist_append", lib.slist_append) ||
            !ResolveSystemFunction(handle, "curl_slist_free_all", lib.slist_free_all)) {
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
