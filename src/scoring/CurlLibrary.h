#pragma once
// libcurl, opened on the first transfer rather than linked into the program: it and the
// libraries it needs (TLS, SSH, LDAP, Kerberos, ...) cost every start of the player their loading
// and relocation, while most courses never post or fetch anything. Transfers call libcurl only
// through these functions. When libcurl cannot be opened, every transfer fails as one whose
// handle could not be made (CURLE_FAILED_INIT).
#include <curl/curl.h>

#include <type_traits>

namespace curl_library {

struct Api {
    CURLcode (*globalInit)(long flags);
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easyPerform)(CURL* handle);
    CURLcode (*easyGetinfo)(CURL* handle, CURLINFO info, ...);
    void (*easyCleanup)(CURL* handle);
    const char* (*easyStrerror)(CURLcode code);
    curl_slist* (*slistAppend)(curl_slist* list, const char* text);
    void (*slistFreeAll)(curl_slist* list);
};

// The functions of libcurl, opened on the first call; stand-ins that fail when it cannot be.
const Api& Get();

// libcurl's global set-up, made once, before any transfer thread starts.
void GlobalInit();

inline CURL* EasyInit() { return Get().easyInit(); }
inline CURLcode EasyPerform(CURL* handle) { return Get().easyPerform(handle); }
inline void EasyCleanup(CURL* handle) { Get().easyCleanup(handle); }
inline const char* EasyStrerror(CURLcode code) { return Get().easyStrerror(code); }
inline curl_slist* SlistAppend(curl_slist* list, const char* text) { return Get().slistAppend(list, text); }
inline void SlistFreeAll(curl_slist* list) { Get().slistFreeAll(list); }

// An option's value goes on as libcurl reads it: whole numbers as long, the rest as given.
template <typename T>
CURLcode EasySetopt(CURL* handle, CURLoption option, T value)
{
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return Get().easySetopt(handle, option, static_cast<long>(value));
    else
        return Get().easySetopt(handle, option, value);
}

template <typename T>
CURLcode EasyGetinfo(CURL* handle, CURLINFO info, T* result)
{
    return Get().easyGetinfo(handle, info, result);
}

} // namespace curl_library
