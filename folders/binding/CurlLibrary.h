// CurlLibrary: libcurl's functions that the mail sender calls, loaded on the first mail a process sends.
// libcurl brings some twenty libraries of its own (TLS, Kerberos, LDAP, SSH, ...); loaded with the program
// they would be mapped and relocated at every start, batch runs included, though few runs send a mail.
#pragma once
#include <curl/curl.h>

#include "rtl/AnsiString.h"

struct CurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;

    // The library, loaded and globally initialised once per process (thread-safe); nullptr when it cannot
    // be loaded, with the reason in error.
    static const CurlLibrary* Get(AnsiString& error);
};
