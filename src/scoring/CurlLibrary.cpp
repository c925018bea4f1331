#include "scoring/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace curl_library {
namespace {

CURLcode NoGlobalInit(long) { return CURLE_FAILED_INIT; }
CURL* NoEasyInit() { return nullptr; }
CURLcode NoEasySetopt(CURL*, CURLoption, ...) { return CURLE_FAILED_INIT; }
CURLcode NoEasyPerform(CURL*) { return CURLE_FAILED_INIT; }
CURLcode NoEasyGetinfo(CURL*, CURLINFO, ...) { return CURLE_FAILED_INIT; }
void NoEasyCleanup(CURL*) {}
const char* NoEasyStrerror(CURLcode) { return "The transfer library (libcurl) could not be loaded."; }
curl_slist* NoSlistAppend(curl_slist*, const char*) { return nullptr; }
void NoSlistFreeAll(curl_slist*) {}

constexpr Api kMissing{NoGlobalInit,  NoEasyInit,     NoEasySetopt,  NoEasyPerform, NoEasyGetinfo,
                       NoEasyCleanup, NoEasyStrerror, NoSlistAppend, NoSlistFreeAll};

// The caller's field supplies the function type, so each name must be paired with the field of its
// own signature.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

Api Open()
{
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return kMissing;
    Api api{};
    // The table is used whole or not at all: the first name not found ends the chain, and kMissing
    // replaces the partly filled table.
    if (Resolve(library, "curl_global_init", api.globalInit) && Resolve(library, "curl_easy_init", api.easyInit) &&
        Resolve(library, "curl_easy_setopt", api.easySetopt) && Resolve(library, "curl_easy_perform", api.easyPerform) &&
        Resolve(library, "curl_easy_getinfo", api.easyGetinfo) &&
        Resolve(library, "curl_easy_cleanup", api.easyCleanup) &&
        Resolve(library, "curl_easy_strerror", api.easyStrerror) &&
        Resolve(library, "curl_slist_append", api.slistAppend) &&
        Resolve(library, "curl_slist_free_all", api.slistFreeAll))
        return api; // kept open for the program's run, as a linked library would be
    dlclose(library);
    return kMissing;
}

} // namespace

const Api& Get()
{
    // A local static is initialised once even when several threads arrive together; a failed
    // opening is kept too and not tried again.
    static const Api api = Open();
    return api;
}

void GlobalInit()
{
    // call_once makes later callers wait until the first set-up has finished.
    static std::once_flag once;
    std::call_once(once, [] { Get().globalInit(CURL_GLOBAL_DEFAULT); });
}

} // namespace curl_library
