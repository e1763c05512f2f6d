// libcurl is loaded when the first request goes out, not at start: with it come its TLS,
// Kerberos, LDAP, SSH and RTMP libraries, about 3 MiB of every process that never asks for
// a page (a settings folder opened and saved, the tests that touch no receiver). The calls
// the program makes are defined here under their own names and forward to the library.
// The executable exports none of them, so libcurl's own calls stay inside libcurl.
#include "platform/net/CurlLibrary.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

namespace {

struct Api {
    void* handle = nullptr;
    QString error;
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    void (*easy_reset)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
};

template <typename F>
bool bind(void* handle, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dlsym(handle, name));
    return slot != nullptr;
}

const Api& api() {
    static Api a;
    static std::once_flag once;
    std::call_once(once, [] {
        a.handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!a.handle) {
            a.error = QString::fromLocal8Bit(dlerror());
            return;
        }
        const bool all = bind(a.handle, "curl_global_init", a.global_init) &&
                         bind(a.handle, "curl_easy_init", a.easy_init) &&
                         bind(a.handle, "curl_easy_setopt", a.easy_setopt) &&
                         bind(a.handle, "curl_easy_getinfo", a.easy_getinfo) &&
                         bind(a.handle, "curl_easy_perform", a.easy_perform) &&
                         bind(a.handle, "curl_easy_cleanup", a.easy_cleanup) &&
                         bind(a.handle, "curl_easy_reset", a.easy_reset) &&
                         bind(a.handle, "curl_easy_strerror", a.easy_strerror) &&
                         bind(a.handle, "curl_slist_append", a.slist_append) &&
                         bind(a.handle, "curl_slist_free_all", a.slist_free_all);
        if (!all) {
            a.error = QStringLiteral("libcurl.so.4 cannot be used: %1").arg(QString::fromLocal8Bit(dlerror()));
            dlclose(a.handle);
            a = Api{nullptr, a.error};
        }
    });
    return a;
}

bool loaded() { return api().handle != nullptr; }

} // namespace

namespace CurlLibrary {

QString loadError() { return api().error; }

} // namespace CurlLibrary

// The names are in parentheses so that curl.h's type-checking macros do not expand them.
extern "C" {

CURLcode(curl_global_init)(long flags) { return loaded() ? api().global_init(flags) : CURLE_FAILED_INIT; }

CURL*(curl_easy_init)() { return loaded() ? api().easy_init() : nullptr; }

// curl_easy_setopt and curl_easy_getinfo take the option as an enumeration before the "...";
// va_start is defined only on a parameter of a type that default promotion leaves as it is.
// So these two take the promoted type (int, which every option and info number fits, and
// which is passed as the enumeration is) under names of their own, defined as the library
// functions' symbols.
CURLcode curlEasySetopt(CURL* curl, int option, ...) __asm__("curl_easy_setopt");
CURLcode curlEasyGetinfo(CURL* curl, int info, ...) __asm__("curl_easy_getinfo");

// Every option takes one argument, and its type follows from the option's number.
CURLcode curlEasySetopt(CURL* curl, int option, ...) {
    if (!loaded() || !curl)
        return CURLE_FAILED_INIT;
    const auto which = CURLoption(option);
    va_list args;
    va_start(args, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = api().easy_setopt(curl, which, va_arg(args, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        code = api().easy_setopt(curl, which, va_arg(args, curl_off_t));
    else
        code = api().easy_setopt(curl, which, va_arg(args, void*));
    va_end(args);
    return code;
}

// Every piece of information is written through one pointer.
CURLcode curlEasyGetinfo(CURL* curl, int info, ...) {
    if (!loaded() || !curl)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return api().easy_getinfo(curl, CURLINFO(info), out);
}

CURLcode(curl_easy_perform)(CURL* curl) { return loaded() && curl ? api().easy_perform(curl) : CURLE_FAILED_INIT; }

void(curl_easy_cleanup)(CURL* curl) {
    if (loaded() && curl)
        api().easy_cleanup(curl);
}

void(curl_easy_reset)(CURL* curl) {
    if (loaded() && curl)
        api().easy_reset(curl);
}

const char*(curl_easy_strerror)(CURLcode code) {
    return loaded() ? api().easy_strerror(code) : "libcurl could not be loaded";
}

curl_slist*(curl_slist_append)(curl_slist* list, const char* text) {
    return loaded() ? api().slist_append(list, text) : nullptr;
}

void(curl_slist_free_all)(curl_slist* list) {
    if (loaded() && list)
        api().slist_free_all(list);
}

} // extern "C"
