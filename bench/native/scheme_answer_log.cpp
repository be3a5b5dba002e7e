// Preloaded into a program under measurement: every answer it gives to a custom-scheme request
// is written to standard error as "answered <CLOCK_MONOTONIC ns> <wall-clock ms> <uri>" and then
// given as usual; so is the moment it takes up a request's body ("body <...> <...> <uri>"). The
// wall-clock time lines up with the page's performance.timeOrigin + performance.now(). The
// program itself is not changed and reads nothing for it.
#include <dlfcn.h>

#include <cstdio>
#include <ctime>

namespace {

using GetUri = const char* (*)(void*);

long long clock_ns(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

void log_event(const char* what, void* request) {
  static auto get_uri =
      reinterpret_cast<GetUri>(dlsym(RTLD_DEFAULT, "webkit_uri_scheme_request_get_uri"));
  const char* uri = get_uri != nullptr ? get_uri(request) : nullptr;
  std::fprintf(stderr, "%s %lld %.3f %s\n", what, clock_ns(CLOCK_MONOTONIC),
               static_cast<double>(clock_ns(CLOCK_REALTIME)) / 1e6, uri != nullptr ? uri : "?");
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

void webkit_uri_scheme_request_finish_with_response(void* request, void* response) {
  static auto real = next<void (*)(void*, void*)>("webkit_uri_scheme_request_finish_with_response");
  log_event("answered", request);
  real(request, response);
}

void webkit_uri_scheme_request_finish(void* request, void* stream, long long length,
                                      const char* content_type) {
  static auto real =
      next<void (*)(void*, void*, long long, const char*)>("webkit_uri_scheme_request_finish");
  log_event("answered", request);
  real(request, stream, length, content_type);
}

void webkit_uri_scheme_request_finish_error(void* request, void* error) {
  static auto real = next<void (*)(void*, void*)>("webkit_uri_scheme_request_finish_error");
  log_event("answered", request);
  real(request, error);
}

void* webkit_uri_scheme_request_get_http_body(void* request) {
  static auto real = next<void* (*)(void*)>("webkit_uri_scheme_request_get_http_body");
  log_event("body", request);
  return real(request);
}

}  // extern "C"
