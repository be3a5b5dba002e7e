/*
 * Turns a local-scheme request into a call envelope, and a call's outcome back into a scheme
 * answer. is_call_request gates everything: a POST to the local origin whose path starts with the
 * call route. parse_call_request then decodes the command from the rest of the path and reads the
 * body by its media type: raw bytes are kept as they are, while JSON is first checked for depth
 * and form in a pass that builds nothing, and only then parsed. serialize_outcome gives error text
 * a 400 plain-text answer and a value a 200 answer with bytes or compact JSON; every answer
 * carries the body-kind header and no-store.
 */
#include "shell/core/ipc/call_protocol.h"

#include <algorithm>
#include <utility>

#include "shell/core/ipc/local_origin.h"
#include "shell/core/text/ascii.h"
#include "shell/core/text/percent_decoding.h"
#include "shell/core/text/url_parts.h"

namespace shell::call_protocol {

namespace {

// Exact-key lookup, so it only finds headers under the lower-case names the request map uses. A
// missing header gives an empty view. The view points into the request's map and is valid only
// while the request lives.
std::string_view header(const SchemeRequest& request, std::string_view name) {
  const auto it = request.headers.find(std::string(name));
  return it == request.headers.end() ? std::string_view{} : std::string_view(it->second);
}

// "application/json; charset=UTF-8" -> "application/json"
std::string_view media_type(std::string_view content_type) {
  // With no ';', find gives npos and the whole text is kept. Only trailing spaces are cut, so
  // "application/json ; charset=UTF-8" gives "application/json"; case is kept as sent.
  content_type = content_type.substr(0, content_type.find(';'));
  while (!content_type.empty() && content_type.back() == ' ') {
    content_type.remove_suffix(1);
  }
  return content_type;
}

// Reads the arguments once without building anything, only to find how deep they nest: a body of
// millions of brackets is refused at its first level too deep, before it costs time and memory.
class NestingCheck final : public nlohmann::json_sax<Json> {
 public:
  bool too_deep() const { return m_too_deep; }

  // Every value callback returns true, so only enter() and parse_error() can stop the pass.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // Objects and arrays count alike. With kMaxJsonDepth at 128, the 128th open bracket reaches
  // depth 128 and is allowed; the 129th reaches 129, sets the flag and returns false, which stops
  // sax_parse at once.
  bool enter() {
    m_too_deep = ++m_depth > kMaxJsonDepth;
    return !m_too_deep;
  }
  bool leave() {
    --m_depth;
    return true;
  }

  int m_depth = 0;
  bool m_too_deep = false;
};

// Stopping at a too-deep level also makes sax_parse return false, so the depth check must come
// first or a deep body would be reported as invalid JSON. The full parse runs only on text the
// first pass accepted.
Result<Json> parse_json_arguments(const Bytes& body) {
  NestingCheck nesting;
  const bool well_formed = Json::sax_parse(body.begin(), body.end(), &nesting);
  if (nesting.too_deep()) {
    return Error{ErrorKind::Malformed, "malformed call: the arguments are nested too deeply"};
  }
  if (!well_formed) {
    return Error{ErrorKind::Malformed, "malformed call: the arguments are not valid JSON"};
  }
  return Json::parse(body.begin(), body.end());
}

SchemeResponse response(int status, std::string_view content_type, std::string_view kind,
                        Bytes body) {
  SchemeResponse answer;
  answer.status = status;
  answer.content_type = std::string(content_type);
  answer.headers = {{"Content-Type", std::string(content_type)},
                    {std::string(kBodyKindHeader), std::string(kind)},
                    {"Cache-Control", "no-store"}};
  answer.body = std::move(body);
  return answer;
}

Bytes to_bytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

}  // namespace

// Fails on an unsplittable URI, a non-local URI, or any method other than exactly "POST".
bool is_call_request(const SchemeRequest& request) {
  if (request.method != "POST") {
    return false;
  }
  const auto parts = split_url(request.uri);
  return parts && is_local_url(request.uri) && parts->path.starts_with(kCallRoute);
}

std::string_view invoke_key_of(const SchemeRequest& request) {
  return header(request, kInvokeKeyHeader);
}

bool is_sent_from_local_origin(const SchemeRequest& request) {
  return !request.origin || equals_ignoring_ascii_case(*request.origin, kLocalOrigin);
}

// Passing request.body by value hands the second overload a copy.
Result<CallEnvelope> parse_call_request(const SchemeRequest& request) {
  return parse_call_request(request, request.body);
}

Result<CallEnvelope> parse_call_request(const SchemeRequest& request, Bytes body) {
  if (!is_call_request(request)) {
    return Error{ErrorKind::Malformed, "malformed call: not a POST on the call route"};
  }
  // Dereferenced unchecked: is_call_request just succeeded on the same URI, so split_url cannot
  // fail here.
  const auto parts = split_url(request.uri);
  // For example, "/__ipc__/plugin%3Afs%7Cread_dir" gives "plugin:fs|read_dir". A path that is
  // exactly the route decodes to empty and is refused along with a failed decode.
  auto command = percent_decode(parts->path.substr(kCallRoute.size()));
  if (!command || command->empty()) {
    return Error{ErrorKind::Malformed,
                 "malformed call: the command name is missing or not valid UTF-8"};
  }

  CallEnvelope envelope;
  envelope.command = std::move(*command);
  // A missing Content-Type gives an empty type, which matches neither branch and is refused.
  const std::string_view type = media_type(header(request, "content-type"));
  if (type == kBytesType) {
    envelope.body = std::move(body);
  } else if (type == kJsonType) {
    auto arguments = parse_json_arguments(body);
    if (!arguments) {
      return arguments.error();
    }
    envelope.body = std::move(arguments).value();
  } else {
    return Error{
        ErrorKind::Malformed,
        "malformed call: the arguments must be application/json or " + std::string(kBytesType)};
  }
  // All headers are passed on, including the key and callback headers, so command code sees them
  // as well.
  envelope.headers = request.headers;
  envelope.callback = std::string(header(request, kCallbackHeader));
  envelope.error = std::string(header(request, kErrorCallbackHeader));
  envelope.invoke_key = std::string(invoke_key_of(request));
  return envelope;
}

// The callback ids and the invoke key are dropped here; only the caller's envelope still holds
// them.
CommandCall to_command_call(CallEnvelope envelope, CallResolver resolver) {
  return CommandCall{std::move(envelope.command), std::move(envelope.body),
                     std::move(envelope.headers), std::move(resolver)};
}

SchemeResponse serialize_outcome(CallResolver::Outcome outcome) {
  if (const auto* error_text = std::get_if<std::string>(&outcome)) {
    return response(400, "text/plain; charset=utf-8", "error", to_bytes(*error_text));
  }
  auto& value = std::get<InvokeResponse>(outcome);
  if (auto* bytes = std::get_if<Bytes>(&value)) {
    return response(200, kBytesType, "bytes", std::move(*bytes));
  }
  // A text that is not valid UTF-8 (a file name from the system, say) is sent with U+FFFD in its
  // place rather than failing the whole answer.
  const std::string text =
      std::get<Json>(value).dump(-1, ' ', false, Json::error_handler_t::replace);
  return response(200, kJsonType, "json", to_bytes(text));
}

// The message travels as the error-text alternative, so the answer is a 400 with body kind
// "error".
SchemeResponse malformed_call_response(const Error& error) {
  return serialize_outcome(CallResolver::Outcome{error.message});
}

}  // namespace shell::call_protocol
