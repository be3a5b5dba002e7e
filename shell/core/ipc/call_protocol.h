#pragma once

#include <map>
#include <string>
#include <string_view>

#include "shell/core/ipc/command_call.h"
#include "shell/core/platform/backend.h"
#include "shell/core/result.h"

// The wire form of a page call. The bridge sends every call as
//   POST shell://localhost/__ipc__/<encodeURIComponent(command)>
// with the arguments as the body (JSON, or raw bytes marked application/octet-stream), the invoke
// key and the two callback ids in headers, and any header the caller adds (the percent-encoded
// `path` of a file write). The answer is 200 with JSON or raw bytes, or 400 with the error text;
// the `x-shell-body` header says which ("json", "bytes", "error").

namespace shell::call_protocol {

inline constexpr std::string_view kCallRoute = "/__ipc__/";
inline constexpr std::string_view kInvokeKeyHeader = "x-shell-invoke-key";
inline constexpr std::string_view kCallbackHeader = "x-shell-callback";
inline constexpr std::string_view kErrorCallbackHeader = "x-shell-error";
inline constexpr std::string_view kBodyKindHeader = "x-shell-body";
inline constexpr std::string_view kJsonType = "application/json";
inline constexpr std::string_view kBytesType = "application/octet-stream";

// Deeper JSON is refused at the boundary: serialising it again would exhaust the main thread's
// stack.
inline constexpr int kMaxJsonDepth = 128;

// A parsed call before it has an answer channel.
struct CallEnvelope {
  std::string command;
  InvokeBody body;
  std::map<std::string, std::string> headers;
  std::string callback;
  std::string error;
  std::string invoke_key;
};

// True for a POST on the call route of the local origin.
bool is_call_request(const SchemeRequest& request);

// The invoke key the request carries (empty when it carries none).
std::string_view invoke_key_of(const SchemeRequest& request);

// True when a call request comes from a document of the local origin. The engine names the
// sender's origin on every cross-origin request ("null" for a sandboxed or data: frame) and none
// on a same-origin one; a call request is always addressed to the local origin.
bool is_sent_from_local_origin(const SchemeRequest& request);

// Reads one call request. No side effects; every malformed input is an Error.
Result<CallEnvelope> parse_call_request(const SchemeRequest& request);
// The same, with the request's body handed over rather than copied (`request.body` is not read):
// a manuscript's bytes are not worth a second copy.
Result<CallEnvelope> parse_call_request(const SchemeRequest& request, Bytes body);

CommandCall to_command_call(CallEnvelope envelope, CallResolver resolver);

// The scheme answer that carries a call's settlement back to the page.
// The outcome's bytes become the answer's body without a copy.
SchemeResponse serialize_outcome(CallResolver::Outcome outcome);

// The answer to a request that could not be read as a call.
SchemeResponse malformed_call_response(const Error& error);

}  // namespace shell::call_protocol
