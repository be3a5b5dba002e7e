// The page-call parser: every request the page (or anything the page loads) sends on the call
// route reaches it before any access check. Input, in the shape of an HTTP request:
//   METHOD\nURI\nname: value\n...\n\nBODY

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "shell/core/ipc/call_arguments.h"
#include "shell/core/ipc/call_protocol.h"
#include "shell/core/ipc/local_origin.h"

namespace {

namespace protocol = shell::call_protocol;

// Reads the input as a request: the first line is the method, the second the URI, then header
// lines up to the first empty line, and whatever follows that empty line is the body. For example,
// "POST\nu\na: b\n\nhi" gives header a with value "b" and body "hi". Both labels are fixed to
// "main".
shell::SchemeRequest request_from(std::string_view text) {
  shell::SchemeRequest request;
  auto [method, rest] = fuzz::split_first_line(text);
  request.method = std::string(method);
  auto [uri, headers_and_body] = fuzz::split_first_line(rest);
  request.uri = std::string(uri);
  std::string_view remaining = headers_and_body;
  while (!remaining.empty()) {
    auto [line, after] = fuzz::split_first_line(remaining);
    remaining = after;
    // The empty line ends the headers and leaves `remaining` at the body's start. Without one,
    // every later line becomes a header and the body stays empty.
    if (line.empty()) {
      break;
    }
    const auto colon = line.find(':');
    const auto name = line.substr(0, colon);
    // A line with no colon becomes a header named by the whole line, with an empty value. Only one
    // space after the colon is dropped, so "a:  b" keeps " b".
    auto value = colon == std::string_view::npos ? std::string_view{} : line.substr(colon + 1);
    if (value.starts_with(' ')) {
      value.remove_prefix(1);
    }
    // A repeated header name keeps its last value.
    request.headers[std::string(name)] = std::string(value);
  }
  request.body.assign(remaining.begin(), remaining.end());
  request.window_label = "main";
  request.webview_label = "main";
  return request;
}

// A missing header reads as empty, so the envelope's fields must also be empty when their header
// is absent.
std::string header_or_empty(const shell::SchemeRequest& request, const std::string& name) {
  const auto it = request.headers.find(name);
  return it == request.headers.end() ? std::string{} : it->second;
}

// Returns the first header whose name matches exactly, including case, or empty when none does.
std::string header_of(const shell::SchemeResponse& response, std::string_view name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) {
      return value;
    }
  }
  return {};
}

// Nesting depth without recursion, so that the check itself cannot exhaust the stack.
int nesting_depth(const shell::Json& root) {
  int deepest = 0;
  // Works on an explicit stack of (value, depth) pairs with the root at depth 0. A scalar gives 0
  // and [[1]] gives 2.
  std::vector<std::pair<const shell::Json*, int>> pending{{&root, 0}};
  while (!pending.empty()) {
    const auto [value, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    if (value->is_structured()) {
      for (const auto& member : *value) {
        pending.emplace_back(&member, depth + 1);
      }
    }
  }
  return deepest;
}

// The argument reads a service makes must end in a value or in the page-facing error text.
void read_arguments(const protocol::CallEnvelope& envelope) {
  const shell::CallArguments arguments(envelope.body, envelope.command);
  const auto expect_page_text = [&](const shell::Error& error, std::string_view key) {
    const std::string prefix =
        "invalid args `" + std::string(key) + "` for command `" + envelope.command + "`: ";
    FUZZ_CHECK(error.kind == shell::ErrorKind::InvalidArgs && error.message.starts_with(prefix),
               "argument error " + fuzz::shown(error.message));
  };
  if (auto path = arguments.required_string("path"); !path) {
    expect_page_text(path.error(), "path");
  }
  if (auto flag = arguments.optional_bool("directory", false); !flag) {
    expect_page_text(flag.error(), "directory");
  }
  if (auto rid = arguments.required_unsigned("rid"); !rid) {
    expect_page_text(rid.error(), "rid");
  }
  // When "options" is an object, its members are read under the same command name, so their errors
  // must carry the same prefix.
  auto options = arguments.optional_object("options");
  if (!options) {
    expect_page_text(options.error(), "options");
  } else {
    const shell::CallArguments nested(options.value(), envelope.command);
    if (auto title = nested.optional_string("title"); !title) {
      expect_page_text(title.error(), "title");
    }
  }
  (void)arguments.value_or_null("filters");
}

// Runs only on requests the parser accepted, and checks that the envelope holds exactly what the
// request carried.
void check_accepted(const shell::SchemeRequest& request, protocol::CallEnvelope envelope) {
  FUZZ_CHECK(request.method == "POST" && shell::is_local_url(request.uri),
             "accepted a request that is not a local POST: " + fuzz::shown(request.uri));
  FUZZ_CHECK(!envelope.command.empty() && fuzz::is_valid_utf8(envelope.command) &&
                 envelope.command.find('\0') == std::string::npos,
             "command name " + fuzz::shown(envelope.command));
  FUZZ_CHECK(envelope.invoke_key == header_or_empty(request, "x-shell-invoke-key"),
             "invoke key not the header's");
  FUZZ_CHECK(envelope.callback == header_or_empty(request, "x-shell-callback") &&
                 envelope.error == header_or_empty(request, "x-shell-error"),
             "callback ids not the headers'");
  if (const auto* json = std::get_if<shell::Json>(&envelope.body)) {
    // The bound allows kMaxJsonDepth + 1 as counted here, where the root is depth 0.
    FUZZ_CHECK(nesting_depth(*json) <= protocol::kMaxJsonDepth + 1,
               "accepted arguments nested " + std::to_string(nesting_depth(*json)) + " deep");
  } else {
    // A body that is not JSON must reach the envelope byte for byte as it was sent.
    FUZZ_CHECK(std::get<shell::Bytes>(envelope.body) == request.body, "raw body altered");
  }
  read_arguments(envelope);

  // Echoing the arguments back as the answer must give a well-formed answer.
  const shell::InvokeResponse echo = envelope.body;
  const auto answer = protocol::serialize_outcome(shell::CallResolver::Outcome{echo});
  FUZZ_CHECK(answer.status == 200, "echo answered " + std::to_string(answer.status));
  if (std::holds_alternative<shell::Json>(echo)) {
    FUZZ_CHECK(header_of(answer, protocol::kBodyKindHeader) == "json", "echo kind");
    // Parsing with exceptions turned off marks bad output as discarded instead of throwing, so the
    // check below reports it.
    const auto reparsed = shell::Json::parse(answer.body.begin(), answer.body.end(), nullptr,
                                             /*allow_exceptions=*/false);
    FUZZ_CHECK(!reparsed.is_discarded(), "echoed arguments are not JSON");
  } else {
    FUZZ_CHECK(
        header_of(answer, protocol::kBodyKindHeader) == "bytes" && answer.body == request.body,
        "echoed bytes altered");
  }

  // A call whose record is dropped unanswered is settled once, as a rejection.
  int settlements = 0;
  bool rejected = false;
  {
    // The call lives only inside this block. Leaving the block drops the resolver unanswered,
    // which must run the callback exactly once with a string outcome, the rejection.
    auto call = protocol::to_command_call(
        std::move(envelope), shell::CallResolver([&](shell::CallResolver::Outcome outcome) {
          ++settlements;
          rejected = std::holds_alternative<std::string>(outcome);
        }));
    // Nothing may have settled while the call is still alive.
    FUZZ_CHECK(!call.resolver.settled(), "settled before anyone answered");
  }
  FUZZ_CHECK(settlements == 1 && rejected,
             "dropped call settled " + std::to_string(settlements) + " times");
}

// Every refusal must be a Malformed error with the fixed prefix. Its answer must be status 400
// with body kind "error" and a body equal to the message.
void check_refused(const shell::Error& error) {
  FUZZ_CHECK(
      error.kind == shell::ErrorKind::Malformed && error.message.starts_with("malformed call: "),
      "refusal " + fuzz::shown(error.message));
  const auto answer = protocol::malformed_call_response(error);
  FUZZ_CHECK(answer.status == 400 && header_of(answer, protocol::kBodyKindHeader) == "error" &&
                 std::string(answer.body.begin(), answer.body.end()) == error.message,
             "refusal answer for " + fuzz::shown(error.message));
}

}  // namespace

// For every input, including the ones that will be refused, the invoke-key lookup must agree with
// the raw header.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const shell::SchemeRequest request = request_from(fuzz::as_text(data, size));
  FUZZ_CHECK(protocol::invoke_key_of(request) == header_or_empty(request, "x-shell-invoke-key"),
             "invoke key lookup");
  // The parse result picks the branch: an accepted envelope must also count as a call request, and
  // a refused one is checked only through its error.
  auto envelope = protocol::parse_call_request(request);
  if (envelope) {
    FUZZ_CHECK(protocol::is_call_request(request), "parsed a request that is not a call");
    check_accepted(request, std::move(envelope).value());
  } else {
    check_refused(envelope.error());
  }
  return 0;
}
